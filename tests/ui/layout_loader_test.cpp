#include "vcl/layout_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "vcl/codepage.h"
#include "vcl/form.h"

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
  void SetValue(int v) {
    if (v == value_) return;
    value_ = v;
    ownerLoadingAtSet = Owner() && Owner()->IsLoading();
    selfLoadingAtSet = IsLoading();
    if (OnChange) OnChange(this);
  }
  void SetBuddy(TTestGauge* other) { buddy = other; }

  TNotifyEvent OnChange;
  TValueEvent OnValue;
  TTestGauge* buddy = nullptr;
  bool ownerLoadingAtSet = false;
  bool selfLoadingAtSet = false;
  bool ownerLoadingInLoaded = false;
  int loadedCount = 0;

 protected:
  void Loaded() override {
    TGraphicControl::Loaded();
    ++loadedCount;
    ownerLoadingInLoaded = Owner() && Owner()->IsLoading();
    gLoadedOrder.push_back(Name());
  }

 private:
  int value_ = 0;
};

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
  static const TClassInfo info("TTestAbstract", &TCustomControl::StaticClass());
  return info;
}

class TTestForm : public TForm {
  VCL_CLASS_INFO
 public:
  explicit TTestForm(TComponent* owner) : TForm(owner) {}

  TTestPanel* panel = nullptr;
  TTestGauge* gauge = nullptr;
  TTestGauge* inner = nullptr;
  TTestPanel* mistyped = nullptr;  // a layout that puts a gauge here is broken

  void GaugeChange(TObject* Sender) {
    ++changes;
    lastSender = Sender;
  }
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

class LayoutLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::headless::Install();
    RegisterClass(TTestGauge::StaticClass());
    RegisterClass(TTestPanel::StaticClass());
    RegisterClass(AbstractClass());
    gLoadedOrder.clear();
  }
  void TearDown() override { platform::Uninstall(); }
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
  EXPECT_EQ(form.Caption(), "\xD0\xE5\xE6\xE8\xEC\xB1");  // Windows-1251
  EXPECT_EQ(form.Left(), 10);
  EXPECT_TRUE(form.Font()->Style() == (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
  EXPECT_EQ(form.Font()->Color(), clRed);

  ASSERT_EQ(form.ComponentCount(), 3);
  EXPECT_EQ(form.Components(0), form.panel);
  EXPECT_EQ(form.Components(1), form.inner);
  EXPECT_EQ(form.Components(2), form.gauge);
  ASSERT_TRUE(form.panel && form.inner && form.gauge);
  EXPECT_EQ(form.mistyped, nullptr);
  for (int i = 0; i < form.ComponentCount(); ++i) EXPECT_EQ(form.Components(i)->Owner(), &form);

  EXPECT_EQ(form.panel->Parent(), &form);
  EXPECT_EQ(form.inner->Parent(), form.panel);
  EXPECT_EQ(form.gauge->Parent(), &form);
  EXPECT_EQ(form.panel->BoundsRect(), Bounds(5, 6, 100, 50));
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
  EXPECT_EQ(form.gauge->Value(), 5);
  EXPECT_EQ(form.changes, 0);
  EXPECT_EQ(form.creates, 0);
  EXPECT_TRUE(form.gauge->ownerLoadingAtSet);
  EXPECT_TRUE(form.gauge->selfLoadingAtSet);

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
  EXPECT_EQ(form.gauge->buddy, form.inner);
  EXPECT_EQ(form.inner->buddy, form.gauge);
}

TEST_F(LayoutLoader, AcceptsTheNameOfAnAncestorClassForTheRoot) {
  TTestForm form(nullptr);
  LoadLayoutFromText(form, "object Plain: TForm\n  Left = 3\nend\n");
  EXPECT_EQ(form.Left(), 3);
}

struct BrokenLayout {
  const char* what;
  const char* text;
  int line;
  const char* message;
};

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
    gLoadedOrder.clear();
    TTestForm form(nullptr);
    try {
      LoadLayoutFromText(form, c.text);
      ADD_FAILURE() << "loaded without error";
    } catch (const TLayoutError& e) {
      EXPECT_EQ(e.line, c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ControlCount(), 0);
    EXPECT_EQ(form.gauge, nullptr);
    EXPECT_EQ(form.panel, nullptr);
    EXPECT_FALSE(form.IsLoading());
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

}  // namespace
