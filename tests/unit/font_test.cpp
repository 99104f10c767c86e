// Fonts and colours: values, layout properties, change events and the face behind a font.
#include "vcl/graphics/font.h"

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"

namespace vcl {
namespace {

TLayoutValue Ident(const char* name) {
  TLayoutValue v;
  v.kind = TLayoutValue::Kind::Ident;
  v.text = name;
  return v;
}

TLayoutValue Integer(std::int64_t n) {
  TLayoutValue v;
  v.integer = n;
  return v;
}

TEST(ColorTest, SystemColoursResolveToTheClassicPalette) {
  struct Case {
    TColor color;
    std::uint32_t rgb;
  };
  const Case cases[] = {
      {clWindow, 0xFFFFFF},
      {clWindowText, 0x000000},
      {clBtnFace, 0xC8D0D4},
      {clBtnShadow, 0x808080},
      {clBtnHighlight, 0xFFFFFF},
      {cl3DDkShadow, 0x404040},
      {cl3DLight, 0xC8D0D4},
      {clHighlight, 0x6A240A},
      {clHighlightText, 0xFFFFFF},
      {clGrayText, 0x808080},
      {clMenu, 0xC8D0D4},
      {clInfoBk, 0xE1FFFF},
      {clInfoText, 0x000000},
      {clGreen, 0x008000},
      {clSilver, 0xC0C0C0},
      {clRed, 0x0000FF},
      {clNone, 0xFFFFFF},
      {clDefault, 0x000000},
      {static_cast<TColor>(0xFF0000FF), 0},  // an index beyond the palette
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << static_cast<std::uint32_t>(c.color);
  }
  EXPECT_EQ(RedOf(0x123456), 0x56);
  EXPECT_EQ(GreenOf(0x123456), 0x34);
  EXPECT_EQ(BlueOf(0x123456), 0x12);
}

TEST(ColorTest, LayoutValuesAreNumbersOrNames) {
  struct Case {
    TLayoutValue value;
    bool ok;
    TColor expected;
  };
  const Case cases[] = {
      {Ident("clGray"), true, clGray},          {Ident("clWindowText"), true, clWindowText},
      {Ident("clBtnFace"), true, clBtnFace},    {Ident("clNone"), true, clNone},
      {Integer(0x008000), true, clGreen},       {Integer(-16777201), true, clBtnFace},  // written signed
      {Integer(0xFF00000F), true, clBtnFace},                                           // written as hex
      {Integer(0x100000000LL), false, clBlack}, {Ident("clPink"), false, clBlack},
      {Ident("clgray"), false, clBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.text + std::to_string(c.value.integer));
    TColor out = clBlack;
    EXPECT_EQ(FromLayout(c.value, out), c.ok);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(FontTest, SizeAndHeightAt96Dpi) {
  struct Case {
    int points, height;
  };
  for (Case c : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{14, -19}}) {
    TFont f;
    f.SetSize(c.points);
    EXPECT_EQ(f.Height(), c.height) << c.points;
    EXPECT_EQ(f.Size(), c.points) << c.points;
  }
  TFont f;
  EXPECT_EQ(f.Name(), "MS Sans Serif");
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Color(), clWindowText);
  EXPECT_TRUE(f.Style().Empty());
  EXPECT_EQ(f.Charset(), DEFAULT_CHARSET);
}

TEST(FontTest, ChangeEventOnlyForRealChanges) {
  TFont f;
  int changes = 0;
  f.OnChange = [&] { ++changes; };
  f.SetHeight(-11);
  f.SetName("MS Sans Serif");
  f.SetColor(clWindowText);
  f.SetSize(8);
  EXPECT_EQ(changes, 0);
  f.SetHeight(-13);
  f.SetColor(clRed);
  f.SetStyle({TFontStyle::fsBold});
  f.SetCharset(RUSSIAN_CHARSET);
  f.SetName("Arial");
  EXPECT_EQ(changes, 5);

  TFont other;
  changes = 0;
  ASSERT_TRUE(f.Assign(other));
  EXPECT_EQ(changes, 1) << "one event for the whole copy";
  EXPECT_EQ(f.Name(), other.Name());
  EXPECT_EQ(f.Height(), other.Height());
  EXPECT_EQ(f.Color(), other.Color());
  EXPECT_EQ(f.Style(), other.Style());
  EXPECT_EQ(f.Charset(), other.Charset());
  ASSERT_TRUE(f.Assign(other));
  EXPECT_EQ(changes, 1) << "copying equal values changes nothing";
}

TEST(FontTest, LayoutSetsEveryPublishedProperty) {
  TFont f;
  const TClassInfo& cls = TFont::StaticClass();
  auto set = [&](const char* name, const TLayoutValue& v) {
    const TPropInfo* p = cls.FindProperty(name);
    return p != nullptr && p->set(f, v);
  };
  TLayoutValue name;
  name.kind = TLayoutValue::Kind::String;
  name.text = "Tahoma";
  TLayoutValue style;
  style.kind = TLayoutValue::Kind::Set;
  style.items = {"fsBold", "fsItalic"};

  EXPECT_TRUE(set("Name", name));
  EXPECT_TRUE(set("Height", Integer(-13)));
  EXPECT_TRUE(set("Color", Ident("clGray")));
  EXPECT_TRUE(set("Style", style));
  EXPECT_TRUE(set("Charset", Ident("RUSSIAN_CHARSET")));
  EXPECT_EQ(f.Name(), "Tahoma");
  EXPECT_EQ(f.Height(), -13);
  EXPECT_EQ(f.Color(), clGray);
  EXPECT_EQ(f.Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
  EXPECT_EQ(f.Charset(), RUSSIAN_CHARSET);
  EXPECT_TRUE(set("Charset", Ident("DEFAULT_CHARSET")));
  EXPECT_EQ(f.Charset(), DEFAULT_CHARSET);
  EXPECT_TRUE(set("Charset", Integer(204)));
  EXPECT_EQ(f.Charset(), 204);
  EXPECT_TRUE(set("Size", Integer(10)));
  EXPECT_EQ(f.Height(), -13);

  EXPECT_FALSE(set("Charset", Integer(300)));
  EXPECT_FALSE(set("Charset", Ident("KLINGON_CHARSET")));
  EXPECT_FALSE(set("Color", Ident("clPink")));
  style.items = {"fsBold", "fsShadow"};
  EXPECT_FALSE(set("Style", style));
  EXPECT_EQ(f.Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic})) << "unchanged by a refusal";
}

TEST(FontTest, HandleFollowsTheInstalledBackend) {
  TFont f;
  platform::headless::Install();
  const platform::FontId first = f.Handle();
  EXPECT_EQ(f.Handle(), first);
  platform::Uninstall();

  // A new backend hands out its own ids; open a few others first so they cannot match by luck.
  platform::headless::Install();
  platform::FontService& fonts = platform::Current().Fonts();
  fonts.Open({"Some Other Face", 30});
  fonts.Open({"Yet Another", 7, true});
  EXPECT_EQ(f.Handle(), fonts.Open({"MS Sans Serif", 11}));

  f.SetStyle({TFontStyle::fsBold});
  EXPECT_EQ(f.Handle(), fonts.Open({"MS Sans Serif", 11, true}));
  platform::Uninstall();
}

TEST(FontTest, PositiveHeightIsTheCellHeight) {
  platform::headless::Install();
  TFont character;
  character.SetHeight(-20);
  TFont cell;
  cell.SetHeight(20);
  EXPECT_NEAR(cell.Metrics().height, 20, 1);
  EXPECT_LT(cell.Metrics().height, character.Metrics().height);
  platform::Uninstall();
}

}  // namespace
}  // namespace vcl
