/*
 * Brings the application up in a fixed order: class registration, application object, then main
 * form. The catalog lookup stands apart and replaces the texts' translation source from embedded
 * resources.
 */
#include "app/program.h"

#include <cstdint>
#include <span>

#include "app/hhint.h"
#include "app/main_form.h"
#include "runtime/translate.h"
#include "vcl/controls/standard_classes.h"
#include "vcl/core/resources.h"

namespace baudora {

void RegisterClasses() {
  vcl::RegisterStandardClasses();
  vcl::RegisterClass(THHint::StaticClass());
  vcl::RegisterClass(TForm1::StaticClass());
}

std::unique_ptr<vcl::TApplication> StartProgram() {
  // Must precede CreateForm, whose layout names these classes.
  RegisterClasses();
  auto application = std::make_unique<vcl::TApplication>(nullptr);
  application->Initialize();
  application->SetTitle("BAUDORA");
  application->CreateForm(Form1);
  return application;
}

bool UseEmbeddedCatalog(const std::string& language) {
  const std::span<const std::uint8_t> bytes =
      language.empty() ? std::span<const std::uint8_t>{} : vcl::FindResource(language + ".mo");
  // Called even with an empty span, so a missing catalog leaves texts as written.
  i18n::UseCatalog({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  return !bytes.empty();
}

}  // namespace baudora
