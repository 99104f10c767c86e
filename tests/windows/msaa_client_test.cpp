// The program as a screen reader on Windows sees it: an MSAA client in a process of its own starts
// baudora.exe and reads its window through oleacc (AccessibleObjectFromWindow, AccessibleChildren),
// sets the clock as a screen reader would (put_accValue) and acts (accDoDefaultAction), and hears
// the program's win events. The tests share the one running program and go in order.
//
//   msaa_client_tests.exe <baudora.exe>
#include <gtest/gtest.h>

// The link order of oleacc and uuid decides what IID_IAccessible is; __uuidof does not depend on it.
#include "platform/win32/windows_api.h"
// windows_api.h first.
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/wide_text.h"

namespace {

using platform::win32::ToUtf8;
using platform::win32::ToWide;

std::wstring g_program;

// One reference held.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}
  Ref(const Ref& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  Ref& operator=(Ref o) {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    if (p_) p_->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T** out() { return &p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

VARIANT Child(LONG id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

std::string Take(BSTR text) {
  std::string utf8 = text ? ToUtf8(std::wstring_view(text, SysStringLen(text))) : std::string();
  SysFreeString(text);
  return utf8;
}

// An object as clients address it: an IAccessible and a child id (CHILDID_SELF for the object
// itself, else a simple element of it).
struct Element {
  Ref<IAccessible> object;
  LONG child = CHILDID_SELF;

  std::string Name() const {
    if (!object) return {};
    BSTR text = nullptr;
    return object->get_accName(Child(child), &text) == S_OK ? Take(text) : (SysFreeString(text), std::string());
  }
  std::optional<std::string> Value() const {
    if (!object) return std::nullopt;
    BSTR text = nullptr;
    if (object->get_accValue(Child(child), &text) != S_OK) return std::nullopt;
    return Take(text);
  }
  std::string DefaultAction() const {
    if (!object) return {};
    BSTR text = nullptr;
    return object->get_accDefaultAction(Child(child), &text) == S_OK ? Take(text)
                                                                     : (SysFreeString(text), std::string());
  }
  LONG Role() const {
    if (!object) return -1;
    VARIANT v;
    VariantInit(&v);
    if (object->get_accRole(Child(child), &v) != S_OK || v.vt != VT_I4) return -1;
    return v.lVal;
  }
  LONG State() const {
    if (!object) return -1;
    VARIANT v;
    VariantInit(&v);
    if (object->get_accState(Child(child), &v) != S_OK || v.vt != VT_I4) return -1;
    return v.lVal;
  }
  RECT Location() const {
    LONG x = 0, y = 0, w = 0, h = 0;
    if (!object) return {};
    EXPECT_EQ(object->accLocation(&x, &y, &w, &h, Child(child)), S_OK);
    return {x, y, x + w, y + h};
  }
  std::vector<Element> Children() const {
    std::vector<Element> out;
    if (!object || child != CHILDID_SELF) return out;
    LONG count = 0;
    if (object->get_accChildCount(&count) != S_OK || count <= 0) return out;
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    LONG obtained = 0;
    EXPECT_EQ(AccessibleChildren(object.get(), 0, count, children.data(), &obtained), S_OK);
    for (LONG i = 0; i < obtained; ++i) {
      VARIANT& v = children[static_cast<std::size_t>(i)];
      if (v.vt == VT_DISPATCH && v.pdispVal) {
        Element e;
        v.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(e.object.out()));
        v.pdispVal->Release();
        if (e.object) out.push_back(std::move(e));
      } else if (v.vt == VT_I4) {
        out.push_back({object, v.lVal});
      }
    }
    return out;
  }
};

// The win events of the program's windows, as the hook heard them.
struct WinEvent {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};
std::vector<WinEvent> g_events;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  // Only noted: the hook may run inside a COM call of ours (Wine's wait loop dispatches messages).
  g_events.push_back({event, window, object, child});
}

// Dispatches this thread's messages (the hook's events) until `done` or the deadline. `done` may
// also look at the program (its window, its tree), which sends us nothing: it is asked again at
// least every 20 ms.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 5000) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 20)), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

// The first event of this kind since `from`, as the element it names.
std::optional<Element> EventElement(DWORD event, std::size_t from, const std::function<bool(const Element&)>& wanted) {
  std::optional<Element> found;
  PumpUntil([&] {
    for (std::size_t i = from; i < g_events.size() && !found; ++i) {
      const WinEvent e = g_events[i];
      if (e.event != event) continue;
      Element element;
      VARIANT child;
      VariantInit(&child);
      if (AccessibleObjectFromEvent(e.window, static_cast<DWORD>(e.object), static_cast<DWORD>(e.child),
                                    element.object.out(), &child) != S_OK) {
        continue;
      }
      element.child = child.vt == VT_I4 ? child.lVal : CHILDID_SELF;
      if (wanted(element)) found = element;
    }
    return found.has_value();
  });
  return found;
}

class MsaaClient : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring command = L"\"" + g_program + L"\"";
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
        << "cannot start " << ToUtf8(g_program);
    PumpUntil(
        [] {
          window_ = FindMainWindow();
          return window_ != nullptr;
        },
        60000);
    ASSERT_NE(window_, nullptr) << "no window of the program";
    // The window shows before its controls are in: ready once its client object has children.
    ASSERT_TRUE(PumpUntil(
        [] {
          LONG count = 0;
          const Element client = Client(window_);
          return client.object && client.object->get_accChildCount(&count) == S_OK && count > 0;
        },
        60000))
        << "the window's controls never came";
    hook_ = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnWinEvent, process_.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook_, nullptr);
  }

  static void TearDownTestSuite() {
    if (hook_) UnhookWinEvent(hook_);
    if (process_.hProcess) {
      // Closed as the user closes it: the program ends by itself.
      if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the program did not end";
        TerminateProcess(process_.hProcess, 1);
      }
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
    CoUninitialize();
  }

  static HWND FindMainWindow() {
    struct Search {
      DWORD process;
      HWND found = nullptr;
    } search{process_.dwProcessId};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          if (owner != s->process || !IsWindowVisible(window)) return TRUE;
          if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW)) return TRUE;
          s->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  static Element Client(HWND window) {
    Element client;
    EXPECT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(client.object.out())),
              S_OK);
    return client;
  }

  static void Collect(const Element& e, std::vector<Element>& out, int depth = 0) {
    out.push_back(e);
    if (depth < 16) {
      for (const Element& child : e.Children()) Collect(child, out, depth + 1);
    }
  }
  static std::vector<Element> All() {
    std::vector<Element> all;
    Collect(Client(window_), all);
    return all;
  }
  // The one element with this name and role, in `all` or the window now; a failure when none or
  // several.
  static Element Named(const std::string& name, LONG role, const std::vector<Element>& all = All()) {
    std::vector<Element> found;
    for (const Element& e : all) {
      if (e.Role() == role && e.Name() == name) found.push_back(e);
    }
    EXPECT_EQ(found.size(), 1u) << "elements named '" << name << "' of role " << role;
    return found.empty() ? Element{} : found.front();
  }

  static inline PROCESS_INFORMATION process_{};
  static inline HWND window_ = nullptr;
  static inline HWINEVENTHOOK hook_ = nullptr;
};

const char kClock[] = "Частота кв. резонатора, Гц";
const char kUbrr[] = "Коэффициент деления UBRR";
const char kRate[] = "Скорость, Бод";
const char kResult[] = "Расчетная скорость, бит/c";

TEST_F(MsaaClient, TheWindowsControlsHaveTheirNamesRolesValuesAndPlaces) {
  const Element client = Client(window_);
  ASSERT_TRUE(client.object);
  EXPECT_EQ(client.Role(), ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(client.Name(), "Baudora");
  HWND found = nullptr;
  EXPECT_EQ(WindowFromAccessibleObject(client.object.get(), &found), S_OK);
  EXPECT_EQ(found, window_);
  RECT window{};
  GetWindowRect(window_, &window);

  struct Case {
    const char* name;
    LONG role;
    const char* value;  // nullptr: none
    LONG states;        // all set
    LONG absent;        // none set
  };
  const Case cases[] = {
      // The boxes are named by their labels.
      {kClock, ROLE_SYSTEM_SPINBUTTON, "4000000", STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_READONLY},
      {kUbrr, ROLE_SYSTEM_SPINBUTTON, "12", STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_READONLY},
      {kRate, ROLE_SYSTEM_COMBOBOX, "19200", STATE_SYSTEM_COLLAPSED | STATE_SYSTEM_HASPOPUP, STATE_SYSTEM_READONLY},
      {kResult, ROLE_SYSTEM_TEXT, "19230.7±0.16%", 0, STATE_SYSTEM_INVISIBLE},
      {"CKDIV8", ROLE_SYSTEM_CHECKBUTTON, nullptr, STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_CHECKED},
      {"Режим UART", ROLE_SYSTEM_GROUPING, nullptr, 0, STATE_SYSTEM_UNAVAILABLE},
      {"О программе", ROLE_SYSTEM_PUSHBUTTON, nullptr, 0, STATE_SYSTEM_INVISIBLE},
      {"Baudora", ROLE_SYSTEM_LINK, nullptr, STATE_SYSTEM_LINKED, 0},
      {kClock, ROLE_SYSTEM_STATICTEXT, nullptr, 0, STATE_SYSTEM_INVISIBLE},
  };
  // The elements are the same through the test: walked once.
  const std::vector<Element> all = All();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Element e = Named(c.name, c.role, all);
    if (!e.object) continue;
    if (c.value) {
      EXPECT_EQ(e.Value().value_or("(none)"), c.value);
    }
    EXPECT_EQ(e.State() & c.states, c.states);
    EXPECT_EQ(e.State() & c.absent, 0);
    // On the screen, inside the window.
    const RECT r = e.Location();
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);
    EXPECT_GE(r.left, window.left);
    EXPECT_GE(r.top, window.top);
    EXPECT_LE(r.right, window.right);
    EXPECT_LE(r.bottom, window.bottom);
  }

  // The presets are the combo box's items, the modes the group's radio buttons, the first checked.
  const std::vector<Element> presets = Named(kRate, ROLE_SYSTEM_COMBOBOX, all).Children();
  ASSERT_EQ(presets.size(), 13u);
  EXPECT_EQ(presets[5].Role(), ROLE_SYSTEM_LISTITEM);
  EXPECT_EQ(presets[5].Name(), "19200");
  const std::vector<Element> modes = Named("Режим UART", ROLE_SYSTEM_GROUPING, all).Children();
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].Role(), ROLE_SYSTEM_RADIOBUTTON);
  EXPECT_TRUE(modes[0].State() & STATE_SYSTEM_CHECKED);
  EXPECT_FALSE(modes[1].State() & STATE_SYSTEM_CHECKED);

  // The point in the middle of the clock box is the clock box.
  const Element clock = Named(kClock, ROLE_SYSTEM_SPINBUTTON, all);
  ASSERT_TRUE(clock.object);
  const RECT r = clock.Location();
  VARIANT hit;
  VariantInit(&hit);
  ASSERT_EQ(client.object->accHitTest((r.left + r.right) / 2, (r.top + r.bottom) / 2, &hit), S_OK);
  ASSERT_EQ(hit.vt, VT_DISPATCH);
  Element atPoint;
  hit.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(atPoint.object.out()));
  hit.pdispVal->Release();
  ASSERT_TRUE(atPoint.object);
  EXPECT_EQ(atPoint.Name(), kClock);
  EXPECT_EQ(atPoint.Role(), ROLE_SYSTEM_SPINBUTTON);
}

TEST_F(MsaaClient, ANewClockSetAsValueRecomputesAsTyping) {
  // The objects stay; what they say is asked afresh.
  const std::vector<Element> all = All();
  const std::size_t from = g_events.size();
  const Element clock = Named(kClock, ROLE_SYSTEM_SPINBUTTON, all);
  ASSERT_TRUE(clock.object);
  BSTR text = SysAllocString(L"16000000");
  ASSERT_EQ(clock.object->put_accValue(Child(clock.child), text), S_OK);
  SysFreeString(text);
  EXPECT_EQ(clock.Value(), "16000000");
  EXPECT_EQ(Named(kUbrr, ROLE_SYSTEM_SPINBUTTON, all).Value(), "51");
  EXPECT_EQ(Named(kResult, ROLE_SYSTEM_TEXT, all).Value(), "19230.8±0.16%");

  // What is no number, and what takes no value, is refused.
  text = SysAllocString(L"fast");
  const Element group = Named("Режим UART", ROLE_SYSTEM_GROUPING, all);
  ASSERT_TRUE(group.object);
  EXPECT_EQ(group.object->put_accValue(Child(CHILDID_SELF), text), DISP_E_MEMBERNOTFOUND);
  SysFreeString(text);

  // A screen reader hears the result change although the focus is elsewhere.
  const std::optional<Element> changed =
      EventElement(EVENT_OBJECT_VALUECHANGE, from, [](const Element& e) { return e.Name() == kResult; });
  ASSERT_TRUE(changed.has_value()) << "no value change of the result";
  EXPECT_EQ(changed->Value(), "19230.8±0.16%");
}

TEST_F(MsaaClient, TheCheckBoxsDefaultActionTogglesIt) {
  // The objects stay; what they say is asked afresh.
  const std::vector<Element> all = All();
  const std::size_t from = g_events.size();
  const Element box = Named("CKDIV8", ROLE_SYSTEM_CHECKBUTTON, all);
  ASSERT_TRUE(box.object);
  const std::optional<std::string> before = Named(kResult, ROLE_SYSTEM_TEXT, all).Value();
  EXPECT_EQ(box.DefaultAction(), "Check");
  ASSERT_EQ(box.object->accDoDefaultAction(Child(box.child)), S_OK);
  EXPECT_TRUE(box.State() & STATE_SYSTEM_CHECKED);
  EXPECT_EQ(box.DefaultAction(), "Uncheck");
  // The next clock is divided by 8: 8 MHz gives another UBRR than its 25 for 19200 Bd.
  const Element clock = Named(kClock, ROLE_SYSTEM_SPINBUTTON, all);
  ASSERT_TRUE(clock.object);
  BSTR text = SysAllocString(L"8000000");
  ASSERT_EQ(clock.object->put_accValue(Child(clock.child), text), S_OK);
  SysFreeString(text);
  const std::optional<std::string> ubrr = Named(kUbrr, ROLE_SYSTEM_SPINBUTTON, all).Value();
  ASSERT_TRUE(ubrr.has_value());
  EXPECT_NE(*ubrr, "25");
  EXPECT_NE(Named(kResult, ROLE_SYSTEM_TEXT, all).Value(), before);
  const std::optional<Element> changed =
      EventElement(EVENT_OBJECT_STATECHANGE, from, [](const Element& e) { return e.Name() == "CKDIV8"; });
  ASSERT_TRUE(changed.has_value()) << "no state change of the check box";
  EXPECT_TRUE(changed->State() & STATE_SYSTEM_CHECKED);
}

TEST_F(MsaaClient, FocusTakenThroughTheClientIsAnnounced) {
  // The objects stay; what they say is asked afresh.
  const std::vector<Element> all = All();
  const std::size_t from = g_events.size();
  const Element ubrr = Named(kUbrr, ROLE_SYSTEM_SPINBUTTON, all);
  ASSERT_TRUE(ubrr.object);
  ASSERT_EQ(ubrr.object->accSelect(SELFLAG_TAKEFOCUS, Child(ubrr.child)), S_OK);
  EXPECT_TRUE(ubrr.State() & STATE_SYSTEM_FOCUSED);
  const std::optional<Element> focused =
      EventElement(EVENT_OBJECT_FOCUS, from, [](const Element& e) { return e.Name() == kUbrr; });
  ASSERT_TRUE(focused.has_value()) << "no focus event";
  EXPECT_TRUE(focused->State() & STATE_SYSTEM_FOCUSED);
  VARIANT focus;
  VariantInit(&focus);
  ASSERT_EQ(Client(window_).object->get_accFocus(&focus), S_OK);
  ASSERT_EQ(focus.vt, VT_DISPATCH);
  Element asked;
  focus.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(asked.object.out()));
  focus.pdispVal->Release();
  EXPECT_EQ(asked.Name(), kUbrr);
}

TEST_F(MsaaClient, TheOpenMenuIsAPopupWithItsItemsUntilClosed) {
  const std::size_t from = g_events.size();
  // A right click on the window's body, as the user opens the menu.
  const LPARAM body = MAKELPARAM(150, 141);
  PostMessageW(window_, WM_RBUTTONDOWN, MK_RBUTTON, body);
  PostMessageW(window_, WM_RBUTTONUP, 0, body);
  const std::optional<Element> menu = EventElement(EVENT_SYSTEM_MENUPOPUPSTART, from, [](const Element& e) {
    return e.Role() == ROLE_SYSTEM_MENUPOPUP && e.child == CHILDID_SELF;
  });
  ASSERT_TRUE(menu.has_value()) << "no menu announced";
  const std::vector<Element> items = menu->Children();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Role(), ROLE_SYSTEM_MENUITEM);
  EXPECT_EQ(items[0].Name(), "О программе");
  EXPECT_EQ(items[1].Role(), ROLE_SYSTEM_SEPARATOR);
  EXPECT_EQ(items[2].Role(), ROLE_SYSTEM_MENUITEM);
  EXPECT_EQ(items[2].Name(), "Выход");
  EXPECT_EQ(items[2].DefaultAction(), "Execute");

  // Escape closes it; an item held past its end answers that it is gone.
  const std::size_t open = g_events.size();
  PostMessageW(window_, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageW(window_, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001));
  EXPECT_TRUE(PumpUntil([&] {
    for (std::size_t i = open; i < g_events.size(); ++i) {
      if (g_events[i].event == EVENT_SYSTEM_MENUPOPUPEND) return true;
    }
    return false;
  })) << "no end of the menu announced";
  BSTR name = nullptr;
  EXPECT_EQ(items[2].object->get_accName(Child(items[2].child), &name), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(items[2].object->accDoDefaultAction(Child(items[2].child)), CO_E_OBJNOTCONNECTED);
  // The program runs on: the window still answers.
  EXPECT_EQ(Client(window_).Name(), "Baudora");
}

TEST_F(MsaaClient, AHintIsAToolTipWhileItShows) {
  const std::size_t from = g_events.size();
  // The pointer rests on the link, whose hint then shows.
  const Element linkElement = Named("Baudora", ROLE_SYSTEM_LINK);
  ASSERT_TRUE(linkElement.object);
  const RECT link = linkElement.Location();
  ASSERT_TRUE(SetCursorPos((link.left + link.right) / 2, (link.top + link.bottom) / 2));
  const std::optional<Element> tip = EventElement(EVENT_OBJECT_SHOW, from, [](const Element& e) {
    return e.child == CHILDID_SELF && e.Role() == ROLE_SYSTEM_TOOLTIP;
  });
  ASSERT_TRUE(tip.has_value()) << "no tool tip shown";
  EXPECT_EQ(tip->Name(), "Перейти на сайт автора...");
  EXPECT_EQ(tip->State() & STATE_SYSTEM_INVISIBLE, 0);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <baudora.exe>\n", argv[0]);
    return 2;
  }
  // A Unix path, as the build passes it, is on Wine's drive Z:.
  std::string path = argv[1];
  if (!path.empty() && path[0] == '/') {
    std::replace(path.begin(), path.end(), '/', '\\');
    path = "Z:" + path;
  }
  g_program = ToWide(path);
  return RUN_ALL_TESTS();
}
