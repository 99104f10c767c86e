/*
 * Moves text between the program's UTF-8 and the clipboard's UTF-16. Reading and setting both go
 * through Open, which retries while another program holds the clipboard, and each successful Open
 * is paired with a CloseClipboard before the method returns. Setting fills its memory block before
 * opening, so the clipboard is held only for the handover.
 */
#include "platform/win32/clipboard.h"

#include <cstring>
#include <string_view>

#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

constexpr int kOpenAttempts = 5;
constexpr DWORD kRetryMilliseconds = 10;

// Unlocks a global memory block at the end of a scope.
class Locked {
 public:
  explicit Locked(HGLOBAL memory) : memory_(memory), data_(memory ? GlobalLock(memory) : nullptr) {}
  ~Locked() {
    if (data_) GlobalUnlock(memory_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  void* data() const { return data_; }

 private:
  HGLOBAL memory_;
  void* data_;
};

}  // namespace

Clipboard::Clipboard()
    : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr)) {}

Clipboard::~Clipboard() {
  if (window_) DestroyWindow(window_);
}

bool Clipboard::Open() {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (OpenClipboard(window_)) return true;
    ::Sleep(kRetryMilliseconds);
  }
  return false;
}

void Clipboard::SetText(const std::string& utf8) {
  const std::wstring text = ToWide(utf8);
  // The extra unit is the terminating zero that CF_UNICODETEXT requires: "ab" takes 3 units, 6
  // bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return;
  {
    Locked locked(memory);
    if (!locked.data()) {
      // The lock failed, so the destructor of locked skips GlobalUnlock and does not touch the
      // freed block.
      GlobalFree(memory);
      return;
    }
    std::memcpy(locked.data(), text.c_str(), bytes);
  }
  if (!Open()) {
    GlobalFree(memory);
    return;
  }
  // Must precede SetClipboardData: it drops the old contents and makes window_ the owner.
  EmptyClipboard();
  // On success the clipboard owns the memory.
  if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  CloseClipboard();
}

std::string Clipboard::Text() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !Open()) return {};
  std::string result;
  if (HGLOBAL memory = GetClipboardData(CF_UNICODETEXT)) {
    // The clipboard keeps ownership of this block: it is unlocked before CloseClipboard and not
    // freed here.
    Locked locked(memory);
    if (locked.data()) {
      // The block's size bounds the text, whether or not the other program ended it with a zero.
      const std::size_t units = GlobalSize(memory) / sizeof(wchar_t);
      std::wstring_view text(static_cast<const wchar_t*>(locked.data()), units < kMaxUnits ? units : kMaxUnits);
      const std::size_t end = text.find(L'\0');
      if (end != std::wstring_view::npos) text = text.substr(0, end);
      result = ToUtf8(text);
    }
  }
  CloseClipboard();
  return result;
}

bool Clipboard::MayHaveText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != 0; }

}  // namespace platform::win32
