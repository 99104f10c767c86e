/*
 * Checks how layout text becomes a tree of components, first on small test classes and then on the
 * main window's own layout. The test classes register their properties, events and fields by name,
 * and record what the loader does to them: whether loading was on when a value was set, how often
 * a handler ran, and in what order Loaded() was called through a global list that has to be
 * cleared before each load. Broken layouts must fail with the right line and leave the form empty.
 * For the main window, one test compares the parsed text itself, while the others build the real
 * form and compare its properties.
 */
#include "vcl/layout/layout_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_form.h"
#include "app/program.h"
#include "app/settings.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "runtime/codepage.h"
#include "ui_fixture.h"
#include "vcl/core/resources.h"
#include "vcl/forms/form.h"

namespace {

using namespace vcl;

// Names of components in the order their Loaded() ran.
std::vector<std::string> gLoadedOrder;

using TValueEvent = std::function<void(TObject* Sender, int Value)>;

// Raises OnChange from its setter whenever the value changes, loading or not: only the loader's
// order of work can keep a handler from running while a layout loads.
class TTestGauge : public TGraphicControl {
  VCL_CLASS_INFO
 public:
  explicit TTestGauge(TComponent* owner) : TGraphicControl(owner) {}

  int Value() const { return value_; }
  // Setting the value it already has does nothing. Otherwise the new value is stored before the
  // event, so a handler reads the new one, and both loading flags are noted for the tests.
  void SetValue(int v) {
    if (v == value_) return;
    value_ = v;
    ownerLoadingAtSet = Owner() && Owner()->IsLoading();
    selfLoadingAtSet = IsLoading();
    if (OnChange) OnChange(this);
  }
  // The loader hands over a pointer of this class, so a reference to a component of another class
  // has to be refused before this call.
  void SetBuddy(TTestGauge* other) { buddy = other; }

  TNotifyEvent OnChange;
  // An event with an extra int argument, so that the class has events of two different signatures.
  TValueEvent OnValue;
  TTestGauge* buddy = nullptr;
  bool ownerLoadingAtSet = false;
  bool selfLoadingAtSet = false;
  // Taken inside Loaded(), unlike the two flags above: it tells whether the owner was still
  // loading when this gauge had finished.
  bool ownerLoadingInLoaded = false;
  int loadedCount = 0;

 protected:
  // The base class finishes its own work first. The count shows a second call, and the list shows
  // the place among the other components.
  void Loaded() override {
    TGraphicControl::Loaded();
    ++loadedCount;
    ownerLoadingInLoaded = Owner() && Owner()->IsLoading();
    gLoadedOrder.push_back(Name());
  }

 private:
  int value_ = 0;
};

// The strings are the names a layout uses; the members behind them may be called otherwise.
// Creatable() is what allows a layout to make a gauge. The description is built once, at the first
// call.
const TClassInfo& TTestGauge::StaticClass() {
  static const TClassInfo info = TClassBuilder<TTestGauge>("TTestGauge", &TGraphicControl::StaticClass())
                                     .Property("Value", &TTestGauge::Value, &TTestGauge::SetValue)
                                     .Reference("Buddy", &TTestGauge::SetBuddy)
                                     .Event("OnChange", &TTestGauge::OnChange)
                                     .Event("OnValue", &TTestGauge::OnValue)
                                     .Creatable()
                                     .Build();
  return info;
}

// The container of the tests: it can be the parent of other controls, which a gauge, being a
// graphic control, cannot.
class TTestPanel : public TCustomControl {
  VCL_CLASS_INFO
 public:
  explicit TTestPanel(TComponent* owner) : TCustomControl(owner) {}

 protected:
  void Loaded() override {
    TCustomControl::Loaded();
    gLoadedOrder.push_back(Name());
  }
};

const TClassInfo& TTestPanel::StaticClass() {
  static const TClassInfo info =
      TClassBuilder<TTestPanel>("TTestPanel", &TCustomControl::StaticClass()).Creatable().Build();
  return info;
}

// Registered by name, but a layout may not create it.
const TClassInfo& AbstractClass() {
  // Made without Creatable(), so the name is found but an object of this class is refused with
  // "cannot be created" and not with "unknown class".
  static const TClassInfo info("TTestAbstract", &TCustomControl::StaticClass());
  return info;
}

// The root of the test layouts. Its registered fields receive the components of the same name, and
// its registered methods are the handlers a layout may name.
class TTestForm : public TForm {
  VCL_CLASS_INFO
 public:
  explicit TTestForm(TComponent* owner) : TForm(owner) {}

  // These stay null until a layout has an object of that name. They only point at the components,
  // which the form owns.
  TTestPanel* panel = nullptr;
  TTestGauge* gauge = nullptr;
  TTestGauge* inner = nullptr;
  TTestPanel* mistyped = nullptr;  // a layout that puts a gauge here is broken

  void GaugeChange(TObject* Sender) {
    ++changes;
    lastSender = Sender;
  }
  // Fits the event with the int argument and not a plain notify event. A broken layout connects it
  // to OnChange to show that the signature is checked.
  void GaugeValue(TObject*, int) {}
  void FormCreate(TObject*) { ++creates; }

  int changes = 0;
  int creates = 0;
  TObject* lastSender = nullptr;

 protected:
  void Loaded() override {
    TForm::Loaded();
    gLoadedOrder.push_back(Name());
  }
};

// Not Creatable, because the tests construct the form themselves and load a layout into it.
const TClassInfo& TTestForm::StaticClass() {
  static const TClassInfo info = TClassBuilder<TTestForm>("TTestForm", &TForm::StaticClass())
                                     .Field("panel", &TTestForm::panel)
                                     .Field("gauge", &TTestForm::gauge)
                                     .Field("inner", &TTestForm::inner)
                                     .Field("mistyped", &TTestForm::mistyped)
                                     .Method("GaugeChange", &TTestForm::GaugeChange)
                                     .Method("GaugeValue", &TTestForm::GaugeValue)
                                     .Method("FormCreate", &TTestForm::FormCreate)
                                     .Build();
  return info;
}

class LayoutLoader : public uitest::DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    // The loader finds the classes of nested objects by name, so they are registered before any
    // layout is read. TTestForm is left out, as the layout only has to name the class of a form
    // that exists already.
    RegisterClass(TTestGauge::StaticClass());
    RegisterClass(TTestPanel::StaticClass());
    RegisterClass(AbstractClass());
    // The list is global and would otherwise carry over names from an earlier test in the same
    // process.
    gLoadedOrder.clear();
  }
};

TEST_F(LayoutLoader, SetsValuesCreatesOwnedNestedChildrenAndFillsFields) {
  TTestForm form(nullptr);
  LoadLayoutFromText(form,
                     "object TestForm1: TTestForm\n"
                     "  Caption = 'Режим'#177\n"
                     "  Left = 10\n"
                     "  Font.Style = [fsBold, fsItalic]\n"
                     "  Font.Color = clRed\n"
                     "  object panel: TTestPanel\n"
                     "    Left = 5\n"
                     "    Top = 6\n"
                     "    Width = 100\n"
                     "    Height = 50\n"
                     "    Hint = 'a'#13#10'b'\n"
                     "    object inner: TTestGauge\n"
                     "      Value = 7\n"
                     "      Tag = 3\n"
                     "    end\n"
                     "  end\n"
                     "  object gauge: TTestGauge\n"
                     "    Cursor = crHandPoint\n"
                     "  end\n"
                     "end\n");

  EXPECT_EQ(form.Name(), "TestForm1");
  // The quoted part is converted from UTF-8 to one byte a letter, D0 E5 E6 E8 EC, while #177 goes
  // in as the byte it names: 177 is B1 in hexadecimal.
  EXPECT_EQ(form.Caption(), "\xD0\xE5\xE6\xE8\xEC\xB1");  // Windows-1251
  EXPECT_EQ(form.Left(), 10);
  EXPECT_TRUE(form.Font()->Style() == (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
  EXPECT_EQ(form.Font()->Color(), clRed);

  // Components are listed in the order their objects open in the text, so the nested inner comes
  // before gauge. The form itself is not counted.
  ASSERT_EQ(form.ComponentCount(), 3);
  EXPECT_EQ(form.Components(0), form.panel);
  EXPECT_EQ(form.Components(1), form.inner);
  EXPECT_EQ(form.Components(2), form.gauge);
  ASSERT_TRUE(form.panel && form.inner && form.gauge);
  // The layout has no object of this name, so the field stays null.
  EXPECT_EQ(form.mistyped, nullptr);
  // Owner and parent are two different things: the form owns inner although it sits on the panel,
  // as the parent checks below show.
  for (int i = 0; i < form.ComponentCount(); ++i) EXPECT_EQ(form.Components(i)->Owner(), &form);

  EXPECT_EQ(form.panel->Parent(), &form);
  EXPECT_EQ(form.inner->Parent(), form.panel);
  EXPECT_EQ(form.gauge->Parent(), &form);
  EXPECT_EQ(form.panel->BoundsRect(), Bounds(5, 6, 100, 50));
  // The codes 13 and 10 between the quoted pieces join them into one string with a line break.
  EXPECT_EQ(form.panel->Hint(), "a\r\nb");
  EXPECT_EQ(form.inner->Value(), 7);
  EXPECT_EQ(form.inner->Tag(), 3);
  EXPECT_EQ(form.gauge->Cursor(), crHandPoint);
  EXPECT_FALSE(form.IsLoading());
  EXPECT_FALSE(form.inner->IsLoading());
}

TEST_F(LayoutLoader, NoHandlerRunsWhileLoadingAndHandlersWorkAfterwards) {
  TTestForm form(nullptr);
  LoadLayoutFromText(form,
                     "object TestForm1: TTestForm\n"
                     "  OnCreate = FormCreate\n"
                     "  object gauge: TTestGauge\n"
                     "    OnChange = GaugeChange\n"
                     "    Value = 4\n"
                     "    Value = 5\n"
                     "  end\n"
                     "end\n");
  ASSERT_NE(form.gauge, nullptr);
  // The value went from 0 to 4 to 5, so the setter ran its event code twice. OnChange stands first
  // in the text, yet no change was counted: the loader connects handlers only after the values are
  // set.
  EXPECT_EQ(form.gauge->Value(), 5);
  EXPECT_EQ(form.changes, 0);
  // Loading connects OnCreate but does not raise it; that is left to AfterConstruction, which the
  // end of this test calls.
  EXPECT_EQ(form.creates, 0);
  // Both flags were taken in the setter, so they show that form and gauge were already in the
  // loading state when the value arrived.
  EXPECT_TRUE(form.gauge->ownerLoadingAtSet);
  EXPECT_TRUE(form.gauge->selfLoadingAtSet);

  // After loading the same setter reaches the handler, which proves that the zero above did not
  // come from a missing connection.
  form.gauge->SetValue(6);
  EXPECT_EQ(form.changes, 1);
  EXPECT_EQ(form.lastSender, form.gauge);
  ASSERT_TRUE(form.OnCreate);
  form.AfterConstruction();
  EXPECT_EQ(form.creates, 1);
}

TEST_F(LayoutLoader, LoadedRunsOnceForEachComponentChildrenFirstAndTheRootLast) {
  TTestForm form(nullptr);
  LoadLayoutFromText(form,
                     "object TestForm1: TTestForm\n"
                     "  object panel: TTestPanel\n"
                     "    object inner: TTestGauge\n"
                     "    end\n"
                     "  end\n"
                     "  object gauge: TTestGauge\n"
                     "  end\n"
                     "end\n");
  // A parent finishes only after its children: inner before panel. Siblings follow the text, so
  // gauge comes next, and the form closes the list.
  EXPECT_EQ(gLoadedOrder, (std::vector<std::string>{"inner", "panel", "gauge", "TestForm1"}));
  EXPECT_EQ(form.inner->loadedCount, 1);
  // Controls count as loading while their owner does, so nothing fires from their Loaded().
  EXPECT_TRUE(form.inner->ownerLoadingInLoaded);
}

TEST_F(LayoutLoader, ResolvesReferencesOnceTheWholeTreeIsRead) {
  TTestForm form(nullptr);
  LoadLayoutFromText(form,
                     "object TestForm1: TTestForm\n"
                     "  object gauge: TTestGauge\n"
                     "    Buddy = inner\n"  // named before it exists
                     "  end\n"
                     "  object inner: TTestGauge\n"
                     "    Buddy = GAUGE\n"  // names are found in any letter case
                     "  end\n"
                     "end\n");
  // Here gauge names a component that appears later in the text, so the loader has to keep the
  // name and look it up at the end.
  EXPECT_EQ(form.gauge->buddy, form.inner);
  // The reference is written GAUGE and the component gauge. The two also point at each other, so
  // no order of creation could satisfy both at once.
  EXPECT_EQ(form.inner->buddy, form.gauge);
}

// The form is a TTestForm and the text says TForm, which is accepted because TForm is its base
// class. A name outside its ancestry is among the broken layouts below.
TEST_F(LayoutLoader, AcceptsTheNameOfAnAncestorClassForTheRoot) {
  TTestForm form(nullptr);
  LoadLayoutFromText(form, "object Plain: TForm\n  Left = 3\nend\n");
  EXPECT_EQ(form.Left(), 3);
}

// A layout with one mistake, and the error it must give. The description in what is only for the
// trace of a failing case.
struct BrokenLayout {
  const char* what;
  const char* text;
  int line;
  // Only a part of the error text is required, so the loader may put more around it.
  const char* message;
};

// Several texts hold sound objects before the faulty line, so the loader has already created
// components by the time it fails and has to take them back. The number out of range, 9999999999,
// is above the largest 32-bit int, 2147483647.
const BrokenLayout kBrokenLayouts[] = {
    {"unknown handler", "object F: TTestForm\n object gauge: TTestGauge\n  OnChange = NoSuchHandler\n end\nend", 3,
     "unknown handler 'NoSuchHandler' for OnChange"},
    {"handler of another signature",
     "object F: TTestForm\n object gauge: TTestGauge\n  Value = 1\n  OnChange = GaugeValue\n end\nend", 4,
     "handler 'GaugeValue' does not fit OnChange"},
    {"handler written as a string", "object F: TTestForm\n OnCreate = 'FormCreate'\nend", 2,
     "invalid value for OnCreate"},
    {"unknown property", "object F: TTestForm\n object gauge: TTestGauge\n  Colour = clRed\n end\nend", 3,
     "unknown property 'Colour' of TTestGauge"},
    {"unknown sub-property", "object F: TTestForm\n\n Font.Colour = clRed\nend", 3, "unknown property 'Font.Colour'"},
    {"sub-property of a plain value", "object F: TTestForm\n Left.X = 1\nend", 2, "'Left' has no sub-properties"},
    {"an object property given a value", "object F: TTestForm\n Font = 1\nend", 2, "invalid value for Font"},
    {"text for a number", "object F: TTestForm\n Left = 'abc'\nend", 2, "invalid value for Left"},
    {"number beyond the property's range", "object F: TTestForm\n Left = 9999999999\nend", 2, "invalid value for Left"},
    {"unknown enumeration value", "object F: TTestForm\n Cursor = crNoSuchCursor\nend", 2, "invalid value for Cursor"},
    {"unknown set member", "object F: TTestForm\n Font.Style = [fsBold, fsWide]\nend", 2,
     "invalid value for Font.Style"},
    {"unknown class", "object F: TTestForm\n object gauge: TTestGauge\n end\n object x: TNoSuchClass\n end\nend", 4,
     "unknown class 'TNoSuchClass'"},
    {"class that layouts may not create", "object F: TTestForm\n object x: TTestAbstract\n end\nend", 2,
     "cannot be created"},
    {"field of another class",
     "object F: TTestForm\n object gauge: TTestGauge\n end\n object mistyped: TTestGauge\n end\nend", 4,
     "field 'mistyped' of TTestForm cannot hold a TTestGauge"},
    {"unknown component reference", "object F: TTestForm\n object gauge: TTestGauge\n  Buddy = nobody\n end\nend", 3,
     "unknown component 'nobody' for Buddy"},
    {"reference to a component of another class",
     "object F: TTestForm\n object panel: TTestPanel\n end\n object gauge: TTestGauge\n  Buddy = panel\n end\nend", 5,
     "'panel' (TTestPanel) does not fit Buddy"},
    {"duplicate name in another letter case",
     "object F: TTestForm\n object gauge: TTestGauge\n end\n object Gauge: TTestGauge\n end\nend", 4,
     "duplicate name 'Gauge'"},
    {"child of an object that holds none",
     "object F: TTestForm\n object gauge: TTestGauge\n  object inner: TTestGauge\n  end\n end\nend", 3,
     "'gauge' (TTestGauge) cannot hold 'inner' (TTestGauge)"},
    {"layout of another class", "object F: TOtherForm\nend", 1, "describes a TOtherForm, not a TTestForm"},
    {"malformed text", "object F: TTestForm\n object panel: TTestPanel\n  Left 1\n end\nend", 3, "expected '='"},
};

TEST_F(LayoutLoader, RejectsBrokenLayoutsNamingTheLineAndLeavesNoComponentsBehind) {
  for (const BrokenLayout& c : kBrokenLayouts) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that names recorded in one cannot be blamed on the next; the form
    // is new for the same reason.
    gLoadedOrder.clear();
    TTestForm form(nullptr);
    try {
      LoadLayoutFromText(form, c.text);
      // Reports the failure without leaving the loop, so the remaining layouts are still tried.
      ADD_FAILURE() << "loaded without error";
    } catch (const TLayoutError& e) {
      EXPECT_EQ(e.line, c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Whatever was created before the error must be gone again, both as owned components and as
    // child controls.
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ControlCount(), 0);
    // A field filled before the error must be null again, or it would point at a component that
    // has been freed.
    EXPECT_EQ(form.gauge, nullptr);
    EXPECT_EQ(form.panel, nullptr);
    // The loading state has to end on the error path too; a form left in it would go on behaving
    // as if its layout were still being read.
    EXPECT_FALSE(form.IsLoading());
    // Loaded() must not run for any component of a rejected layout, not even for those that were
    // read without a mistake.
    EXPECT_TRUE(gLoadedOrder.empty());
    EXPECT_EQ(form.changes, 0);
  }
}

TEST_F(LayoutLoader, AMissingResourceIsALayoutError) {
  TTestForm form(nullptr);
  try {
    form.LoadLayout("no_such.layout");
    ADD_FAILURE() << "loaded without error";
  } catch (const TLayoutError& e) {
    EXPECT_EQ(e.line, 0);
    EXPECT_NE(std::string(e.what()).find("no_such.layout"), std::string::npos);
  }
}

// --- The main window's layout ----------------------------------------------------------------

TLayoutObject MainLayout() {
  // Only parses the resource and builds no form, so the test using it compares what the layout
  // says and not what the controls make of it.
  const auto bytes = FindResource(baudora::kMainFormLayout);
  return ParseLayout(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Walks the objects depth first, a parent before its children. For each it adds "name:class in
// parent" to the tree, and for each event "name.event=handler" to the wiring, for example
// "cls.OnClick=clsClick".
void CollectTree(const TLayoutObject& obj, const std::string& parent, std::vector<std::string>& tree,
                 std::vector<std::string>& wiring) {
  tree.push_back(obj.name + ":" + obj.className + " in " + parent);
  for (const auto& [name, value] : obj.properties) {
    // rfind with start 0 can match only at the very beginning, so this tests for the prefix "On".
    // It goes by the name alone: a property that is no event but begins with these two letters
    // would be listed as well.
    if (name.rfind("On", 0) == 0) wiring.push_back(obj.name + "." + name + "=" + value.text);
  }
  for (const auto& child : obj.children) CollectTree(child, obj.name, tree, wiring);
}

TEST(MainFormLayout, HoldsTheControlTreeInOrderAndTheEventWiring) {
  std::vector<std::string> tree, wiring;
  // The form has no parent, so a dash takes its place in the first entry.
  CollectTree(MainLayout(), "-", tree, wiring);
  // Compared in order, because the order of the objects in the layout is also the order in which
  // the components are created.
  EXPECT_EQ(tree,
            (std::vector<std::string>{"Form1:TForm1 in -",      "image1:TShape in Form1", "cls:TImage in Form1",
                                      "hlp:TImage in Form1",    "Label4:TLabel in Form1", "mode:TRadioGroup in Form1",
                                      "gr1:TGroupBox in Form1", "Shape3:TShape in gr1",   "Label1:TLabel in gr1",
                                      "Label2:TLabel in gr1",   "Label3:TLabel in gr1",   "baud:TEdit in gr1",
                                      "fosc:TSpinEdit in gr1",  "ckdiv:TCheckBox in gr1", "baud1:TComboBox in gr1",
                                      "ubrr:TSpinEdit in gr1",  "pm:TPopupMenu in Form1", "N1:TMenuItem in pm",
                                      "N3:TMenuItem in pm",     "N2:TMenuItem in pm",     "HHint1:THHint in Form1"}));
  // The wiring is sorted on both sides, since the order in which a layout lists its events does
  // not matter here. A missing, extra or changed connection still shows.
  std::sort(wiring.begin(), wiring.end());
  std::vector<std::string> expected = {"Form1.OnCreate=FormCreate",
                                       "Form1.OnCloseQuery=FormCloseQuery",
                                       "image1.OnMouseDown=Image1MouseDown",
                                       "image1.OnMouseMove=Image1MouseMove",
                                       "cls.OnClick=clsClick",
                                       "cls.OnMouseDown=hlpMouseDown",
                                       "cls.OnMouseUp=hlpMouseUp",
                                       "hlp.OnClick=hlpClick",
                                       "hlp.OnMouseDown=hlpMouseDown",
                                       "hlp.OnMouseUp=hlpMouseUp",
                                       "Label4.OnClick=Label4Click",
                                       "Label4.OnMouseDown=Image1MouseDown",
                                       "Label4.OnMouseMove=Image1MouseMove",
                                       "mode.OnClick=modeClick",
                                       "gr1.OnMouseDown=Image1MouseDown",
                                       "gr1.OnMouseMove=Image1MouseMove",
                                       "Label1.OnMouseDown=Image1MouseDown",
                                       "Label1.OnMouseMove=Image1MouseMove",
                                       "Label2.OnMouseDown=Image1MouseDown",
                                       "Label2.OnMouseMove=Image1MouseMove",
                                       "Label3.OnMouseDown=Image1MouseDown",
                                       "Label3.OnMouseMove=Image1MouseMove",
                                       "baud.OnMouseDown=Image1MouseDown",
                                       "baud.OnMouseMove=Image1MouseMove",
                                       "fosc.OnChange=foscChange",
                                       "ckdiv.OnMouseDown=Image1MouseDown",
                                       "ckdiv.OnMouseMove=Image1MouseMove",
                                       "baud1.OnChange=baud1Change",
                                       "ubrr.OnChange=ubrrChange",
                                       "N1.OnClick=hlpClick",
                                       "N2.OnClick=clsClick"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(wiring, expected);
}

// Builds the real main form on a headless desktop. The tests load nothing themselves: the form's
// constructor reads the layout.
class MainFormLayoutLoaded : public uitest::DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    // Must come before the form is constructed, because the loader looks up the classes named in
    // the layout while the constructor runs.
    baudora::RegisterClasses();
    form = std::make_unique<baudora::TForm1>(nullptr);
  }
  void TearDown() override {
    // The form goes first, while the desktop it was made on still exists.
    form.reset();
    DesktopFixture::TearDown();
  }
  std::unique_ptr<baudora::TForm1> form;
};

TEST_F(MainFormLayoutLoaded, SetsTheWindowSettings) {
  const baudora::TForm1& f = *form;
  EXPECT_EQ(f.Caption(), " Baudora");
  EXPECT_EQ(f.BorderStyle(), TFormBorderStyle::bsNone);
  // The client area is exactly as large as image1, which covers it from (0, 0).
  EXPECT_EQ(f.ClientWidth(), 297);
  EXPECT_EQ(f.ClientHeight(), 225);
  EXPECT_TRUE(f.AutoSize());
  EXPECT_EQ(f.Position(), TPosition::poScreenCenter);
  EXPECT_EQ(f.Color(), clGreen);
  EXPECT_TRUE(f.TransparentColor());
  // The same green as the form's colour, so that the bare background is what becomes see-through.
  EXPECT_EQ(f.TransparentColorValue(), clGreen);
  EXPECT_TRUE(f.AlphaBlend());
  EXPECT_EQ(f.AlphaBlendValue(), 25);
  EXPECT_EQ(f.FontRef().Name(), "MS Sans Serif");
  EXPECT_EQ(f.FontRef().Height(), -11);
  EXPECT_EQ(f.FontRef().Color(), clWindowText);
  EXPECT_TRUE(f.FontRef().Style().Empty());
  EXPECT_EQ(f.PopupMenu(), f.pm);
  EXPECT_TRUE(f.ShowHint());
  // Only tells that a handler is connected; the wiring test above checks which one.
  EXPECT_TRUE(f.OnCreate);
  EXPECT_TRUE(f.OnCloseQuery);
  EXPECT_FALSE(f.IsLoading());
}

TEST_F(MainFormLayoutLoaded, PlacesEveryControlAndHidesAllButTheBody) {
  // Bounds are left, top, width and height within the parent. Shape3 therefore lies at 87 in gr1,
  // and as gr1 starts at 16, at 103 in the window.
  struct Place {
    TControl* control;
    TRect bounds;
    bool visible;
  };
  baudora::TForm1& f = *form;
  // Labels size themselves to their captions, so only their positions are fixed.
  const Place places[] = {
      {f.image1, Bounds(0, 0, 297, 225), true}, {f.cls, Bounds(265, 11, 16, 16), false},
      {f.hlp, Bounds(245, 10, 16, 16), false},  {f.mode, Bounds(16, 145, 265, 64), false},
      {f.gr1, Bounds(16, 27, 265, 110), false}, {f.Shape3, Bounds(87, 76, 83, 22), true},
      {f.baud, Bounds(90, 80, 77, 15), true},   {f.fosc, Bounds(175, 53, 80, 22), true},
      {f.ckdiv, Bounds(10, 14, 57, 17), true},  {f.baud1, Bounds(175, 77, 80, 21), true},
      {f.ubrr, Bounds(175, 32, 80, 22), true},
  };
  for (const Place& p : places) {
    ASSERT_NE(p.control, nullptr);
    SCOPED_TRACE(p.control->Name());
    EXPECT_EQ(p.control->BoundsRect(), p.bounds);
    // This is the control's own setting, whatever its parent's is: the controls inside gr1 count
    // as visible although gr1 itself is stored hidden.
    EXPECT_EQ(p.control->Visible(), p.visible);
  }
  const std::pair<TLabel*, TPoint> labels[] = {
      {f.Label4, {16, 12}}, {f.Label1, {10, 36}}, {f.Label2, {10, 58}}, {f.Label3, {10, 80}}};
  for (const auto& [label, at] : labels) {
    ASSERT_NE(label, nullptr);
    // The width and height are left out on purpose, as they depend on the font in use.
    EXPECT_EQ((TPoint{label->Left(), label->Top()}), at) << label->Name();
    EXPECT_TRUE(label->Transparent()) << label->Name();
  }
  EXPECT_FALSE(f.Label4->Visible());
  EXPECT_TRUE(f.Label1->Visible() && f.Label2->Visible() && f.Label3->Visible());

  // Tab order: the result box first inside gr1, which is not the order on screen.
  const std::pair<TWinControl*, int> tabs[] = {{f.mode, 0},  {f.gr1, 1},   {f.baud, 0}, {f.fosc, 1},
                                               {f.ckdiv, 2}, {f.baud1, 3}, {f.ubrr, 4}};
  // The numbers start again at 0 inside each parent: mode and gr1 are counted on the form, and the
  // five inputs within gr1. That is why two controls carry 0 and two carry 1.
  for (const auto& [control, order] : tabs) EXPECT_EQ(control->TabOrder(), order) << control->Name();
  // The list follows the tab order. On screen ubrr stands at the top and baud at the bottom, so
  // sorting by position would give another result.
  EXPECT_EQ(f.gr1->TabList(), (std::vector<TWinControl*>{f.baud, f.fosc, f.ckdiv, f.baud1, f.ubrr}));
}

TEST_F(MainFormLayoutLoaded, CarriesTheTextsHintsAndLooks) {
  baudora::TForm1& f = *form;
  // The literals here are UTF-8 while the controls hold ANSI text, so texts with letters outside
  // ASCII are converted before comparing.
  const auto ansi = [](std::string_view utf8) { return Utf8ToAnsi(utf8); };
  EXPECT_EQ(f.Label4->Caption(), "Baudora");
  EXPECT_EQ(f.Label1->Caption(), ansi("Коэффициент деления UBRR"));
  EXPECT_EQ(f.Label2->Caption(), ansi("Частота кв. резонатора, Гц"));
  EXPECT_EQ(f.Label3->Caption(), ansi("Скорость, Бод"));
  EXPECT_EQ(f.mode->Caption(), ansi(" Режим UART "));
  EXPECT_EQ(f.gr1->Caption(), "");
  EXPECT_EQ(f.ckdiv->Caption(), "CKDIV8");
  // The stored sample goes with the stored inputs, a clock of 4000000 and a UBRR of 12: 4000000 /
  // (16 × 13) = 19230.77, written with one decimal. The text is compared as stored and not
  // calculated here.
  EXPECT_EQ(f.baud->Text(), ansi("19230.7±0.16%"));
  EXPECT_EQ(f.baud1->Text(), "19200");

  // Only seven controls carry hints; the first line of baud's ends in a Latin c.
  std::vector<std::string> hinted;
  // Goes through all components and not a fixed list, so a hint added to any other control makes
  // the test fail. Menus and other components that are no controls are skipped.
  for (int i = 0; i < f.ComponentCount(); ++i) {
    if (auto* c = dynamic_cast<TControl*>(f.Components(i)); c && !c->Hint().empty()) hinted.push_back(c->Name());
  }
  // The names come in the order of creation, which is the order in the layout.
  EXPECT_EQ(hinted, (std::vector<std::string>{"cls", "hlp", "Label4", "mode", "baud", "ckdiv", "baud1"}));
  EXPECT_EQ(f.cls->Hint(), "Exit");
  EXPECT_EQ(f.hlp->Hint(), ansi("О программе"));
  EXPECT_EQ(f.Label4->Hint(), ansi("Перейти на сайт автора..."));
  EXPECT_EQ(f.baud->Hint(),
            ansi("Расчетная скорость, бит/") + "c\r\n" + std::string(35, '-') + "\r\n" + ansi("Отклонение, %"));

  // Fonts: the window's unless the table says otherwise.
  EXPECT_EQ(f.Label4->FontRef().Color(), clBlack);
  // Exactly these two styles: a set with more or fewer members would not be equal.
  EXPECT_TRUE(f.Label4->FontRef().Style() == (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
  // These controls have a grey font of their own, while the four in the second loop below take
  // theirs from the parent.
  for (TControl* c : std::initializer_list<TControl*>{f.Label1, f.Label2, f.Label3, f.mode, f.ckdiv}) {
    EXPECT_EQ(c->FontRef().Color(), clGray) << c->Name();
    EXPECT_TRUE(c->FontRef().Style().Empty()) << c->Name();
  }
  EXPECT_EQ(f.baud->FontRef().Color(), clBlack);
  for (TControl* c : std::initializer_list<TControl*>{f.gr1, f.fosc, f.baud1, f.ubrr}) {
    // The flag is checked as well as the colour, because a font of the same colour set on the
    // control itself would look alike.
    EXPECT_TRUE(c->ParentFont()) << c->Name();
    EXPECT_EQ(c->FontRef().Color(), clWindowText) << c->Name();
  }
  // Colours and styles differ between the controls, but face and height must not. Height -11 is
  // the value of the form's own font.
  for (int i = 0; i < f.ComponentCount(); ++i) {
    if (auto* c = dynamic_cast<TControl*>(f.Components(i))) {
      EXPECT_EQ(c->FontRef().Name(), "MS Sans Serif") << c->Name();
      EXPECT_EQ(c->FontRef().Height(), -11) << c->Name();
    }
    // Label4 is the one component with a tag, 4; the rest keep 0. This runs for components that
    // are no controls too.
    EXPECT_EQ(f.Components(i)->Tag(), f.Components(i) == f.Label4 ? 4 : 0) << f.Components(i)->Name();
  }

  EXPECT_EQ(f.image1->Shape(), TShapeType::stRoundRect);
  EXPECT_EQ(f.image1->Pen()->Color(), clSilver);
  EXPECT_EQ(f.Shape3->Shape(), TShapeType::stRoundRect);
  EXPECT_EQ(f.Shape3->Pen()->Color(), clSilver);
  EXPECT_EQ(f.mode->Color(), clWhite);
  EXPECT_EQ(f.gr1->Color(), clWhite);
  EXPECT_EQ(f.baud->BorderStyle(), TBorderStyle::bsNone);
  EXPECT_EQ(f.cls->Cursor(), crHandPoint);
  EXPECT_EQ(f.hlp->Cursor(), crHelp);
  EXPECT_EQ(f.Label4->Cursor(), crDefault);
  EXPECT_TRUE(f.cls->Transparent() && f.hlp->Transparent());
  // Tells that the picture resources named in the layout were found and read; their pixels are
  // tested with the image control.
  EXPECT_FALSE(f.cls->Picture()->Empty());
  EXPECT_FALSE(f.hlp->Picture()->Empty());
}

TEST_F(MainFormLayoutLoaded, StoresTheValuesOfTheInputs) {
  baudora::TForm1& f = *form;
  // The range is part of what the layout stores, beside the value. Each stored value lies inside
  // its range: 4000000 within 1 to 100000000, and 12 within 1 to 1000000.
  EXPECT_EQ(f.fosc->MinValue(), 1);
  EXPECT_EQ(f.fosc->MaxValue(), 100000000);
  EXPECT_EQ(f.fosc->Value(), 4000000);
  EXPECT_EQ(f.ubrr->MinValue(), 1);
  EXPECT_EQ(f.ubrr->MaxValue(), 1000000);
  EXPECT_EQ(f.ubrr->Value(), 12);
  EXPECT_FALSE(f.ckdiv->Checked());
  // The order matters as much as the texts: ItemIndex 0 below means normal speed because that item
  // comes first.
  EXPECT_EQ(f.mode->Items()->Items(), (std::vector<AnsiString>{Utf8ToAnsi("асинхронный режим, единичная скорость"),
                                                               Utf8ToAnsi("асинхронный режим, двойная скорость")}));
  EXPECT_EQ(f.mode->ItemIndex(), 0);
  EXPECT_EQ(f.mode->Columns(), 1);
  EXPECT_EQ(f.baud1->Items()->Items(),
            (std::vector<AnsiString>{"600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200",
                                     "230400", "256000", "460800", "921600"}));
  EXPECT_EQ(f.baud1->ItemIndex(), -1);  // no entry selected, although the text equals one
  // Fewer than the thirteen entries of the list, so not all of them fit the opened list at once.
  EXPECT_EQ(f.baud1->DropDownCount(), 8);

  ASSERT_NE(f.pm, nullptr);
  TMenuItem* items = f.pm->Items();
  ASSERT_EQ(items->Count(), 3);
  // The separator N3 stands between the two commands, so the order of the items is N1, N3, N2 and
  // not that of their numbers.
  EXPECT_EQ(items->Items(0), f.N1);
  EXPECT_EQ(items->Items(1), f.N3);
  EXPECT_EQ(items->Items(2), f.N2);
  EXPECT_EQ(f.N1->Caption(), Utf8ToAnsi("О программе"));
  EXPECT_TRUE(f.N3->IsLine());
  EXPECT_EQ(f.N2->Caption(), Utf8ToAnsi("Выход"));
  EXPECT_TRUE(f.N1->OnClick && f.N2->OnClick);
  // The separator is only a line, so it has no handler, unlike the two commands around it.
  EXPECT_FALSE(f.N3->OnClick);
  // The check box runs nothing by itself.
  EXPECT_FALSE(f.ckdiv->OnClick);
}

}  // namespace
