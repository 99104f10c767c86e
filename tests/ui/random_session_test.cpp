// A long random session on the real main window: a hundred thousand input events from one fixed
// seed. Typing in Latin and Cyrillic, control keys, the editing shortcuts, pastes up to a megabyte,
// clicks on every control, drags, the wheel, both menus, the drop-down list, Tab, held spin
// buttons and time passing (hints, repeats, the About balloon).
//
// After every step the window must still be right: every calculation shows what the arithmetic
// gives for what the boxes hold, every change of an input runs it, a numeric box holds its range
// once left, no pointer grab outlives its pop-up, and a full repaint changes no pixel. At
// checkpoints, in the same state each time, the heap in use must stay flat.
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/uart_math.h"
#include "main_window_fixture.h"
#include "runtime/sysutils.h"
#include "vcl/controls/combo_list.h"
#include "vcl/forms/hint_window.h"
#include "vcl/forms/menu_popup.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BAUDORA_SESSION_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BAUDORA_SESSION_ASAN 1
#endif
#ifdef BAUDORA_SESSION_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace baudora::uitest {
namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using vcl::TPoint;

constexpr std::uint32_t kSeed = 20260310;
constexpr long kEvents = 100000;
constexpr long kCheckpointEvery = kEvents / 5;
constexpr std::size_t kMaxPaste = 1u << 20;
// A box that grows past this is emptied, so that no text the session makes is longer than
// kMaxBoxText + kMaxPaste. The heap checkpoints prime every box with more than twice that, so that
// the strings hold the same capacity at every checkpoint (the clipboard, which may hold such a
// text as three-byte UTF-8, gets twice the prime).
constexpr std::size_t kMaxBoxText = kMaxPaste / 4;
constexpr std::size_t kPrimeSize = 2 * (kMaxBoxText + kMaxPaste) + kMaxPaste / 4;

// Bytes the program holds on the heap now. glibc counts arena chunks and mmapped blocks apart;
// the sanitizer's allocator replaces malloc and keeps its own count; on Windows the C run time's
// heap is walked block by block.
std::size_t HeapInUse() {
#ifdef BAUDORA_SESSION_ASAN
  return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
  std::size_t used = 0;
  _HEAPINFO entry{};
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += entry._size;
  }
  return used;
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Characters that typing and pasting draw from: what the numeric boxes take, what they refuse,
// Cyrillic, signs outside Windows-1251 and malformed UTF-8.
const std::vector<std::string> kTypedCharacters = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "9", "5", "+", "-", ".", " ", "$", "x",    "X",
    "a", "F", "f", "z", "Q", ",", "%", "±", "ж", "Ж", "я", "Ё", "ё", "б", "Ы", "щ", "№", "€", "😀", "\xd0", "\xff"};

// Valid rates and UBRR values, and the texts around them that the integer rule refuses or reads.
const std::vector<std::string> kNumberTexts = {
    "19200",     "115200",    "0",       "-1",         "-19200",     "$4B00",       "0x10",
    "  9600",    "9600 ",     "192.00",  "2147483647", "2147483648", "-2147483648", "$FFFFFFFF",
    "100000000", "100000001", "1000000", "1000001",    "1",          "16000000",    "4000000",
    "",          "+",         "-",       "12",         "7372800"};

const std::vector<int> kControlKeys = {
    platform::kKeyLeft,   platform::kKeyRight,  platform::kKeyHome,   platform::kKeyEnd,    platform::kKeyUp,
    platform::kKeyDown,   platform::kKeyDelete, platform::kKeyBack,   platform::kKeyReturn, platform::kKeyEscape,
    platform::kKeyPrior,  platform::kKeyNext,   platform::kKeyInsert, platform::kKeySpace,  platform::kKeyF4,
    platform::kKeyApps,   platform::kKeyF10,    platform::kKeyLeft,   platform::kKeyRight,  platform::kKeyBack,
    platform::kKeyDelete, platform::kKeyUp,     platform::kKeyDown};

class RandomSessionTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    WatchCalculations();
  }

  // --- Randomness -----------------------------------------------------------------------------
  // No call takes two random arguments: compilers order their evaluation differently, and the
  // session must be the same in every build.
  int Rand(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Rand(0, 99) < percent; }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Rand(0, static_cast<int>(items.size()) - 1))];
  }
  unsigned RandomModifiers() {
    const int r = Rand(0, 9);
    return r < 6 ? 0u : r == 6 ? kShift : r == 7 ? kCtrl : r == 8 ? kAlt : kShift | kCtrl;
  }

  // --- The controls ---------------------------------------------------------------------------
  std::vector<vcl::TControl*> Controls() {
    TForm1& f = Form();
    return {f.image1, f.Label4, f.hlp,  f.cls,  f.mode,  f.gr1,   f.Shape3, f.Label1,
            f.Label2, f.Label3, f.baud, f.fosc, f.ckdiv, f.baud1, f.ubrr};
  }
  static vcl::TRect ScreenRectOf(const vcl::TControl& control) {
    const TPoint origin = ScreenOf(control, {0, 0});
    return {origin.x, origin.y, origin.x + control.Width(), origin.y + control.Height()};
  }
  TPoint PointIn(const vcl::TRect& r) {
    return {Rand(r.left, std::max(r.left, r.right - 1)), Rand(r.top, std::max(r.top, r.bottom - 1))};
  }
  TPoint PointOn(const vcl::TControl& control) {
    return ScreenOf(control, PointIn({0, 0, control.Width(), control.Height()}));
  }
  TPoint ScreenOfRect(const vcl::TControl& control, const vcl::TRect& r) { return ScreenOf(control, PointIn(r)); }
  // A point on a random control, often on one of its buttons or items.
  TPoint RandomTarget() {
    TForm1& f = Form();
    switch (Rand(0, 9)) {
      case 0:
        return ScreenOfRect(*f.baud1, f.baud1->ButtonRect());
      case 1:
        return Chance(50) ? ScreenOfRect(*f.fosc, f.fosc->UpButtonRect())
                          : ScreenOfRect(*f.fosc, f.fosc->DownButtonRect());
      case 2:
        return Chance(50) ? ScreenOfRect(*f.ubrr, f.ubrr->UpButtonRect())
                          : ScreenOfRect(*f.ubrr, f.ubrr->DownButtonRect());
      case 3:
        return ScreenOfRect(*f.mode, f.mode->ButtonRect(Rand(0, 1)));
      case 4: {  // anywhere on the screen, mostly near the window
        const vcl::TRect w = ScreenRectOf(f);
        return Chance(70) ? PointIn({w.left - 20, w.top - 20, w.right + 20, w.bottom + 20})
                          : PointIn({0, 0, 1024, 768});
      }
      default:
        return PointOn(*Pick(Controls()));
    }
  }

  // --- Events ---------------------------------------------------------------------------------
  // Each injects one event and, unless a batch is being queued, lets the program handle it.
  void Settle() {
    if (!batching_) Step();
  }
  void Move(TPoint p, unsigned modifiers = 0) {
    ++events_;
    Desktop().MouseMove(p, modifiers);
    Settle();
  }
  void Down(TPoint p, MouseButton button, unsigned modifiers = 0) {
    ++events_;
    if (button == MouseButton::Left) leftPressOnClose_ = ScreenRectOf(*Form().cls).Contains(p);
    Desktop().MouseDown(p, button, modifiers);
    Settle();
  }
  void Up(TPoint p, MouseButton button, unsigned modifiers = 0) {
    ++events_;
    p = AwayFromExit(p, button);
    Desktop().MouseUp(p, button, modifiers);
    Settle();
  }
  void Click(TPoint p, MouseButton button, unsigned modifiers = 0) {
    Move(p, modifiers);
    Down(p, button, modifiers);
    Up(p, button, modifiers);
  }
  void WheelAt(TPoint p, int notches, unsigned modifiers = 0) {
    ++events_;
    Desktop().Wheel(p, notches, modifiers);
    Settle();
  }
  void Key(int key, unsigned modifiers = 0, const std::string& text = {}) {
    if (key == platform::kKeyReturn && ExitHighlighted()) key = platform::kKeyEscape;
    events_ += 2;
    Desktop().KeyDown(key, text, modifiers);
    Desktop().KeyUp(key, modifiers);
    Settle();
  }
  void Type(const std::string& character) { Key(0, 0, character); }
  void Wait(int milliseconds) {
    ++events_;
    Desktop().Advance(std::int64_t{milliseconds} * 1000);
    Settle();
  }

  // The session never closes the window before its end: a release that would choose "Выход" in
  // the window's menu, or finish a click of the close picture, lands beside it instead.
  vcl::TMenuPopup* OpenMenu() { return dynamic_cast<vcl::TMenuPopup*>(App().ModalPopup()); }
  bool WindowMenuOpen() {
    vcl::TMenuPopup* menu = OpenMenu();
    return menu && menu == Form().pm->Surface();
  }
  bool ExitHighlighted() { return WindowMenuOpen() && OpenMenu()->Highlighted() == Form().N2; }
  vcl::TRect ExitRow() {
    vcl::TMenuPopup* menu = OpenMenu();
    const vcl::TRect row = menu->ItemRect(Form().N2);
    const vcl::TRect s = menu->ScreenRect();
    return {s.left + row.left, s.top + row.top, s.left + row.right, s.top + row.bottom};
  }
  TPoint AwayFromExit(TPoint p, MouseButton button) {
    if (WindowMenuOpen() && ExitRow().Contains(p)) p.x = OpenMenu()->ScreenRect().right + 7;
    const vcl::TRect close = ScreenRectOf(*Form().cls);
    if (button == MouseButton::Left && leftPressOnClose_ && close.Contains(p)) p.y = close.bottom + 3;
    return p;
  }

  // --- Actions --------------------------------------------------------------------------------
  std::string RandomText(int maxLength) {
    std::string text;
    const int length = Rand(0, maxLength);
    for (int i = 0; i < length; ++i) text += Pick(kTypedCharacters);
    return text;
  }
  // Up to a megabyte, most of it small: the sizes spread evenly over the powers of two.
  std::string BigText() {
    const int bits = Rand(10, 20);
    const std::size_t size = std::min<std::size_t>(kMaxPaste, (std::size_t{1} << bits) + Rand(0, 999));
    std::string text;
    text.reserve(size + 4);
    switch (Rand(0, 3)) {
      case 0:  // one endless number
        while (text.size() < size) text += "1234567890";
        break;
      case 1:  // Cyrillic, two bytes a letter
        while (text.size() < size) text += "Скорость";
        break;
      case 2:  // lines and tabs, as copied from a table
        while (text.size() < size) text += "9600\t115200\r\n";
        break;
      default:  // anything at all, including bytes that are no UTF-8
        while (text.size() < size) text += static_cast<char>(Rand(1, 255));
        break;
    }
    text.resize(size);
    return text;
  }

  void TypeSomething() {
    const int count = Rand(1, 6);
    for (int i = 0; i < count; ++i) {
      const std::string& c = Pick(kTypedCharacters);
      // Digits and letters come with their key codes, as a keyboard reports them.
      const int key = c.size() == 1 && std::isalnum(static_cast<unsigned char>(c[0]))
                          ? std::toupper(static_cast<unsigned char>(c[0]))
                          : 0;
      Key(key, c.size() == 1 && std::isupper(static_cast<unsigned char>(c[0])) ? unsigned{kShift} : 0u, c);
    }
  }
  void ControlKey() {
    int key = Pick(kControlKeys);
    unsigned modifiers = RandomModifiers();
    if (key == platform::kKeyF10) modifiers |= kShift;  // Shift+F10 opens the context menu
    Key(key, modifiers);
  }
  void Shortcut() {
    static const std::vector<int> letters = {'A', 'C', 'V', 'X', 'Z', 'V', 'Z', 'A'};
    switch (Rand(0, 9)) {
      case 0:
        Key(platform::kKeyInsert, kShift);  // paste
        break;
      case 1:
        Key(platform::kKeyInsert, kCtrl);  // copy
        break;
      case 2:
        Key(platform::kKeyDelete, kShift);  // cut
        break;
      default:
        Key(Pick(letters), kCtrl);
        break;
    }
  }
  void NewClipboard() {
    const int r = Rand(0, 99);
    std::string text;
    if (r < 45) {
      text = Pick(kNumberTexts);
    } else if (r < 85) {
      text = RandomText(40);
    } else {
      text = BigText();
      ++bigPastes_;
      // A big paste replaces the whole text, so that no box grows past what the heap checkpoints
      // reserve for it.
      Key('A', kCtrl);
    }
    Desktop().Clipboard().SetText(text);
    if (Chance(80)) Key('V', kCtrl);
  }
  void LeftClick() {
    const TPoint p = RandomTarget();
    Click(p, MouseButton::Left, Chance(85) ? 0 : RandomModifiers());
    if (Chance(15)) {  // a double click
      Wait(Rand(1, 300));
      Click(p, MouseButton::Left);
    }
  }
  void Drag() {
    const TPoint from = RandomTarget();
    const bool left = Chance(85);
    const MouseButton button = left ? MouseButton::Left : Chance(50) ? MouseButton::Right : MouseButton::Middle;
    const unsigned modifiers = Chance(80) ? 0 : RandomModifiers();
    Move(from, modifiers);
    Down(from, button, modifiers);
    // Drags of the window end somewhere on the screen, so that it never leaves it.
    const vcl::TRect w = ScreenRectOf(Form());
    const TPoint to =
        Chance(60) ? TPoint{from.x + Rand(-w.left, 1024 - w.right - 1), from.y + Rand(-w.top, 768 - w.bottom - 1)}
                   : TPoint{from.x + Rand(-60, 60), from.y + Rand(-30, 30)};
    const int moves = Rand(1, 6);
    TPoint p = from;
    for (int i = 1; i <= moves; ++i) {
      p = {from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves};
      Move(p, modifiers);
      if (Chance(10)) Wait(Rand(1, 700));
    }
    Up(p, button, modifiers);
  }
  void HoldSpinButton() {
    TForm1& f = Form();
    vcl::TSpinEdit& box = Chance(50) ? *f.fosc : *f.ubrr;
    const TPoint p = ScreenOfRect(box, Chance(50) ? box.UpButtonRect() : box.DownButtonRect());
    Move(p);
    Down(p, MouseButton::Left);
    Wait(Rand(100, 1500));
    if (Chance(30)) {  // off the button and back
      Move({p.x + 40, p.y + 40});
      Wait(Rand(50, 400));
      Move(p);
      Wait(Rand(50, 400));
    }
    Up(p, MouseButton::Left);
  }
  void OpenList() {
    TForm1& f = Form();
    if (Chance(60)) {
      Click(ScreenOfRect(*f.baud1, f.baud1->ButtonRect()), MouseButton::Left);
    } else {
      Click(PointOn(*f.baud1), MouseButton::Left);
      const int key = Chance(50) ? platform::kKeyF4 : platform::kKeyDown;
      Key(key, Chance(50) ? unsigned{kAlt} : 0u);
    }
  }
  void RightClick() {
    const TPoint p = Chance(70) ? PointOn(*Pick(Controls())) : RandomTarget();
    Click(p, MouseButton::Right, Chance(90) ? 0 : RandomModifiers());
  }
  // While a menu or the list is open: rows, the scroll bar, keys, and presses outside.
  void InPopup() {
    auto* surface = dynamic_cast<vcl::TPopupSurface*>(App().ModalPopup());
    if (!surface) return;
    const vcl::TRect r = surface->ScreenRect();
    const vcl::TRect around{r.left - 5, r.top - 5, r.right + 5, r.bottom + 5};
    switch (Rand(0, 9)) {
      case 0:
      case 1:
        Move(PointIn(around));
        break;
      case 2:
      case 3:
        Click(PointIn(r), MouseButton::Left);
        break;
      case 4: {
        const TPoint p = PointIn(r);
        WheelAt(p, Rand(-3, 3));
        break;
      }
      case 5: {
        static const std::vector<int> keys = {platform::kKeyUp,     platform::kKeyDown,   platform::kKeyHome,
                                              platform::kKeyEnd,    platform::kKeyPrior,  platform::kKeyNext,
                                              platform::kKeyReturn, platform::kKeyEscape, platform::kKeyF4};
        const int key = Pick(keys);
        Key(key, Chance(80) ? 0u : unsigned{kAlt});
        break;
      }
      case 6: {  // press, drag over the rows, release
        const TPoint from = PointIn(around);
        Move(from);
        Down(from, MouseButton::Left);
        const TPoint to = PointIn(around);
        Move(to);
        Up(to, MouseButton::Left);
        break;
      }
      case 7: {
        const TPoint p = PointIn({0, 0, 1024, 768});
        Click(p, Chance(70) ? MouseButton::Left : MouseButton::Right);
        break;
      }
      case 8:
        Wait(Rand(1, 2000));
        break;
      default:
        Click(PointIn(r), MouseButton::Right);
        break;
    }
  }
  // The About balloon ends as the desktop reports it.
  void BalloonEnds() {
    static const std::vector<int> codes = {platform::kTrayBalloonShow,
                                           platform::kTrayBalloonHide,
                                           platform::kTrayBalloonTimeout,
                                           platform::kTrayBalloonUserClick,
                                           0x200,
                                           0x201};
    ++events_;
    const auto id = static_cast<std::uint32_t>(Rand(0, 3));
    Desktop().PostTrayNotify(Window(), id, Pick(codes));
    Settle();
  }

  void RandomAction() {
    if (App().ModalPopup() && Chance(75)) {
      InPopup();
      return;
    }
    // Now and then a few events reach the program before it handles any.
    batching_ = Chance(3);
    const int r = Rand(0, 999);
    if (r < 200) {
      TypeSomething();
    } else if (r < 340) {
      ControlKey();
    } else if (r < 430) {
      Shortcut();
    } else if (r < 470) {
      NewClipboard();
    } else if (r < 530) {
      Key(platform::kKeyTab, Chance(30) ? unsigned{kShift} : 0u);
    } else if (r < 680) {
      LeftClick();
    } else if (r < 710) {
      RightClick();
    } else if (r < 720) {
      Click(RandomTarget(), MouseButton::Middle);
    } else if (r < 770) {
      Drag();
    } else if (r < 820) {
      const TPoint p = RandomTarget();
      const int notches = Rand(-3, 3);
      WheelAt(p, notches, Chance(80) ? 0 : RandomModifiers());
    } else if (r < 900) {
      Move(RandomTarget());
      if (Chance(40)) Wait(Rand(300, 3000));  // resting: a hint shows, and may hide again
    } else if (r < 950) {
      Wait(Chance(70) ? Rand(1, 600) : Rand(600, 6000));
    } else if (r < 965) {
      HoldSpinButton();
    } else if (r < 995) {
      OpenList();
    } else {
      BalloonEnds();
    }
    if (batching_) {
      batching_ = false;
      Step();
    }
    EmptyHugeBoxes();
  }

  void EmptyHugeBoxes() {
    TForm1& f = Form();
    for (vcl::TCustomEdit* box : std::vector<vcl::TCustomEdit*>{f.fosc, f.ubrr, f.baud1, f.baud}) {
      if (box->Text().size() <= kMaxBoxText) continue;
      for (int i = 0; i < 3 && App().ModalPopup(); ++i) Key(platform::kKeyEscape);
      Click(ScreenOf(*box, {4, box->Height() / 2}), MouseButton::Left);
      Key('A', kCtrl);
      Key(platform::kKeyDelete);
    }
  }

  // --- Checks ---------------------------------------------------------------------------------
  // Reports the first broken rule with the event it came at (the session repeats exactly) and the
  // boxes, and stops the session.
  void Fail(const std::string& what) {
    if (failed_) return;
    failed_ = true;
    std::ostringstream out;
    out << what << "\n  at event " << events_ << " (seed " << kSeed << ")\n  fosc \"" << Short(Form().fosc->Text())
        << "\" ckdiv " << Form().ckdiv->Checked() << " mode " << Form().mode->ItemIndex() << " baud1 \""
        << Short(Form().baud1->Text()) << "\" ubrr \"" << Short(Form().ubrr->Text()) << "\" result \""
        << Short(Form().baud->Text()) << "\"";
    ADD_FAILURE() << out.str();
  }
  static std::string Short(const std::string& text) {
    return text.size() <= 40 ? text : text.substr(0, 40) + "... (" + std::to_string(text.size()) + " bytes)";
  }

  // Every run of the calculation is checked as it returns, against the arithmetic on what the
  // boxes hold at that moment.
  void WatchCalculations() {
    TForm1& f = Form();
    f.baud1->OnChange = [this, handler = f.baud1->OnChange](vcl::TObject* sender) {
      CheckedRun(handler, sender, true);
    };
    f.ubrr->OnChange = [this, handler = f.ubrr->OnChange](vcl::TObject* sender) { CheckedRun(handler, sender, false); };
  }
  void CheckedRun(const vcl::TNotifyEvent& handler, vcl::TObject* sender, bool fromRate) {
    TForm1& f = Form();
    ++runs_;
    const std::string resultBefore = f.baud->Text();
    const std::string ubrrBefore = f.ubrr->Text();
    handler(sender);
    const double clock = calc::ClockHz(f.fosc->Value(), f.ckdiv->Checked());
    const std::int32_t samples = calc::SamplesPerBit(f.mode->ItemIndex());
    if (ClockHz != clock || SamplesPerBit != samples) {
      Fail("the calculation ran with a clock or mode other than the boxes show");
      return;
    }
    if (fromRate) {
      const auto wanted = calc::ComputeUbrr(clock, samples, f.baud1->Text());
      const std::string expected =
          wanted ? std::to_string(std::clamp<std::int32_t>(wanted->ubrr, 1, 1000000)) : ubrrBefore;
      if (f.ubrr->Text() != expected) {
        Fail("UBRR reads \"" + Short(f.ubrr->Text()) + "\", the rate gives \"" + Short(expected) + "\"");
        return;
      }
    }
    const auto result = calc::ComputeResult(clock, samples, f.ubrr->Value(), f.baud1->Text());
    const std::string& expected = result ? result->text : resultBefore;
    if (f.baud->Text() != expected) {
      Fail("the result box reads \"" + Short(f.baud->Text()) + "\", the boxes give \"" + Short(expected) + "\"");
    }
  }

  struct Inputs {
    std::string fosc, baud1, ubrr;
    int mode = 0;
    bool Same(const TForm1& f) const {
      return mode == f.mode->ItemIndex() && fosc == f.fosc->Text() && baud1 == f.baud1->Text() &&
             ubrr == f.ubrr->Text();
    }
    void Take(const TForm1& f) {
      mode = f.mode->ItemIndex();
      Copy(fosc, f.fosc->Text());
      Copy(baud1, f.baud1->Text());
      Copy(ubrr, f.ubrr->Text());
    }
    // A megabyte once held here must not stay reserved at the heap checkpoints.
    static void Copy(std::string& to, const std::string& from) {
      if (to == from) return;
      to = from;
      to.shrink_to_fit();
    }
  };

  // A numeric box that has lost the focus holds an integer within its range, or a text that is
  // no integer at all.
  void CheckLeftBox(const vcl::TSpinEdit& box) {
    std::int32_t value = 0;
    if (vcl::TryStrToInt(box.Text(), value) && (value < box.MinValue() || value > box.MaxValue())) {
      Fail(box.Name() + " was left holding " + Short(box.Text()) + ", outside its range");
    }
  }

  // Lets the program handle what is queued, then checks the window.
  void Step() {
    const int runsBefore = runs_;
    Pump();
    if (failed_) return;
    TForm1& f = Form();
    if (App().Terminated() || !f.Visible()) return Fail("the window closed");
    const auto& window = WindowState();
    if (!window.visible || window.opacity != 230) return Fail("the window lost its look");
    if (window.bounds.right - window.bounds.left != 297 || window.bounds.bottom - window.bounds.top != 225) {
      return Fail("the window changed its size");
    }
    if (Desktop().FocusedWindow() != Window()) return Fail("the window lost the keyboard focus");
    vcl::TNativeWindow* popup = App().ModalPopup();
    if (popup && popup != lastPopup_) ++(dynamic_cast<vcl::TComboList*>(popup) ? listsOpened_ : menusOpened_);
    lastPopup_ = popup;
    const vcl::THintWindow* hint = App().CurrentHintWindow();
    const bool hintShown = hint && hint->Visible();
    hintsShown_ += hintShown && !hintWasShown_;
    hintWasShown_ = hintShown;
    const platform::WindowId grab = Desktop().PointerGrabWindow();
    if (grab != (popup ? popup->WindowId() : 0)) {
      return Fail(popup ? "an open pop-up does not hold the pointer" : "the pointer stays grabbed with no pop-up open");
    }
    if (!inputs_.Same(f)) {
      if (runs_ == runsBefore) return Fail("an input changed and the calculation did not run");
      inputs_.Take(f);
    }
    // The moment a numeric box is left.
    vcl::TWinControl* focused = f.ActiveControl();
    if (focused != lastFocused_) {
      if (lastFocused_ == f.fosc) CheckLeftBox(*f.fosc);
      if (lastFocused_ == f.ubrr) CheckLeftBox(*f.ubrr);
      lastFocused_ = focused;
    }
    if (steps_++ % 997 == 0) CheckRepaint();
  }

  // Painting only what changed must leave the same picture as painting everything, and the
  // window's shape must cut out exactly the pixels in the key colour.
  void CheckRepaint() {
    const auto& window = WindowState();
    const std::vector<std::uint8_t> before = window.picture;
    Form().Invalidate();
    Pump();
    if (window.picture != before) {
      Desktop().WritePng(Window(), std::string(BAUDORA_SCREENSHOT_DIR) + "/random_session_repaint.png");
      return Fail("a full repaint changed the window's picture");
    }
    if (!window.shape || window.shape->inside.size() * 3 != before.size()) return Fail("the window has no shape");
    for (std::size_t i = 0; i < window.shape->inside.size(); ++i) {
      const bool key = before[3 * i] == 0 && before[3 * i + 1] == 0x80 && before[3 * i + 2] == 0;  // clGreen
      if ((window.shape->inside[i] != 0) == key) return Fail("the shape disagrees with the picture");
    }
  }

  // --- Heap checkpoints -----------------------------------------------------------------------
  // The same state every time: no pop-up, no hint, the pointer on the desktop, the clipboard and
  // every box primed to hold more than the session ever puts in them (so that the strings keep
  // the same capacity from checkpoint to checkpoint), then set to short texts.
  std::size_t MeasureAtRest() {
    for (int i = 0; i < 3 && App().ModalPopup(); ++i) Key(platform::kKeyEscape);
    if (Desktop().Tray().IconExists(Window(), 1)) {
      Desktop().PostTrayNotify(Window(), 1, platform::kTrayBalloonTimeout);
      Step();
    }
    Move({2, 2});
    Wait(20000);
    static const std::string prime(kPrimeSize, '7');
    TForm1& f = Form();
    const std::vector<std::pair<vcl::TCustomEdit*, std::string>> boxes = {
        {f.fosc, "4000000"}, {f.ubrr, "12"}, {f.baud1, "19200"}, {f.baud, "x"}};
    for (const auto& [box, text] : boxes) {
      FocusAndSelectAll(*box);
      Desktop().Clipboard().SetText(prime);
      PressKey('V', kCtrl);
      PressKey('A', kCtrl);
      Desktop().Clipboard().SetText(text);
      PressKey('V', kCtrl);
      PressKey('A', kCtrl);
      Desktop().TypeText(text);
      Pump();
    }
    // The priming ran the calculation through the fixture's own steps.
    inputs_.Take(f);
    lastFocused_ = f.ActiveControl();
    Desktop().Clipboard().SetText(std::string(2 * kPrimeSize, '7'));
    Desktop().Clipboard().SetText("1");
    Key(platform::kKeyTab);
    // The hint window keeps the picture of the last hint it showed: the same one every time.
    Move(ScreenOf(*f.baud1, {5, 5}));
    Wait(2000);
    Move({2, 2});
    Wait(20000);
    Desktop().Tray().ClearCalls();
    Desktop().ClearOpenedUrls();
    Desktop().ClearRecords();
    return HeapInUse();
  }

  std::mt19937 rng_{kSeed};
  long events_ = 0;
  long steps_ = 0;
  int runs_ = 0;
  bool batching_ = false;
  bool failed_ = false;
  bool leftPressOnClose_ = false;
  Inputs inputs_;
  vcl::TWinControl* lastFocused_ = nullptr;
  // What the session reached, for its closing line.
  vcl::TNativeWindow* lastPopup_ = nullptr;
  bool hintWasShown_ = false;
  int menusOpened_ = 0;
  int listsOpened_ = 0;
  int hintsShown_ = 0;
  int bigPastes_ = 0;
};

TEST_F(RandomSessionTest, HundredThousandEventsKeepTheWindowRightAndTheHeapFlat) {
  inputs_.Take(Form());
  lastFocused_ = Form().ActiveControl();
  std::vector<std::size_t> heap;
  long nextCheckpoint = kCheckpointEvery;
  while (events_ < kEvents && !failed_) {
    RandomAction();
    if (events_ >= nextCheckpoint && !failed_) {
      heap.push_back(MeasureAtRest());
      nextCheckpoint += kCheckpointEvery;
    }
  }
  ASSERT_FALSE(failed_);
  std::printf(
      "%ld events in %ld steps: %d calculations, %d menus and %d lists opened, %d hints shown, %d pastes of 1 KiB to 1 "
      "MiB\n",
      events_, steps_, runs_, menusOpened_, listsOpened_, hintsShown_, bigPastes_);
  EXPECT_GT(runs_, kEvents / 100) << "the session hardly reached the calculation";
  EXPECT_GT(menusOpened_, kEvents / 1000);
  EXPECT_GT(listsOpened_, kEvents / 1000);
  EXPECT_GT(hintsShown_, kEvents / 1000);

  // The first two checkpoints are the warm-up: every menu, the list and the hint window have been
  // made, and the glyph caches hold nearly every character they will. From then on the heap may
  // grow by 32 KiB at most over the 60,000 events that follow: room for the odd glyph drawn for
  // the first time (some 5 KiB are seen), while the smallest leak, one 32-byte block, on any
  // event that happens once in a hundred would show.
  std::printf("heap in use at the checkpoints (KiB):");
  for (std::size_t bytes : heap) std::printf(" %zu", bytes / 1024);
  std::printf("\n");
  ASSERT_GE(heap.size(), 3u);
  const std::size_t warm = heap[1];
  for (std::size_t i = 2; i < heap.size(); ++i) {
    EXPECT_LE(heap[i], warm + 32 * 1024) << "checkpoint " << i << " holds " << (heap[i] - warm) << " bytes more";
  }

  // The end: "Выход" in the window's menu closes it.
  const TPoint body = ScreenOf(*Form().image1, {150, 10});
  Desktop().Click(body, MouseButton::Right);
  Pump();
  ASSERT_TRUE(WindowMenuOpen());
  const vcl::TRect exit = ExitRow();
  Desktop().Click({(exit.left + exit.right) / 2, (exit.top + exit.bottom) / 2});
  Pump();
  EXPECT_TRUE(App().Terminated());
  EXPECT_FALSE(Form().Visible());
}

}  // namespace
}  // namespace baudora::uitest
