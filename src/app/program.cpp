#include "app/program.h"

#include "app/hhint.h"
#include "app/main_form.h"
#include "vcl/controls/standard_classes.h"

namespace baudora {

void RegisterClasses() {
  vcl::RegisterStandardClasses();
  vcl::RegisterClass(THHint::StaticClass());
  vcl::RegisterClass(TForm1::StaticClass());
}

std::unique_ptr<vcl::TApplication> StartProgram() {
  RegisterClasses();
  auto application = std::make_unique<vcl::TApplication>(nullptr);
  application->Initialize();
  application->SetTitle("BAUDORA");
  application->CreateForm(Form1);
  return application;
}

}  // namespace baudora
