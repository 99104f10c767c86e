// The MSAA service of the Win32 backend over a small tree of its own, in the test's process: how
// roles and states read, how child ids resolve, that a gone object answers so and never crashes,
// that requests reach the tree and wake the event loop, and which win events the program's events
// become.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/msaa/msaa_roles.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_backend.h"
// After windows.h (win32_backend.h).
#include <oleacc.h>

namespace platform::win32 {
namespace {

// The application (1), one frame (2) on the window, a text box (3), a group (4) with two radio
// buttons (5, 6), a number without text (7); the test adds and removes objects.
class FakeTree final : public AccessibleTree {
 public:
  AccessibleId Root() override { return 1; }
  // Returns a copy of the entry, or nullopt for an id not in `objects`. Erasing an entry is thus
  // how a test makes a control disappear, and it takes effect at the next call.
  std::optional<AccessibleInfo> Describe(AccessibleId id) override {
    auto it = objects.find(id);
    if (it == objects.end()) return std::nullopt;
    return it->second;
  }
  // The requests only note the call, one string each in the order they came, and leave `objects`
  // as it was. A value read back after a request is therefore still the old one.
  bool SetText(AccessibleId id, const std::string& utf8) override {
    requests.push_back("text " + std::to_string(id) + " " + utf8);
    return true;
  }
  // The cast drops a fraction, so a request for 42.0 is noted as "value 7 42" and compares as
  // plain text.
  bool SetValue(AccessibleId id, double value) override {
    requests.push_back("value " + std::to_string(id) + " " + std::to_string(static_cast<int>(value)));
    return true;
  }
  bool DoAction(AccessibleId id, int index) override {
    requests.push_back("action " + std::to_string(id) + " " + std::to_string(index));
    return true;
  }
  bool Focus(AccessibleId id) override {
    requests.push_back("focus " + std::to_string(id));
    return true;
  }
  bool SetSelection(AccessibleId, int, int) override { return false; }

  // Children are listed in the order they are added, and that order is what gives them their child
  // ids 1, 2, 3. A parent of 0 means none. Adding an id twice would list it twice under its
  // parent. `info` stays valid when `objects[parent]` inserts, as map entries do not move.
  void Add(AccessibleId id, AccessibleRole role, const char* name, AccessibleId parent, Rect extents,
           std::uint32_t states = kAccEnabled | kAccVisible | kAccShowing) {
    AccessibleInfo& info = objects[id];
    info.id = id;
    info.role = role;
    info.name = name;
    info.parent = parent;
    info.extents = extents;
    info.states = states;
    if (parent) objects[parent].children.push_back(id);
  }

  std::map<AccessibleId, AccessibleInfo> objects;
  std::vector<std::string> requests;
};

struct Heard {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};
// Global because a win event hook passes its callback no pointer of the caller's.
std::vector<Heard> g_heard;

// Set with WINEVENT_OUTOFCONTEXT, so it runs on the thread that set the hook while that thread
// takes its messages; the list needs no lock.
void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  g_heard.push_back({event, window, object, child});
}

// Child ids come in three forms here: 0 for the object itself, a positive place among its children
// counted from 1, and a negated tree id for a descendant.
VARIANT Child(LONG id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// Takes over the string and frees it; null gives an empty text. The length comes from the BSTR
// itself, not from a terminating zero.
std::string Take(BSTR text) {
  std::string utf8 = text ? ToUtf8(std::wstring_view(text, SysStringLen(text))) : std::string();
  SysFreeString(text);
  return utf8;
}

class MsaaServiceTest : public testing::Test {
 protected:
  // The window is shown and its events drained first, so that a test that waits for no event does
  // not get one left over from here. The tree is handed to the service last, when it is complete.
  void SetUp() override {
    window = backend.CreateWindow(WindowKind::Main);
    backend.SetBounds(window, {100, 100, 400, 300});
    backend.Show(window, false);
    Drain();
    tree.Add(1, AccessibleRole::Application, "app", 0, {});
    tree.Add(2, AccessibleRole::Frame, "Frame", 1, {100, 100, 400, 300});
    // Ties the frame to the real window, so that the window's client object speaks for object 2.
    tree.objects[2].window = window;
    // The one object with kAccFocused, and below the one with an action: the focus query must find
    // it, and the default action of the others must be refused.
    tree.Add(3, AccessibleRole::Text, "Box", 2, {110, 110, 200, 130},
             kAccEnabled | kAccVisible | kAccShowing | kAccFocusable | kAccFocused);
    tree.objects[3].text = AccessibleText{.utf8 = "Привет", .editable = true};
    tree.objects[3].actions = {"press"};
    tree.Add(4, AccessibleRole::Grouping, "Group", 2, {110, 150, 300, 250});
    tree.Add(5, AccessibleRole::RadioButton, "One", 4, {120, 160, 200, 180});
    tree.Add(6, AccessibleRole::RadioButton, "Two", 4, {120, 190, 200, 210});
    tree.Add(7, AccessibleRole::SpinButton, "Number", 2, {210, 110, 300, 130});
    tree.objects[7].value = AccessibleValue{.current = 12, .minimum = 0, .maximum = 100};
    backend.Accessibility().SetTree(&tree);
  }
  // `tree` is declared after `backend` and so destroyed before it; the service must let go of the
  // pointer first. One test has already set null by then, so setting it twice has to work.
  void TearDown() override { backend.Accessibility().SetTree(nullptr); }

  // The deadline is an absolute time, so 0 is long past: the wait returns what is pending and then
  // false. Taking the messages also delivers the hook's events to Hear.
  void Drain() {
    Event event;
    while (backend.WaitEvent(event, 0)) {
    }
  }

  // The window's client object, as a client in this process gets it.
  IAccessible* Client() {
    IAccessible* client = nullptr;
    EXPECT_EQ(AccessibleObjectFromWindow(backend.HandleOf(window), static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&client)),
              S_OK);
    return client;
  }
  // A failure is turned into text, so that names and errors fit in one table. The code is printed
  // unsigned: E_INVALIDARG, 0x80070057, reads "error 2147942487".
  static std::string Name(IAccessible* object, LONG child = CHILDID_SELF) {
    BSTR text = nullptr;
    const HRESULT r = object->get_accName(Child(child), &text);
    return r == S_OK ? Take(text) : "error " + std::to_string(static_cast<unsigned long>(r));
  }
  // Uses up the reference in `v` and returns one of its own, which the caller releases. `v` keeps
  // a stale pointer afterwards and must be given a new one before it is passed again. Anything but
  // an object gives null, with nothing released.
  static IAccessible* Object(const VARIANT& v) {
    if (v.vt != VT_DISPATCH || !v.pdispVal) return nullptr;
    IAccessible* object = nullptr;
    v.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object));
    v.pdispVal->Release();
    return object;
  }

  // Declared before `tree`, which it points to between SetUp and TearDown.
  Win32Backend backend;
  FakeTree tree;
  WindowId window = 0;
};

// Needs neither window nor tree: the mapping is called directly on descriptions built from each
// row.
TEST(MsaaRoles, RolesStatesAndActionsReadAsTheSystemsControls) {
  struct Case {
    AccessibleRole role;
    std::uint32_t states;
    bool editableText;
    long msaaRole;
    long msaaStates;
    const wchar_t* action;  // with one action
  };
  // With all three set no state shows. Without enabled the object is unavailable, without visible
  // it is invisible, and visible but not showing means off the screen; an invisible object is not
  // reported as off the screen too.
  constexpr std::uint32_t kOn = kAccEnabled | kAccVisible | kAccShowing;
  const Case cases[] = {
      {AccessibleRole::Frame, kOn, false, ROLE_SYSTEM_CLIENT, 0, L"Press"},
      {AccessibleRole::Text, kOn | kAccFocusable | kAccFocused, true, ROLE_SYSTEM_TEXT,
       STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED, L"Press"},
      // A text that cannot be typed into is read-only.
      {AccessibleRole::Text, kOn, false, ROLE_SYSTEM_TEXT, STATE_SYSTEM_READONLY, L"Press"},
      {AccessibleRole::ComboBox, kOn | kAccExpandable | kAccHasPopup, true, ROLE_SYSTEM_COMBOBOX,
       STATE_SYSTEM_COLLAPSED | STATE_SYSTEM_HASPOPUP, L"Open"},
      {AccessibleRole::ComboBox, kOn | kAccExpandable | kAccExpanded, true, ROLE_SYSTEM_COMBOBOX, STATE_SYSTEM_EXPANDED,
       L"Close"},
      {AccessibleRole::CheckBox, kOn | kAccCheckable, false, ROLE_SYSTEM_CHECKBUTTON, 0, L"Check"},
      {AccessibleRole::CheckBox, kOn | kAccCheckable | kAccChecked, false, ROLE_SYSTEM_CHECKBUTTON,
       STATE_SYSTEM_CHECKED, L"Uncheck"},
      {AccessibleRole::RadioButton, kOn | kAccChecked, false, ROLE_SYSTEM_RADIOBUTTON, STATE_SYSTEM_CHECKED, L"Check"},
      {AccessibleRole::Link, kOn, false, ROLE_SYSTEM_LINK, STATE_SYSTEM_LINKED, L"Jump"},
      {AccessibleRole::MenuItem, kOn | kAccSelectable | kAccSelected, false, ROLE_SYSTEM_MENUITEM,
       STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_SELECTED, L"Execute"},
      // Disabled; hidden; in its window but off the screen (a closed list's item).
      {AccessibleRole::PushButton, kAccVisible | kAccShowing, false, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_UNAVAILABLE,
       L"Press"},
      {AccessibleRole::Label, kAccEnabled, false, ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_INVISIBLE, L"Press"},
      {AccessibleRole::ListItem, kAccEnabled | kAccVisible | kAccSelectable, false, ROLE_SYSTEM_LISTITEM,
       STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_SELECTABLE, L"Select"},
      {AccessibleRole::ToolTip, kOn, false, ROLE_SYSTEM_TOOLTIP, 0, L"Press"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "role " << static_cast<int>(c.role) << " states " << c.states);
    AccessibleInfo info;
    info.role = c.role;
    info.states = c.states;
    // Read-only follows from a text that is not editable, so only these two roles get a text. For
    // the other rows `editableText` has no effect.
    if (c.role == AccessibleRole::Text || c.role == AccessibleRole::ComboBox) {
      info.text = AccessibleText{.utf8 = "x", .editable = c.editableText};
    }
    EXPECT_EQ(msaa::RoleOf(info), c.msaaRole);
    EXPECT_EQ(msaa::StatesOf(info), c.msaaStates);
    // An object without actions has no default action, whatever its role. Once it has one, the
    // word comes from role and state and not from the action's own name: "click" on a checked box
    // reads "Uncheck".
    EXPECT_EQ(msaa::DefaultActionOf(info), nullptr);
    info.actions = {"click"};
    EXPECT_STREQ(msaa::DefaultActionOf(info), c.action);
  }
}

TEST_F(MsaaServiceTest, ChildIdsNameChildrenByPlaceAndDescendantsByNegativeId) {
  IAccessible* client = Client();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(Name(client), "Frame");
  // Direct children only: the two radio buttons belong to the group and are not counted.
  LONG count = 0;
  EXPECT_EQ(client->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  struct Case {
    LONG child;
    std::string name;
  };
  const Case cases[] = {
      {CHILDID_SELF, "Frame"},
      {1, "Box"},
      {2, "Group"},
      {3, "Number"},
      // Below a child: by id, as events name them.
      {-5, "One"},
      {-6, "Two"},
      // Past the children, an unknown id, the window object itself by id, an id of another tree.
      {4, "error 2147942487"},
      {-99, "error 2147942487"},
      {-2, "error 2147942487"},
      {-1, "error 2147942487"},
  };
  for (const Case& c : cases) EXPECT_EQ(Name(client, c.child), c.name) << c.child;
  // What is not a number names nothing.
  VARIANT text;
  // The type alone must lead to the refusal, so the string is left null and there is nothing to
  // free.
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = nullptr;
  BSTR out = nullptr;
  EXPECT_EQ(client->get_accName(text, &out), E_INVALIDARG);

  // Children are objects of their own, each with its parent.
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(client->get_accChild(Child(2), &dispatch), S_OK);
  // The bare pointer is wrapped only so that Object can take over its reference.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = dispatch;
  IAccessible* group = Object(v);
  ASSERT_NE(group, nullptr);
  // Places count within the object asked: 2 is "Two" here, while 2 on the client object was
  // "Group".
  EXPECT_EQ(Name(group, 2), "Two");
  IDispatch* parent = nullptr;
  ASSERT_EQ(group->get_accParent(&parent), S_OK);
  v.pdispVal = parent;
  IAccessible* up = Object(v);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(Name(up), "Frame");
  up->Release();
  // The client object's parent is the system's object of the window.
  parent = nullptr;
  // The frame's parent in the tree is the application, yet a client must get an object here, so
  // that it can climb from the window's content to the window itself.
  EXPECT_EQ(client->get_accParent(&parent), S_OK);
  ASSERT_NE(parent, nullptr);
  parent->Release();
  group->Release();
  client->Release();
}

TEST_F(MsaaServiceTest, PlacesFocusAndNeighbours) {
  IAccessible* client = Client();
  ASSERT_NE(client, nullptr);
  LONG x = 0, y = 0, w = 0, h = 0;
  EXPECT_EQ(client->accLocation(&x, &y, &w, &h, Child(-5)), S_OK);
  // The tree holds edges, MSAA wants a corner and a size: 120, 160, 200, 180 becomes 120, 160 with
  // width 200 - 120 = 80 and height 180 - 160 = 20.
  EXPECT_EQ((std::vector<LONG>{x, y, w, h}), (std::vector<LONG>{120, 160, 80, 20}));

  struct Hit {
    LONG x, y;
    std::string name;  // empty: outside
  };
  // The deepest object wins: 150, 200 lies in the frame, the group and "Two". 290, 240 is in the
  // group but past its buttons, and 390, 290 is in the frame alone.
  const Hit hits[] = {{150, 120, "Box"}, {150, 200, "Two"}, {290, 240, "Group"}, {390, 290, "Frame"}, {50, 50, ""}};
  for (const Hit& hit : hits) {
    VARIANT at;
    VariantInit(&at);
    const HRESULT r = client->accHitTest(hit.x, hit.y, &at);
    if (hit.name.empty()) {
      EXPECT_EQ(r, S_FALSE);
      EXPECT_EQ(at.vt, VT_EMPTY);
    } else if (hit.name == "Frame") {
      // A hit on the asked object itself comes back as a number, not as an object, so there is no
      // reference to release.
      EXPECT_EQ(at.vt, VT_I4);
      EXPECT_EQ(at.lVal, CHILDID_SELF);
    } else {
      IAccessible* object = Object(at);
      ASSERT_NE(object, nullptr) << hit.name;
      EXPECT_EQ(Name(object), hit.name);
      object->Release();
    }
  }

  VARIANT focus;
  VariantInit(&focus);
  ASSERT_EQ(client->get_accFocus(&focus), S_OK);
  IAccessible* focused = Object(focus);
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(Name(focused), "Box");
  focused->Release();

  struct Step {
    LONG direction;
    LONG from;
    std::string to;  // empty: none
  };
  // A positive start is a place among the frame's children, a negative one an id. Id 5 therefore
  // moves among the group's children to "Two", while place 3 is the frame's last child and has no
  // next.
  const Step steps[] = {
      {NAVDIR_FIRSTCHILD, CHILDID_SELF, "Box"},
      {NAVDIR_LASTCHILD, CHILDID_SELF, "Number"},
      {NAVDIR_NEXT, 1, "Group"},
      {NAVDIR_PREVIOUS, 1, ""},
      {NAVDIR_NEXT, -5, "Two"},
      {NAVDIR_NEXT, 3, ""},
  };
  for (const Step& s : steps) {
    VARIANT end;
    VariantInit(&end);
    const HRESULT r = client->accNavigate(s.direction, Child(s.from), &end);
    if (s.to.empty()) {
      EXPECT_EQ(r, S_FALSE) << s.direction << " from " << s.from;
      continue;
    }
    IAccessible* object = Object(end);
    ASSERT_NE(object, nullptr) << s.direction << " from " << s.from;
    EXPECT_EQ(Name(object), s.to);
    object->Release();
  }
  client->Release();
}

TEST_F(MsaaServiceTest, RequestsReachTheTreeAndWakeTheLoop) {
  IAccessible* client = Client();
  ASSERT_NE(client, nullptr);
  // Five seconds ahead. The check below allows the wait to last until `later` minus four seconds,
  // that is about one second from here, which leaves room for a slow machine but not for a wait
  // that runs to its deadline.
  const std::int64_t later = backend.NowMicroseconds() + 5'000'000;
  Event event;

  BSTR text = SysAllocString(L"Мир");
  EXPECT_EQ(client->put_accValue(Child(1), text), S_OK);
  SysFreeString(text);
  // The program is let repaint at once: the wait ends long before its deadline.
  EXPECT_FALSE(backend.WaitEvent(event, later));
  EXPECT_LT(backend.NowMicroseconds(), later - 4'000'000);

  // A blank before the number is accepted, text after it is not. The refused value must not reach
  // the tree either, which the list of requests shows.
  text = SysAllocString(L" 42");
  EXPECT_EQ(client->put_accValue(Child(3), text), S_OK);
  SysFreeString(text);
  text = SysAllocString(L"42 Bd");
  EXPECT_EQ(client->put_accValue(Child(3), text), E_INVALIDARG);
  SysFreeString(text);
  // The group has neither text nor value to set, and object 5 below has no action to do: both
  // answer that the member is not there.
  EXPECT_EQ(client->put_accValue(Child(2), nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(client->accDoDefaultAction(Child(1)), S_OK);
  EXPECT_EQ(client->accDoDefaultAction(Child(-5)), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(client->accSelect(SELFLAG_TAKEFOCUS, Child(3)), S_OK);
  // Places have become tree ids, 1 to 3 and 3 to 7, and the default action is index 0. The
  // comparison is exact, so the refused calls are shown to have left no request.
  EXPECT_EQ(tree.requests, (std::vector<std::string>{"text 3 Мир", "value 7 42", "action 3 0", "focus 7"}));

  // A number without a text reads as its number.
  BSTR value = nullptr;
  // Still 12 after the request for 42, as the fake tree only notes requests.
  EXPECT_EQ(client->get_accValue(Child(3), &value), S_OK);
  EXPECT_EQ(Take(value), "12");
  EXPECT_EQ(client->get_accValue(Child(2), &value), DISP_E_MEMBERNOTFOUND);
  client->Release();
}

TEST_F(MsaaServiceTest, ObjectsOfGoneControlsSaySoAndNeverCrash) {
  IAccessible* client = Client();
  ASSERT_NE(client, nullptr);
  IDispatch* dispatch = nullptr;
  // Taken while the group still exists, to be held past its end.
  ASSERT_EQ(client->get_accChild(Child(2), &dispatch), S_OK);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = dispatch;
  IAccessible* group = Object(v);
  ASSERT_NE(group, nullptr);

  // The group's control is freed: its object is disconnected, and the window no longer has it.
  tree.objects.erase(4);
  // Erasing the entry does not take it out of the parent's list, so that is done by hand. Objects
  // 5 and 6 stay in the map with a parent that is gone: the tree can still describe 5, but the
  // client object must refuse it, as it no longer hangs below the frame.
  tree.objects[2].children = {3, 7};
  EXPECT_EQ(Name(group), "error " + std::to_string(static_cast<unsigned long>(CO_E_OBJNOTCONNECTED)));
  LONG count = 0;
  EXPECT_EQ(group->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(group->accDoDefaultAction(Child(CHILDID_SELF)), CO_E_OBJNOTCONNECTED);
  VARIANT at;
  VariantInit(&at);
  EXPECT_EQ(group->accHitTest(150, 200, &at), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(Name(client, -5), "error 2147942487");

  // The program's tree goes: what clients hold still answers.
  backend.Accessibility().SetTree(nullptr);
  EXPECT_EQ(Name(client), "error " + std::to_string(static_cast<unsigned long>(CO_E_OBJNOTCONNECTED)));
  EXPECT_TRUE(tree.requests.empty());
  // Released after the tree is detached: the objects live as long as their clients hold them, not
  // as long as the tree.
  group->Release();
  client->Release();
}

TEST_F(MsaaServiceTest, ProgramEventsBecomeWinEventsOfTheirWindow) {
  const WindowId menu = backend.CreateWindow(WindowKind::Popup);
  // The menu hangs from the application and has a window of its own, so its events must name that
  // window and not the main one.
  tree.Add(8, AccessibleRole::PopupMenu, "", 1, {0, 0, 50, 50});
  tree.objects[8].window = menu;
  tree.Add(9, AccessibleRole::MenuItem, "Item", 8, {0, 0, 50, 20});
  tree.Add(10, AccessibleRole::Text, "Result", 2, {0, 0, 1, 1});
  tree.objects[10].text = AccessibleText{.utf8 = "9615.4"};
  tree.objects[10].live = "polite";
  // Limited to this process, but it still hears the system's own events for the windows; these are
  // sorted out below.
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Hear, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  ASSERT_TRUE(backend.Accessibility().Listening());
  g_heard.clear();

  using Kind = AccessibleEvent::Kind;
  AccessibilityService& service = backend.Accessibility();
  service.Notify({.kind = Kind::Focus, .id = 3});
  service.Notify({.kind = Kind::StateChanged, .id = 5, .state = kAccChecked, .on = true});
  // No MSAA state: nothing.
  service.Notify({.kind = Kind::StateChanged, .id = 5, .state = kAccCheckable, .on = true});
  service.Notify({.kind = Kind::ValueChanged, .id = 7});
  // The result's text replaced: one value change, and the live region's.
  service.Notify({.kind = Kind::TextRemoved, .id = 10, .text = "19230.7"});
  service.Notify({.kind = Kind::TextInserted, .id = 10, .text = "9615.4"});
  service.Notify({.kind = Kind::WindowShown, .id = 8});
  service.Notify({.kind = Kind::Focus, .id = 9});
  // The menu is closed: the tree no longer knows it, its end is still told.
  tree.objects.erase(9);
  tree.objects.erase(8);
  // The tree can no longer say which window 8 had, so the service has to remember it from
  // WindowShown. After this the id is forgotten, and the same call below must give nothing.
  service.Notify({.kind = Kind::WindowHidden, .id = 8});
  // Gone or unknown: nothing.
  service.Notify({.kind = Kind::Focus, .id = 9});
  service.Notify({.kind = Kind::WindowHidden, .id = 8});
  // Out-of-context events arrive as messages. They have to be taken before the hook is removed, or
  // they would be lost.
  Drain();
  UnhookWinEvent(hook);

  const HWND main = backend.HandleOf(window);
  const HWND popup = backend.HandleOf(menu);
  std::vector<std::string> heard;
  for (const Heard& h : g_heard) {
    // The system's own events are of the windows (OBJID_WINDOW), the program's of client objects.
    if ((h.window != main && h.window != popup) || h.object != OBJID_CLIENT) continue;
    // The focus on object 3 reads "main 32773 -3": the window, the event number and the negated
    // id.
    heard.push_back(std::string(h.window == main ? "main " : "menu ") + std::to_string(h.event) + " " +
                    std::to_string(h.child));
  }
  // Eleven calls give eight events, in the order of the calls. An object that has a window itself,
  // as the menu has, is child 0 of it; the others are named by negated id.
  const std::vector<std::string> expected = {
      "main " + std::to_string(EVENT_OBJECT_FOCUS) + " -3",
      "main " + std::to_string(EVENT_OBJECT_STATECHANGE) + " -5",
      "main " + std::to_string(EVENT_OBJECT_VALUECHANGE) + " -7",
      "main " + std::to_string(EVENT_OBJECT_VALUECHANGE) + " -10",
      "main " + std::to_string(EVENT_OBJECT_LIVEREGIONCHANGED) + " -10",
      "menu " + std::to_string(EVENT_SYSTEM_MENUPOPUPSTART) + " 0",
      "menu " + std::to_string(EVENT_OBJECT_FOCUS) + " -9",
      "menu " + std::to_string(EVENT_SYSTEM_MENUPOPUPEND) + " 0",
  };
  EXPECT_EQ(heard, expected);
  backend.DestroyWindow(menu);
}

}  // namespace
}  // namespace platform::win32
