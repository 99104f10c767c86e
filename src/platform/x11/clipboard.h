// The CLIPBOARD selection as UTF-8 text, owned through a small unmapped window of our own.
//
// Reading asks the owner and waits up to a second for the answer, leaving every other event in
// Xlib's queue for later; an incremental answer must be complete within three seconds and 16 MiB. Answers TARGETS,
// UTF8_STRING, TEXT, STRING and TIMESTAMP requests. Texts larger than one request can carry are refused rather than
// sent incrementally (INCR); incremental answers from other owners are read.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clipboard_service.h"
#include "platform/x11/connection.h"

namespace platform::x11 {

class Clipboard final : public ClipboardService {
 public:
  explicit Clipboard(Connection& connection);
  ~Clipboard() override;
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  void SetText(const std::string& utf8) override;
  std::string Text() override;
  // False when nobody owns the clipboard or we own it with no text; asks the server, not the owner.
  bool MayHaveText() override;
  // Selection traffic for our window; false when the event is not about it.
  bool Handle(const XEvent& event);

 private:
  enum class Outcome { Received, Refused, NoAnswer };

  Time Timestamp();
  Outcome Convert(Atom target, std::string& out);
  // False when the transfer is not complete by the deadline or grows too big.
  bool ReadIncrementally(std::string& out, std::int64_t transferDeadline);
  bool WaitForEvent(int type, XEvent& event, std::int64_t deadlineMicroseconds);
  void Answer(const XSelectionRequestEvent& request);
  bool WriteTarget(::Window requestor, Atom target, Atom property);

  Connection& connection_;
  Display* display_;
  ::Window window_ = 0;
  std::string text_;
  bool owned_ = false;
  Time ownedSince_ = CurrentTime;
};

}  // namespace platform::x11
