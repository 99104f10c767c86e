// LoadIconA: the program's own icons by name, the system's pictures by number, and what gives no
// icon at all.
#include <gtest/gtest.h>

#include <set>

#include "vcl/core/resources.h"
#include "vcl/graphics/bitmap.h"
#include "winapi/icons.h"
#include "winapi/system_icons.h"

namespace {

using namespace winapi;

struct Rgba {
  unsigned a, r, g, b;
};

Rgba PixelOf(const platform::IconImage& image, int x, int y) {
  const std::uint32_t v = image.argb[static_cast<std::size_t>(y) * image.width + x];
  return {v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
}

TEST(IconLoading, SystemPicturesAreSeparateSmoothIconsLoadedOnce) {
  const struct {
    LPCSTR id;
    const char* name;
    // A point on the picture's body, clear of its sign, and the colour it must lean to.
    int x, y;
    bool (*colour)(Rgba);
    const char* themeName;  // the freedesktop icon name that panels look up
  } cases[] = {
      {IDI_ERROR, "error", 24, 6, [](Rgba p) { return p.r > 150 && p.g < 100 && p.b < 100; }, "dialog-error"},
      {IDI_QUESTION, "question", 24, 42, [](Rgba p) { return p.b > 150 && p.r < 100; }, "dialog-question"},
      {IDI_WARNING, "warning", 10, 38, [](Rgba p) { return p.r > 200 && p.g > 150 && p.b < 80; }, "dialog-warning"},
      {IDI_INFORMATION, "information", 24, 42, [](Rgba p) { return p.b > 150 && p.r < 100; }, "dialog-information"},
  };
  std::set<HICON> handles;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HICON icon = LoadIconA(0, c.id);
    ASSERT_NE(icon, 0u);
    EXPECT_EQ(LoadIconA(0, c.id), icon) << "a second load gives the same handle";
    handles.insert(icon);
    const platform::IconImage& image = IconImageOf(icon);
    ASSERT_EQ(image.width, kSystemIconSize);
    ASSERT_EQ(image.height, kSystemIconSize);
    ASSERT_EQ(image.argb.size(), static_cast<std::size_t>(kSystemIconSize * kSystemIconSize));
    EXPECT_EQ(image.themeName, c.themeName);
    EXPECT_EQ(PixelOf(image, 0, 0).a, 0u) << "corners are see-through";
    EXPECT_EQ(PixelOf(image, 47, 0).a, 0u);
    const Rgba body = PixelOf(image, c.x, c.y);
    EXPECT_EQ(body.a, 255u);
    EXPECT_TRUE(c.colour(body)) << body.r << "," << body.g << "," << body.b;
    bool partlyCovered = false;
    for (std::uint32_t v : image.argb) partlyCovered = partlyCovered || ((v >> 24) > 0 && (v >> 24) < 255);
    EXPECT_TRUE(partlyCovered) << "edges are smoothed";
  }
  EXPECT_EQ(handles.size(), 4u);
  EXPECT_NE(IconImageOf(LoadIconA(0, IDI_QUESTION)).argb, IconImageOf(LoadIconA(0, IDI_INFORMATION)).argb)
      << "question and information share a colour, not a sign";
}

TEST(IconLoading, TheProgramsIconsAreFoundByNameInAnyCase) {
  const HICON icon = LoadIconA(HInstance, "MAINICON");
  ASSERT_NE(icon, 0u);
  EXPECT_EQ(LoadIconA(HInstance, "mainicon"), icon);
  vcl::TIcon expected;
  ASSERT_TRUE(expected.LoadFromBytes(vcl::FindResource("mainicon.ico")));
  EXPECT_EQ(IconImageOf(icon).argb, expected.ToIconImage().argb);
}

TEST(IconLoading, WhatDoesNotExistGivesNoIcon) {
  EXPECT_EQ(LoadIconA(HInstance, "pn"), 0u);
  EXPECT_EQ(LoadIconA(HInstance, "pw"), 0u);
  EXPECT_EQ(LoadIconA(HInstance, "pn"), 0u) << "a failed load is not remembered as an icon";
  EXPECT_EQ(LoadIconA(HInstance, "../main_form"), 0u);
  EXPECT_EQ(LoadIconA(HInstance, ""), 0u);
  EXPECT_EQ(LoadIconA(HInstance, nullptr), 0u);
  EXPECT_EQ(LoadIconA(HInstance, IDI_INFORMATION), 0u) << "the program has no numbered icons";
  EXPECT_EQ(LoadIconA(0, "MAINICON"), 0u) << "the system has no named icons";
  EXPECT_EQ(LoadIconA(0, MAKEINTRESOURCEA(0x7F00)), 0u);
  EXPECT_EQ(LoadIconA(0, MAKEINTRESOURCEA(0x7F05)), 0u);
  EXPECT_EQ(LoadIconA(0x1234, "MAINICON"), 0u) << "another module";
  EXPECT_TRUE(IconImageOf(0).argb.empty());
  EXPECT_TRUE(IconImageOf(999999).argb.empty());
}

}  // namespace
