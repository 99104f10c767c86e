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
};

}  // namespace platform
