// The CLIPBOARD and PRIMARY selections as UTF-8 text, owned through a small unmapped window of
// our own.
//
// Reading asks the owner and waits up to a second for the answer, leaving every other event in
// Xlib's queue for later; an incremental answer must be complete within three seconds and 16 MiB.
// Answers TARGETS, MULTIPLE, UTF8_STRING, TEXT, STRING and TIMESTAMP requests. Texts larger than
// one request can carry are refused rather than sent incrementally (INCR); incremental answers
// from other owners are read. At exit the clipboard's text is handed to the desktop's clipboard
// manager, if one runs, so that it outlives the program.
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
  void SetSelectedText(const std::string& utf8) override;
  std::string SelectedText() override;
  // Selection traffic for our window; false when the event is not about it.
  bool Handle(const XEvent& event);
  // When we own the clipboard and a clipboard manager runs, asks it to keep our text (ICCCM's
  // SAVE_TARGETS) and serves its requests until it is done, for two seconds at most.
  void HandOver();

 private:
  enum class Outcome { Received, Refused, NoAnswer };
  // What we offer on one selection.
  struct Offer {
    Atom selection = 0;
    std::string text;
    bool owned = false;
    Time since = CurrentTime;
  };

  Time Timestamp();
  Offer* OfferFor(Atom selection);
  void Own(Offer& offer, const std::string& utf8);
  std::string Read(const Offer& offer);
  Outcome Convert(Atom selection, Atom target, std::string& out);
  // False when the transfer is not complete by the deadline or grows too big.
  bool ReadIncrementally(std::string& out, std::int64_t transferDeadline);
  bool WaitForEvent(int type, XEvent& event, std::int64_t deadlineMicroseconds);
  void Answer(const XSelectionRequestEvent& request);
  bool WriteTarget(const Offer& offer, ::Window requestor, Atom target, Atom property);
  // MULTIPLE: the requestor's property lists target and property pairs; each is written, and a
  // pair that cannot be has its property replaced by None.
  bool WriteMultiple(const Offer& offer, ::Window requestor, Atom property);

  Connection& connection_;
  Display* display_;
  ::Window window_ = 0;
  Offer clipboard_;
  Offer primary_;
};

}  // namespace platform::x11
