// The main window as screen readers see it through the accessible tree: what each object is
// called and what it is, what a screen reader's requests do (as the user's clicks and typing
// would), and the events that let it follow the focus and hear the result change.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "runtime/codepage.h"
#include "vcl/forms/menu.h"

namespace baudora::uitest {
namespace {

using platform::AccessibleEvent;
using platform::AccessibleId;
using platform::AccessibleInfo;
using platform::AccessibleRole;
using Kind = platform::AccessibleEvent::Kind;

class AccessibleWindow : public MainWindowFixture {
 protected:
  platform::AccessibleTree& Tree() { return *Desktop().Accessibility().Tree(); }
  AccessibleInfo Info(AccessibleId id) {
    std::optional<AccessibleInfo> info = Tree().Describe(id);
    EXPECT_TRUE(info.has_value()) << "object " << id << " is gone";
    return info.value_or(AccessibleInfo{});
  }
  // Every object below `id`, depth first.
  void Collect(AccessibleId id, std::vector<AccessibleInfo>& out) {
    const AccessibleInfo info = Info(id);
    out.push_back(info);
    for (AccessibleId child : info.children) Collect(child, out);
  }
  std::vector<AccessibleInfo> All() {
    std::vector<AccessibleInfo> all;
    Collect(Tree().Root(), all);
    return all;
  }
  // The one object with this name (and role); fails the test when there is none or several.
  AccessibleInfo Named(const std::string& name, std::optional<AccessibleRole> role = std::nullopt) {
    std::vector<AccessibleInfo> found;
    for (const AccessibleInfo& info : All()) {
      if (info.name == name && (!role || info.role == *role)) found.push_back(info);
    }
    EXPECT_EQ(found.size(), 1u) << "objects named '" << name << "'";
    return found.empty() ? AccessibleInfo{} : found.front();
  }
  std::vector<AccessibleEvent> EventsOf(Kind kind) {
    std::vector<AccessibleEvent> out;
    for (const AccessibleEvent& e : Desktop().Accessibility().Events()) {
      if (e.kind == kind) out.push_back(e);
    }
    return out;
  }
  std::string Utf8(const vcl::AnsiString& ansi) { return AnsiToUtf8(ansi); }
};

TEST_F(AccessibleWindow, EveryControlHasTheNameARoleAndTheStateAUserSees) {
  const AccessibleInfo root = Info(Tree().Root());
  EXPECT_EQ(root.role, AccessibleRole::Application);
  ASSERT_EQ(root.children.size(), 1u) << "one window shown";
  const AccessibleInfo frame = Info(root.children[0]);
  EXPECT_EQ(frame.role, AccessibleRole::Frame);
  EXPECT_EQ(frame.name, "Baudora");
  EXPECT_TRUE(frame.states & platform::kAccActive);

  struct Case {
    const char* name;
    AccessibleRole role;
    std::uint32_t states;  // must all be set
    const char* text;      // nullptr: no text
    std::optional<double> value;
    std::vector<std::string> actions;
  };
  using namespace platform;
  const std::vector<Case> cases = {
      {"Частота кв. резонатора, Гц",
       AccessibleRole::SpinButton,
       kAccEditable | kAccFocusable | kAccSingleLine,
       "4000000",
       4000000,
       {}},
      {"Коэффициент деления UBRR", AccessibleRole::SpinButton, kAccEditable | kAccFocusable, "12", 12, {}},
      {"Скорость, Бод", AccessibleRole::ComboBox, kAccEditable | kAccExpandable | kAccHasPopup, "19200", {}, {"press"}},
      {"Расчетная скорость, бит/c", AccessibleRole::Text, kAccSingleLine, "19230.7±0.16%", {}, {}},
      {"CKDIV8", AccessibleRole::CheckBox, kAccCheckable | kAccFocusable, nullptr, {}, {"click"}},
      {"Режим UART", AccessibleRole::Grouping, kAccEnabled, nullptr, {}, {}},
      {"О программе", AccessibleRole::PushButton, kAccEnabled | kAccShowing, nullptr, {}, {"click"}},
      {"Exit", AccessibleRole::PushButton, kAccEnabled | kAccShowing, nullptr, {}, {"click"}},
      {"Baudora", AccessibleRole::Link, kAccEnabled, nullptr, {}, {"jump"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AccessibleInfo info = Named(c.name, c.role);
    EXPECT_EQ(info.states & c.states, c.states);
    EXPECT_EQ(info.text.has_value(), c.text != nullptr);
    if (c.text && info.text) {
      EXPECT_EQ(info.text->utf8, c.text);
    }
    EXPECT_EQ(info.value.has_value(), c.value.has_value());
    if (c.value && info.value) {
      EXPECT_EQ(info.value->current, *c.value);
    }
    EXPECT_EQ(info.actions, c.actions);
    // On the screen, inside the window.
    EXPECT_FALSE(info.extents.Empty());
    EXPECT_EQ(info.extents.Intersect(frame.extents), info.extents);
  }

  // The boxes are named by their labels, which say so; the result box by its hint, which is also
  // its description, and it is spoken when it changes.
  const AccessibleInfo clock = Named("Частота кв. резонатора, Гц", AccessibleRole::SpinButton);
  ASSERT_EQ(clock.labelledBy.size(), 1u);
  EXPECT_EQ(Info(clock.labelledBy[0]).role, AccessibleRole::Label);
  EXPECT_EQ(Info(clock.labelledBy[0]).labelFor, std::vector<AccessibleId>{clock.id});
  EXPECT_EQ(clock.value->minimum, 1);
  EXPECT_EQ(clock.value->maximum, 100000000);
  const AccessibleInfo result = Named("Расчетная скорость, бит/c");
  EXPECT_EQ(result.live, "polite");
  EXPECT_NE(result.description.find("Отклонение, %"), std::string::npos);
  // The boxes whose values make the result are described by it, so that a screen reader that reads
  // no live regions speaks a new result as their description.
  std::vector<AccessibleId> described;
  for (const Case& c : cases) {
    if (c.role != AccessibleRole::SpinButton && c.role != AccessibleRole::ComboBox &&
        c.role != AccessibleRole::CheckBox) {
      continue;
    }
    SCOPED_TRACE(c.name);
    const AccessibleInfo input = Named(c.name, c.role);
    EXPECT_EQ(input.describedBy, std::vector<AccessibleId>{result.id});
    EXPECT_EQ(input.description, "19230.7±0.16%");
    described.push_back(input.id);
  }
  // So are the mode's radio items, which take the focus in place of their group.
  for (AccessibleId item : Named("Режим UART", AccessibleRole::Grouping).children) {
    const AccessibleInfo radio = Info(item);
    SCOPED_TRACE(radio.name);
    EXPECT_EQ(radio.describedBy, std::vector<AccessibleId>{result.id});
    EXPECT_EQ(radio.description, "19230.7±0.16%");
    described.push_back(radio.id);
  }
  described.push_back(Named("Режим UART", AccessibleRole::Grouping).id);
  std::vector<AccessibleId> descriptionFor = result.descriptionFor;
  std::sort(described.begin(), described.end());
  std::sort(descriptionFor.begin(), descriptionFor.end());
  EXPECT_EQ(descriptionFor, described);

  // The presets are the combo box's items; the radio items are the group's, the first checked.
  const AccessibleInfo rate = Named("Скорость, Бод", AccessibleRole::ComboBox);
  ASSERT_EQ(rate.children.size(), 13u);
  EXPECT_EQ(Info(rate.children[5]).name, "19200");
  const AccessibleInfo mode = Named("Режим UART", AccessibleRole::Grouping);
  ASSERT_EQ(mode.children.size(), 2u);
  EXPECT_EQ(Info(mode.children[0]).role, AccessibleRole::RadioButton);
  EXPECT_TRUE(Info(mode.children[0]).states & kAccChecked);
  EXPECT_FALSE(Info(mode.children[1]).states & kAccChecked);

  // Drawing only (the shapes) is left out: the one panel is the frame around the boxes.
  int panels = 0;
  for (const AccessibleInfo& info : All()) panels += info.role == AccessibleRole::Panel ? 1 : 0;
  EXPECT_EQ(panels, 1);
}

TEST_F(AccessibleWindow, RequestsDoWhatTheUsersClicksAndTypingDo) {
  // A new clock through the text, as typed: UBRR and the result follow.
  const AccessibleInfo clock = Named("Частота кв. резонатора, Гц", AccessibleRole::SpinButton);
  ASSERT_TRUE(Tree().SetText(clock.id, "16000000"));
  Pump();
  EXPECT_EQ(Form().fosc->Text(), "16000000");
  EXPECT_EQ(Form().ubrr->Text(), "51");
  EXPECT_EQ(Utf8(Form().baud->Text()), "19230.8±0.16%");

  // A value as the spin buttons set it, clamped to the box's range.
  const AccessibleInfo ubrr = Named("Коэффициент деления UBRR", AccessibleRole::SpinButton);
  ASSERT_TRUE(Tree().SetValue(ubrr.id, 8));
  Pump();
  EXPECT_EQ(Form().ubrr->Text(), "8");
  EXPECT_EQ(Utf8(Form().baud->Text()), "111111.1±478.70%");
  ASSERT_TRUE(Tree().SetValue(ubrr.id, 5e9));
  Pump();
  EXPECT_EQ(Form().ubrr->Text(), "1000000");

  // The check box and the radio items act as clicked.
  const AccessibleInfo ckdiv = Named("CKDIV8", AccessibleRole::CheckBox);
  ASSERT_TRUE(Tree().DoAction(ckdiv.id, 0));
  Pump();
  EXPECT_TRUE(Form().ckdiv->Checked());
  EXPECT_TRUE(Info(ckdiv.id).states & platform::kAccChecked);
  const AccessibleInfo mode = Named("Режим UART", AccessibleRole::Grouping);
  ASSERT_TRUE(Tree().DoAction(mode.children[1], 0));
  Pump();
  EXPECT_EQ(Form().mode->ItemIndex(), 1);

  // A preset chosen from the combo box's items.
  const AccessibleInfo rate = Named("Скорость, Бод", AccessibleRole::ComboBox);
  ASSERT_TRUE(Tree().DoAction(rate.children[8], 0));
  Pump();
  EXPECT_EQ(Form().baud1->Text(), "115200");

  // The link opens the page; About shows the notice.
  ASSERT_TRUE(Tree().DoAction(Named("Baudora", AccessibleRole::Link).id, 0));
  Pump();
  EXPECT_EQ(Desktop().OpenedUrls().size(), 1u);
  ASSERT_TRUE(Tree().DoAction(Named("О программе", AccessibleRole::PushButton).id, 0));
  Pump();
  EXPECT_FALSE(Desktop().Tray().Calls().empty());

  // What an object does not take is refused; an action that does not exist too.
  EXPECT_FALSE(Tree().SetValue(ckdiv.id, 1));
  EXPECT_FALSE(Tree().DoAction(ckdiv.id, 1));
  EXPECT_FALSE(Tree().SetText(Tree().Root(), "x"));
}

TEST_F(AccessibleWindow, EventsFollowTheFocusTheResultAndThePopups) {
  Desktop().Accessibility().SetListening(true);
  Desktop().Accessibility().ClearEvents();

  // Tab from the clock box: the focus event names the next stop, which says it is focused.
  FocusAndSelectAll(*Form().fosc);
  Desktop().Accessibility().ClearEvents();
  PressKey(platform::kKeyTab);
  std::vector<AccessibleEvent> focus = EventsOf(Kind::Focus);
  ASSERT_EQ(focus.size(), 1u);
  const AccessibleInfo next = Info(focus[0].id);
  EXPECT_TRUE(next.states & platform::kAccFocused);
  EXPECT_EQ(next.name, "CKDIV8");
  // One event says so: the focus event carries the focused state (a bridge that also sends the state
  // would otherwise say it twice); the box left says it lost it.
  for (const AccessibleEvent& e : EventsOf(Kind::StateChanged)) {
    if (e.state != platform::kAccFocused) continue;
    EXPECT_FALSE(e.on) << "focused state sent for " << e.id;
    EXPECT_EQ(e.id, Named("Частота кв. резонатора, Гц", AccessibleRole::SpinButton).id);
  }

  // A rate typed into its box: the result box says what went and what came, without the focus.
  Desktop().Accessibility().ClearEvents();
  TypeRate("9600");
  const AccessibleId result = Named("Расчетная скорость, бит/c").id;
  std::vector<std::string> inserted;
  for (const AccessibleEvent& e : EventsOf(Kind::TextInserted)) {
    if (e.id == result) inserted.push_back(e.text);
  }
  ASSERT_FALSE(inserted.empty());
  EXPECT_EQ(inserted.back(), Utf8(Form().baud->Text()));
  EXPECT_EQ(inserted.back(), "9615.4±0.16%");
  // The focused rate box, which the result describes, says its description changed.
  const AccessibleInfo rate = Named("Скорость, Бод", AccessibleRole::ComboBox);
  EXPECT_TRUE(rate.states & platform::kAccFocused);
  EXPECT_EQ(rate.description, "9615.4±0.16%");
  const std::vector<AccessibleEvent> described = EventsOf(Kind::DescriptionChanged);
  EXPECT_TRUE(
      std::any_of(described.begin(), described.end(), [&](const AccessibleEvent& e) { return e.id == rate.id; }));

  // The window's menu: a new window under the application, its items by their captions, and the
  // menu gone from the tree once closed.
  Desktop().Accessibility().ClearEvents();
  Click(*Form().image1, {150, 141}, MouseButton::Right);
  ASSERT_TRUE(Form().pm->IsOpen());
  std::vector<AccessibleEvent> shown = EventsOf(Kind::WindowShown);
  ASSERT_EQ(shown.size(), 1u);
  const AccessibleInfo menu = Info(shown[0].id);
  EXPECT_EQ(menu.role, AccessibleRole::PopupMenu);
  ASSERT_EQ(menu.children.size(), 3u);
  EXPECT_EQ(Info(menu.children[0]).name, "О программе");
  EXPECT_EQ(Info(menu.children[1]).role, AccessibleRole::Separator);
  EXPECT_EQ(Info(menu.children[2]).name, "Выход");
  EXPECT_EQ(Info(Tree().Root()).children.size(), 2u);
  CloseOpenPopup();
  EXPECT_EQ(EventsOf(Kind::WindowHidden).size(), 1u);
  // The focus is back in the rate box, and screen readers are told so.
  const std::vector<AccessibleEvent> back = EventsOf(Kind::Focus);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back().id, rate.id);
  EXPECT_FALSE(Tree().Describe(menu.id).has_value());
  EXPECT_FALSE(Tree().Describe(menu.children[0]).has_value());
  EXPECT_EQ(Info(Tree().Root()).children.size(), 1u);

  // The mode chosen with the arrow keys: the newly focused radio item says the new result.
  TypeRate("38400");
  Form().mode->SetFocus();
  Desktop().Accessibility().ClearEvents();
  const vcl::AnsiString before = Form().baud->Text();
  PressKey(platform::kKeyDown);
  ASSERT_EQ(Form().mode->ItemIndex(), 1);
  ASSERT_NE(Form().baud->Text(), before);
  const AccessibleInfo mode = Named("Режим UART", AccessibleRole::Grouping);
  const AccessibleInfo item = Info(mode.children[1]);
  EXPECT_TRUE(item.states & platform::kAccFocused);
  EXPECT_EQ(item.description, Utf8(Form().baud->Text()));
  const std::vector<AccessibleEvent> modeDescribed = EventsOf(Kind::DescriptionChanged);
  EXPECT_TRUE(std::any_of(modeDescribed.begin(), modeDescribed.end(),
                          [&](const AccessibleEvent& e) { return e.id == item.id; }));
}

TEST_F(AccessibleWindow, NothingIsSentWhileNobodyListens) {
  ASSERT_FALSE(Desktop().Accessibility().Listening());
  TypeRate("9600");
  PressKey(platform::kKeyTab);
  EXPECT_TRUE(Desktop().Accessibility().Events().empty());
}

}  // namespace
}  // namespace baudora::uitest
