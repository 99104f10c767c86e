// The desktop's clipboard as UTF-8 text.
#pragma once

#include <string>

namespace platform {

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  virtual void SetText(const std::string& utf8) = 0;
  virtual std::string Text() = 0;
  // Whether a paste may find text, answered without asking the clipboard's owner (which may be
  // slow): false only when the clipboard surely holds no text.
  virtual bool MayHaveText() = 0;

  // The text the user has selected in a box, offered to other programs while it stays selected
  // (X11's PRIMARY selection, which a middle click pastes); empty withdraws the offer. Desktops
  // without such a selection ignore it.
  virtual void SetSelectedText(const std::string& /*utf8*/) {}
  // What that selection offers now, whichever program made it; empty where there is none.
  virtual std::string SelectedText() { return {}; }
};

}  // namespace platform
