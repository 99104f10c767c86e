// Tracked references: whatever the library remembers of a control (focus, mouse capture, hover,
// the hint's control, a menu's owner, the active and the main form, the hint window) reads null
// once that control is freed, whoever frees it and whenever. Each case frees the remembered object
// from inside its own handler and from a timer, then goes on using the form; the address sanitizer
// build shows any access to freed memory.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plain_form_fixture.h"
#include "vcl/controls/check_box.h"
#include "vcl/controls/combo_box.h"
#include "vcl/controls/combo_list.h"
#include "vcl/controls/label.h"
#include "vcl/core/tracked.h"
#include "vcl/forms/application.h"
#include "vcl/forms/menu.h"
#include "vcl/forms/menu_popup.h"

namespace {

using namespace vcl;
using platform::MouseButton;

// A copy and a reference assigned separately from the raw pointer must both learn of the deletion,
// without either being told directly.
TEST(TrackedReference, ReadsNullOnceTheComponentIsFreedAndSharesThatWithEveryCopy) {
  auto* component = new TComponent(nullptr);
  TTracked<TComponent> first(component);
  TTracked<TComponent> copy = first;
  TTracked<TComponent> later;
  EXPECT_EQ(later.Get(), nullptr);
  later = component;
  EXPECT_EQ(first.Get(), component);
  EXPECT_EQ(copy.Get(), component);
  delete component;
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(copy.Get(), nullptr);
  EXPECT_EQ(later.Get(), nullptr);
  EXPECT_FALSE(first);
}

TEST(TrackedReference, ReassignedFollowsTheNewComponentOnly) {
  auto a = std::make_unique<TComponent>(nullptr);
  auto b = std::make_unique<TComponent>(nullptr);
  TTracked<TComponent> ref(a.get());
  ref = b.get();
  // Freeing the component that was tracked before must not clear the reference, which now belongs
  // to the other one.
  a.reset();
  EXPECT_EQ(ref.Get(), b.get());
  ref = nullptr;
  EXPECT_EQ(ref.Get(), nullptr);
}

// A component asked for while it is being destroyed hands out a reference that is already null.
class TrackedWhileDying : public TComponent {
 public:
  explicit TrackedWhileDying(TTracked<TComponent>& out) : TComponent(nullptr), out_(out) {}
  ~TrackedWhileDying() override {
    // Destruction has to be marked as begun before the reference is taken, since that state is
    // what this class puts to the test.
    BeginDestruction();
    out_ = this;
  }

 private:
  // Refers to the test's own variable, which outlives this object and can be read after the
  // delete.
  TTracked<TComponent>& out_;
};

TEST(TrackedReference, TakenDuringDestructionIsNullAtOnce) {
  TTracked<TComponent> ref;
  delete new TrackedWhileDying(ref);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST(TrackedReference, OwnedComponentsReadNullWhenTheirOwnerFreesThem) {
  auto* owner = new TComponent(nullptr);
  auto* child = new TComponent(owner);
  TTracked<TComponent> ref(child);
  // The child is never deleted by name; the owner's destructor frees it, and the reference must
  // notice that path too.
  delete owner;
  EXPECT_EQ(ref.Get(), nullptr);
}

// --- The library's remembered controls --------------------------------------------------------------

class FreedControl : public uitest::PlainFormFixture {
 protected:
  // The tab stop lets the box take part in keyboard focus, which the focus tests rely on.
  TCheckBox* MakeBox(int left, int top) {
    auto* box = Make<TCheckBox>(left, top, 80, 17);
    box->SetTabStop(true);
    box->SetCaption("box");
    return box;
  }

  // Lets virtual time pass and runs what fell due.
  void Wait(int milliseconds) {
    // The backend's clock runs in microseconds, hence the factor: Wait(6000) advances it by
    // 6000000. Timers that fell due run in the pump, not in the advance.
    desktop_->Advance(std::int64_t{milliseconds} * 1000);
    Pump();
  }
  TPoint At(const TControl* control, int x = 5, int y = 5) const { return control->ClientToScreen({x, y}); }
  // Frees `control` from a timer that runs at the next pump.
  void FreeFromTimer(TComponent* control) {
    // A delay of 0 makes the timer due at once, yet the delete runs from the message loop and not
    // inside this call. The pointer is captured raw, so nothing else may free the control before
    // that pump.
    application_->SetTimer(0, [control] { delete control; });
  }

  // The form still works: a press, a move, a release, keys and a paint reach it without trouble.
  void UseTheFormAgain() {
    // The point lies clear of the controls these tests place near the top left corner, so the
    // mouse input goes to the form itself.
    const TPoint p = form_->ClientToScreen({200, 140});
    desktop_->MouseMove(p);
    desktop_->MouseDown(p, MouseButton::Left);
    desktop_->MouseMove({p.x + 3, p.y + 3}, platform::kLeftButton);
    desktop_->MouseUp({p.x + 3, p.y + 3}, MouseButton::Left);
    desktop_->KeyDown(platform::kKeySpace, " ");
    desktop_->KeyUp(platform::kKeySpace);
    desktop_->KeyDown(platform::kKeyTab);
    desktop_->TypeText("x");
    form_->Invalidate();
    Pump();
    // Six virtual seconds give timers that the freed control may have left behind the chance to
    // fire.
    Wait(6000);
  }
};

// The handler pass frees the label in the middle of the press being delivered to it; the timer
// pass frees it between messages, with the capture already established.
TEST_F(FreedControl, MouseCaptureHolderFreedByItsPressHandlerOrATimerWhileTheButtonIsHeld) {
  for (bool fromTimer : {false, true}) {
    SCOPED_TRACE(fromTimer ? "timer" : "handler");
    auto* label = Make<TLabel>(10, 10, 80, 20);
    // A label without a caption could otherwise shrink to its text, and the point 5, 5 would miss
    // it.
    label->SetAutoSize(false);
    if (!fromTimer) label->OnMouseDown = [](TObject* sender, TMouseButton, TShiftState, int, int) { delete sender; };
    desktop_->MouseDown(At(label), MouseButton::Left);
    Pump();
    if (fromTimer) {
      // Proves that the form did remember the label, so that the null read afterwards means
      // something.
      ASSERT_EQ(form_->MouseCapture(), label);
      FreeFromTimer(label);
      Pump();
    }
    EXPECT_EQ(form_->MouseCapture(), nullptr);
    EXPECT_EQ(form_->HoverControl(), nullptr);
    // The button pressed on the label is still down here; its release comes only inside this call.
    UseTheFormAgain();
  }
}

TEST_F(FreedControl, HoveredControlFreedByItsMoveHandlerOrATimer) {
  for (bool fromTimer : {false, true}) {
    SCOPED_TRACE(fromTimer ? "timer" : "handler");
    auto* label = Make<TLabel>(10, 10, 80, 20);
    label->SetAutoSize(false);
    // A cursor of its own makes the hovered label matter to the form's cursor update, which is run
    // again after the label is gone.
    label->SetCursor(crHandPoint);
    if (!fromTimer) label->OnMouseMove = [](TObject* sender, TShiftState, int, int) { delete sender; };
    desktop_->MouseMove(At(label));
    Pump();
    if (fromTimer) {
      ASSERT_EQ(form_->HoverControl(), label);
      FreeFromTimer(label);
      Pump();
    }
    EXPECT_EQ(form_->HoverControl(), nullptr);
    // The cursor update after a change looks at the hover control.
    form_->SetCursor(crHelp);
    UseTheFormAgain();
  }
}

TEST_F(FreedControl, FocusedControlFreedByItsEnterOrKeyHandlerOrATimer) {
  // The enumerators share their names with the events, but victim->OnEnter is a member access and
  // way == OnEnter compares with the enumerator. The trace prints them as 0, 1 and 2.
  enum Way { OnEnter, OnKeyDown, Timer };
  for (Way way : {OnEnter, OnKeyDown, Timer}) {
    SCOPED_TRACE(way);
    auto* first = MakeBox(10, 10);
    auto* victim = MakeBox(10, 40);
    // Another control holds the focus first, so that focusing the victim is a real change and
    // raises its enter event.
    first->SetFocus();
    if (way == OnEnter) victim->OnEnter = [](TObject* sender) { delete sender; };
    if (way == OnKeyDown) victim->OnKeyDown = [](TObject* sender, int&, TShiftState) { delete sender; };
    // In the OnEnter pass the victim deletes itself as a result of this call, so the code below
    // touches the pointer only in the other two passes.
    victim->SetFocus();
    Pump();
    if (way == OnKeyDown) {
      desktop_->KeyDown(platform::kKeySpace, " ");
      Pump();
    }
    if (way == Timer) {
      ASSERT_EQ(form_->ActiveControl(), victim);
      FreeFromTimer(victim);
      Pump();
    }
    // The focus does not fall back to the first box, which still exists: no control is active.
    EXPECT_EQ(form_->ActiveControl(), nullptr);
    UseTheFormAgain();
    delete first;
  }
}

TEST_F(FreedControl, HintControlFreedBeforeItsHintIsDueOrWhileItShows) {
  for (bool whileShown : {false, true}) {
    SCOPED_TRACE(whileShown ? "while shown" : "before due");
    auto* label = Make<TLabel>(10, 10, 80, 20);
    label->SetAutoSize(false);
    label->SetHint("a hint");
    label->SetShowHint(true);
    desktop_->MouseMove(At(label));
    Pump();
    if (whileShown) {
      // One millisecond past the pause, so that the hint is certainly due when Wait pumps.
      Wait(application_->HintPause() + 1);
      ASSERT_NE(application_->CurrentHintWindow(), nullptr);
      ASSERT_TRUE(application_->CurrentHintWindow()->IsShown());
    }
    FreeFromTimer(label);
    // Wait advances the clock before it pumps. In the first pass the free and the hint's due time
    // therefore meet in the same pump, and the hint must not appear for a dead label.
    Wait(application_->HintPause() + 1);
    if (!whileShown) {
      const THintWindow* window = application_->CurrentHintWindow();
      // Either no hint window was ever made or there is one that stays hidden; both are correct.
      EXPECT_TRUE(window == nullptr || !window->IsShown());
    }
    UseTheFormAgain();
    // For the pass with a visible hint this is the first check that the window went away, made
    // after the mouse has moved off and time has passed.
    const THintWindow* window = application_->CurrentHintWindow();
    EXPECT_TRUE(window == nullptr || !window->IsShown());
  }
}

TEST_F(FreedControl, HintWindowFreedByItsOwnerIsMadeAgainForTheNextHint) {
  auto* label = Make<TLabel>(10, 10, 80, 20);
  label->SetAutoSize(false);
  label->SetHint("a hint");
  label->SetShowHint(true);
  desktop_->MouseMove(At(label));
  Pump();
  Wait(application_->HintPause() + 1);
  ASSERT_NE(application_->CurrentHintWindow(), nullptr);
  // The application is not told of this delete; its remembered pointer has to turn null by itself.
  delete application_->CurrentHintWindow();
  EXPECT_EQ(application_->CurrentHintWindow(), nullptr);
  // The mouse must leave the label and come back, because a hint is started by entering a control
  // and not by resting on it further.
  desktop_->MouseMove(form_->ClientToScreen({200, 140}));
  Pump();
  desktop_->MouseMove(At(label));
  Pump();
  Wait(application_->HintPause() + 1);
  ASSERT_NE(application_->CurrentHintWindow(), nullptr);
  EXPECT_TRUE(application_->CurrentHintWindow()->IsShown());
}

TEST_F(FreedControl, MenuOwnerFreedWhileItsMenuIsOpenAndAMenuFreedWhileAControlNamesIt) {
  auto* menu = new TPopupMenu(form_);
  auto* item = new TMenuItem(menu);
  item->SetCaption("item");
  menu->Items()->Add(item);
  // A marker that is neither null nor a real object and is never dereferenced. Had the click
  // handler not run, the marker would remain and the final comparison with null would fail.
  TComponent* seenOwner = reinterpret_cast<TComponent*>(1);
  item->OnClick = [&](TObject*) { seenOwner = menu->PopupComponent(); };
  auto* label = Make<TLabel>(10, 10, 80, 20);
  label->SetAutoSize(false);
  label->SetPopupMenu(menu);
  desktop_->Click(At(label), MouseButton::Right);
  Pump();
  ASSERT_TRUE(menu->IsOpen());
  ASSERT_EQ(menu->PopupComponent(), label);
  // The menu belongs to the form, so it stays open and usable when the label that opened it is
  // freed.
  FreeFromTimer(label);
  Pump();
  EXPECT_EQ(menu->PopupComponent(), nullptr);
  // Down highlights the item and Return chooses it, which runs the handler that asks for the
  // owner.
  desktop_->KeyDown(platform::kKeyDown);
  desktop_->KeyDown(platform::kKeyReturn);
  Pump();
  EXPECT_EQ(seenOwner, nullptr);

  // The other way round: a control keeps naming a menu that is gone.
  auto* other = Make<TLabel>(10, 40, 80, 20);
  other->SetAutoSize(false);
  other->SetPopupMenu(menu);
  delete menu;
  EXPECT_EQ(other->PopupMenu(), nullptr);
  // A right click on a control whose menu is gone has nothing to open and must not reach the old
  // menu.
  desktop_->Click(At(other), MouseButton::Right);
  Pump();
  UseTheFormAgain();
}

TEST_F(FreedControl, MenuItemFreedWhileItsMenuIsOpenChoosesNothing) {
  auto* menu = new TPopupMenu(form_);
  auto* item = new TMenuItem(menu);
  item->SetCaption("item");
  menu->Items()->Add(item);
  form_->SetPopupMenu(menu);
  desktop_->Click(form_->ClientToScreen({200, 140}), MouseButton::Right);
  Pump();
  ASSERT_TRUE(menu->IsOpen());
  // Highlights the item before it is freed, so that the menu remembers it when Return arrives.
  desktop_->KeyDown(platform::kKeyDown);
  Pump();
  FreeFromTimer(item);
  Pump();
  desktop_->KeyDown(platform::kKeyReturn);
  Pump();
  EXPECT_FALSE(menu->IsOpen());
  UseTheFormAgain();
}

// The drop-down list belongs to its box: a change handler that frees the box frees the list in the
// middle of its own key or mouse handling.
TEST_F(FreedControl, ComboBoxFreedByTheChangeThatItsOwnListReports) {
  // The box frees itself in each pass, so the next one makes a new box. Nothing may use the
  // pointer once the choice has been pumped.
  for (bool byMouse : {false, true}) {
    SCOPED_TRACE(byMouse ? "mouse" : "keys");
    auto* box = Make<TComboBox>(10, 10, 80, 21);
    box->SetTabStop(true);
    for (const char* item : {"600", "1200", "2400"}) box->Items()->Add(item);
    box->OnChange = [](TObject* sender) { delete sender; };
    box->SetFocus();
    box->SetDroppedDown(true);
    Pump();
    ASSERT_TRUE(box->DroppedDown());
    if (byMouse) {
      // The row's rectangle is relative to the list, so the list's position on the screen is added
      // to reach the second item.
      const TRect row = box->List()->ItemRect(1);
      const TRect at = box->List()->ScreenRect();
      const TPoint p{at.left + row.left + 5, at.top + row.top + 3};
      desktop_->MouseMove(p);
      desktop_->MouseDown(p, MouseButton::Left);
      desktop_->MouseUp(p, MouseButton::Left);
    } else {
      desktop_->KeyDown(platform::kKeyDown);
      desktop_->KeyDown(platform::kKeyReturn);
    }
    Pump();
    EXPECT_EQ(form_->ActiveControl(), nullptr);
    // The open list was a modal popup; a remembered pointer to it would keep taking the form's
    // input.
    EXPECT_EQ(application_->ModalPopup(), nullptr);
    UseTheFormAgain();
  }
}

TEST_F(FreedControl, ActiveAndMainFormsFreedFromATimerReadNull) {
  ASSERT_EQ(Screen->ActiveForm(), form_);
  auto* other = new TForm(application_.get());
  other->SetBounds(400, 100, 100, 100);
  other->Show();
  Pump();
  ASSERT_EQ(Screen->ActiveForm(), other);
  FreeFromTimer(other);
  Pump();
  // The fixture's form still exists, but it is not made active in place of the freed one.
  EXPECT_EQ(Screen->ActiveForm(), nullptr);

  // A form closed from its own key handler, then freed by a timer while messages still arrive.
  auto* box = MakeBox(10, 10);
  box->SetFocus();
  box->OnKeyDown = [this](TObject*, int&, TShiftState) { FreeFromTimer(form_); };
  desktop_->KeyDown(platform::kKeySpace, " ");
  desktop_->TypeText("abc");
  Pump();
  // The timer is set by the key handler while messages are being handled, so a second pump makes
  // sure that it gets its turn.
  Pump();
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
  // The form is gone and the fixture's pointer would dangle.
  form_ = nullptr;

  TForm* main = nullptr;
  application_->CreateForm(main);
  ASSERT_EQ(application_->MainForm(), main);
  main->Show();
  Pump();
  FreeFromTimer(main);
  Pump();
  // This form was both main and active, so one delete has to clear two separate references.
  EXPECT_EQ(application_->MainForm(), nullptr);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
}

}  // namespace
