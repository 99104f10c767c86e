// The clipboard as Unicode text (CF_UNICODETEXT).
//
// The clipboard is opened for a moment per call and never held. Another program may hold it
// just then: the call tries again a few times within some 50 ms and then gives up (no text, or
// nothing set), as the X11 backend gives up on an owner that does not answer.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"
// windows_api.h first: it removes the macro that would rename a method of backend.h.
#include "platform/clipboard_service.h"

namespace platform::win32 {

class Clipboard final : public ClipboardService {
 public:
  Clipboard();
  ~Clipboard() override;
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  void SetText(const std::string& utf8) override;
  std::string Text() override;
  bool MayHaveText() override;

  // Text read from the clipboard is cut at this many UTF-16 units (32 MiB): a flood from another
  // program must not fill the memory.
  static constexpr std::size_t kMaxUnits = 16u << 20;

 private:
  bool Open();

  HWND window_;  // the clipboard's owner when we set text: a message-only window
};

}  // namespace platform::win32
