// Baudora: works out the UART baud-rate settings of AVR microcontrollers.
#include <cstdio>
#include <exception>
#include <iostream>

#include "app/command_line.h"
#include "app/main_form.h"
#include "app/program.h"
#include "platform/backend.h"

int main(int argc, char** argv) {
  // Skips the program name, so `baudora x` gives one argument; an argc of 0 gives an empty span
  // rather than one past the end.
  const std::span<const char* const> args(const_cast<const char* const*>(argv) + (argc > 0 ? 1 : 0),
                                          argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  // A status here ends the run before any backend or window exists.
  if (const std::optional<int> status = baudora::HandleCommandLine(args, std::cout, std::cerr)) return *status;
  std::unique_ptr<platform::Backend> backend = platform::CreateNativeBackend();
  if (!backend) return 1;  // the backend has said why
  platform::Install(std::move(backend));
  int status = 0;
  try {
    std::unique_ptr<vcl::TApplication> application = baudora::StartProgram();
    application->Run();
    // Destroyed while the backend is still installed. Form1 is cleared next because TrayIcon tests
    // it for null.
    application.reset();
    baudora::Form1 = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "baudora: %s\n", e.what());
    status = 1;
  }
  // Also reached after a caught exception.
  platform::Uninstall();
  return status;
}
