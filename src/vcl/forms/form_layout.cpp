// TCustomForm::LoadLayout lives apart from the form's window code: it is the one place where a
// form meets the layout text and the embedded resources.
#include <string>

#include "vcl/core/resources.h"
#include "vcl/forms/form.h"
#include "vcl/layout/layout_loader.h"

namespace vcl {

void TCustomForm::LoadLayout(std::string_view resource) {
  const std::span<const std::uint8_t> bytes = FindResource(resource);
  if (bytes.empty()) throw TLayoutError(0, "no layout resource named '" + std::string(resource) + "'");
  LoadLayoutFromText(*this, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace vcl
