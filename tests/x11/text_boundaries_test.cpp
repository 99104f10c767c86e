#include "platform/x11/atspi/text_boundaries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::x11::text_boundaries::AfterOffset;
using platform::x11::text_boundaries::AtOffset;
using platform::x11::text_boundaries::BeforeOffset;
using platform::x11::text_boundaries::Boundary;
using platform::x11::text_boundaries::Granularity;
using platform::x11::text_boundaries::Range;

const std::u32string kText = U"Error  0.2% at 9600";  // two spaces after the first word

TEST(TextBoundaries, GranularitiesAroundAnOffset) {
  struct Case {
    int offset;
    Granularity granularity;
    Range expected;
  };
  const Case cases[] = {
      {0, Granularity::Char, {0, 1}},      {18, Granularity::Char, {18, 19}},
      {19, Granularity::Char, {19, 19}},                                     // at the end: nothing
      {-5, Granularity::Char, {0, 1}},                                       // clamped
      {2, Granularity::Word, {0, 5}},      {5, Granularity::Word, {7, 11}},  // between words: the next one
      {16, Granularity::Word, {15, 19}},   {4, Granularity::Line, {0, 19}},
      {4, Granularity::Sentence, {0, 19}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AtOffset(kText, c.offset, c.granularity), c.expected)
        << "offset " << c.offset << " granularity " << static_cast<int>(c.granularity);
  }
}

TEST(TextBoundaries, WordBoundariesTakeTheSpacesOnTheirSide) {
  struct Case {
    int offset;
    Boundary boundary;
    Range at, before, after;
  };
  const Case cases[] = {
      // "Error  " "0.2% " "at " "9600"
      {2, Boundary::WordStart, {0, 7}, {0, 0}, {7, 12}},
      {6, Boundary::WordStart, {0, 7}, {0, 0}, {7, 12}},
      {12, Boundary::WordStart, {12, 15}, {7, 12}, {15, 19}},
      // "Error" "  0.2%" " at" " 9600"
      {2, Boundary::WordEnd, {0, 5}, {0, 0}, {5, 11}},
      {5, Boundary::WordEnd, {5, 11}, {0, 5}, {11, 14}},
      {17, Boundary::WordEnd, {14, 19}, {11, 14}, {19, 19}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AtOffset(kText, c.offset, c.boundary), c.at) << "at " << c.offset;
    EXPECT_EQ(BeforeOffset(kText, c.offset, c.boundary), c.before) << "before " << c.offset;
    EXPECT_EQ(AfterOffset(kText, c.offset, c.boundary), c.after) << "after " << c.offset;
  }
}

TEST(TextBoundaries, LinesKeepTheirBreakOnTheBoundarySide) {
  const std::u32string text = U"one\ntwo\nthree";
  EXPECT_EQ(AtOffset(text, 5, Boundary::LineStart), (Range{4, 8}));
  EXPECT_EQ(AtOffset(text, 5, Boundary::LineEnd), (Range{3, 7}));
  EXPECT_EQ(AtOffset(text, 9, Boundary::LineStart), (Range{8, 13}));
  EXPECT_EQ(BeforeOffset(text, 5, Boundary::LineStart), (Range{0, 4}));
  EXPECT_EQ(AfterOffset(text, 5, Boundary::LineStart), (Range{8, 13}));
  EXPECT_EQ(AtOffset(text, 1, Granularity::Line), (Range{0, 3}));
}

TEST(TextBoundaries, EmptyTextGivesEmptyPieces) {
  const std::u32string empty;
  EXPECT_EQ(AtOffset(empty, 0, Granularity::Word), (Range{0, 0}));
  EXPECT_EQ(AtOffset(empty, 3, Boundary::WordStart), (Range{0, 0}));
  EXPECT_EQ(AtOffset(empty, 0, Boundary::LineEnd), (Range{0, 0}));
  EXPECT_EQ(AfterOffset(empty, 0, Boundary::Char), (Range{0, 0}));
}

}  // namespace
