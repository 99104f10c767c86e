// Baudora: works out the UART baud-rate settings of AVR microcontrollers.
#include <cstdio>
#include <exception>
#include <ostream>
#include <streambuf>
#include <string>

#include "app/command_line.h"
#include "app/main_form.h"
#include "app/program.h"
#include "platform/backend.h"
#include "runtime/startup_trace.h"
#include "runtime/translate.h"

namespace {

// A stream buffer straight onto a C stream. The command line writes through it instead of
// std::cout and std::cerr, whose <iostream> would set up the standard streams and their locale
// at every start, window or not.
class FileBuffer final : public std::streambuf {
 public:
  explicit FileBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

}  // namespace

int main(int argc, char** argv) {
  startup_trace::Mark("libraries loaded");
  i18n::Start();
  // Where the system has no gettext, the catalog the program carries for the user's language.
  if (const std::string language = platform::InterfaceLanguage(); !language.empty()) {
    baudora::UseEmbeddedCatalog(language);
  }
  if (argc > 1) {
    platform::ConnectStartingTerminal();
    const std::span<const char* const> args(const_cast<const char* const*>(argv) + 1,
                                            static_cast<std::size_t>(argc - 1));
    FileBuffer outBuffer(stdout);
    FileBuffer errBuffer(stderr);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    if (const std::optional<int> status = baudora::HandleCommandLine(args, out, err)) return *status;
  }
  std::unique_ptr<platform::Backend> backend = platform::CreateNativeBackend();
  if (!backend) return 1;  // the backend has said why
  platform::Install(std::move(backend));
  int status = 0;
  try {
    std::unique_ptr<vcl::TApplication> application = baudora::StartProgram();
    application->Run();
    application.reset();
    baudora::Form1 = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "baudora: %s\n", e.what());
    status = 1;
  }
  platform::Uninstall();
  return status;
}
