// The notification area: icons of a window, with a tip, and balloons shown from them. How a
// balloon ended reaches the icon's owner window as Event::TrayNotify (backend.h), with the icon's
// id and one of the TrayCode values.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace platform {

// How a balloon of the notification area ended; sent back as Event::TrayNotify.
enum TrayCode : int {
  kTrayBalloonShow = 0x402,
  kTrayBalloonHide = 0x403,
  kTrayBalloonTimeout = 0x404,
  kTrayBalloonUserClick = 0x405,
};

enum class BalloonIcon { None, Info, Warning, Error };

class TrayService {
 public:
  virtual ~TrayService() = default;
  // Each returns false when refused (no such icon, no notification area). An icon goes with its
  // owner window, without a report. Whether a balloon needs its icon is the desktop's: on
  // Windows it shows on the icon; on Linux it is a notification of its own, shown where the
  // desktop has a notification server and no tray host, and reported to the owner all the same.
  virtual bool Add(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) = 0;
  virtual bool Modify(WindowId owner, std::uint32_t id, const IconImage& icon, const std::string& tipUtf8) = 0;
  virtual bool Delete(WindowId owner, std::uint32_t id) = 0;
  virtual bool Balloon(WindowId owner, std::uint32_t id, const std::string& titleUtf8, const std::string& textUtf8,
                       BalloonIcon icon, int timeoutMilliseconds) = 0;
};

}  // namespace platform
