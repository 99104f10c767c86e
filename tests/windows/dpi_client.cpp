// Tells a window of another program that it went to a monitor of another resolution, as Windows
// does when a window is dragged between monitors (Wine never sends WM_DPICHANGED): the new dpi in
// wParam and the suggested window rectangle behind lParam, put into the window's own process.
//
//   dpi_client <window title> <dpi> <left> <top> <right> <bottom>
//
// Exit status 0 once the window handled the message, 1 when there is no such window or it did not
// answer, 2 for bad arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

bool Number(const char* text, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  long values[5];
  bool ok = argc == 7;
  for (int i = 0; ok && i < 5; ++i) ok = Number(argv[i + 2], values[i]);
  if (!ok) {
    std::fprintf(stderr, "usage: dpi_client <window title> <dpi> <left> <top> <right> <bottom>\n");
    return 2;
  }
  const std::string title = argv[1];
  const std::wstring wideTitle(title.begin(), title.end());
  HWND window = FindWindowW(nullptr, wideTitle.c_str());
  if (!window) {
    std::fprintf(stderr, "dpi_client: no window '%s'\n", argv[1]);
    return 1;
  }
  const RECT suggested{values[1], values[2], values[3], values[4]};
  // The pointer is read in the window's process: the rectangle goes there first.
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
  if (!process) {
    std::fprintf(stderr, "dpi_client: cannot open the window's process\n");
    return 1;
  }
  void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  SIZE_T written = 0;
  if (!remote || !WriteProcessMemory(process, remote, &suggested, sizeof suggested, &written) ||
      written != sizeof suggested) {
    std::fprintf(stderr, "dpi_client: cannot put the rectangle into the window's process\n");
    CloseHandle(process);
    return 1;
  }
  const WORD dpi = static_cast<WORD>(values[0]);
  DWORD_PTR result = 0;
  const LRESULT answered = SendMessageTimeoutW(window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi),
                                               reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 10000, &result);
  // Freed once the window answered: it reads the rectangle while handling the message.
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  if (!answered) {
    std::fprintf(stderr, "dpi_client: the window did not answer\n");
    return 1;
  }
  return 0;
}
