// TCustomForm::LoadLayout lives apart from the form's window code: it is the one place where a
// form meets the layout text and the embedded resources.
#include <string>

#include "vcl/form.h"
#include "vcl/layout_loader.h"
#include "vcl/resources.h"

namespace vcl {

void TCustomForm::LoadLayout(std::string_view resource) {
  const std::span<const std::uint8_t> bytes = FindResource(resource);
  if (bytes.empty()) throw TLayoutError(0, "no layout resource named '" + std::string(resource) + "'");
  LoadLayoutFromText(*this, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace vcl
