/*
 * Feeds layout texts to ParseLayout and checks what comes back. Accepted texts are compared as
 * strings: the two Dump overloads flatten the returned tree, and the result must equal the one
 * stored beside the text. Rejected texts must throw a TLayoutError with the expected line and a
 * piece of the expected message. Two tables hold these cases, each walked by one loop, so a new
 * case needs only a new row; recorded line numbers and the depth limit have tests of their own.
 */
#include "vcl/layout/layout_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using vcl::ParseLayout;
using vcl::TLayoutError;
using vcl::TLayoutObject;
using vcl::TLayoutValue;
using namespace std::string_view_literals;

// A compact, unambiguous picture of a parsed tree: Name:Class{prop=value;...|child...}.
std::string Dump(const TLayoutValue& v) {
  std::string out;
  // Strings are quoted and identifiers are not, so 'True' and True give different pictures; sets
  // use square brackets and string lists round ones. Quotes inside a text are not doubled again,
  // so a text of it's' prints as 'it's''.
  switch (v.kind) {
    case TLayoutValue::Kind::Integer:
      return std::to_string(v.integer);
    case TLayoutValue::Kind::String:
      return "'" + v.text + "'";
    case TLayoutValue::Kind::Ident:
      return v.text;
    case TLayoutValue::Kind::Set:
      out = "[";
      for (std::size_t i = 0; i < v.items.size(); ++i) out += (i ? "," : "") + v.items[i];
      return out + "]";
    case TLayoutValue::Kind::StringList:
      out = "(";
      for (std::size_t i = 0; i < v.items.size(); ++i) out += (i ? ",'" : "'") + v.items[i] + "'";
      return out + ")";
  }
  return "?";
}

// Prints the name and class, then the properties, then the children, each group in stored order. A
// property written after a child therefore still appears before it: in the nested case Top = 2
// follows the object baud in the text but precedes it in the picture.
std::string Dump(const TLayoutObject& obj) {
  std::string out = obj.name + ":" + obj.className + "{";
  for (std::size_t i = 0; i < obj.properties.size(); ++i) {
    out += (i ? ";" : "") + obj.properties[i].first + "=" + Dump(obj.properties[i].second);
  }
  for (const auto& child : obj.children) out += "|" + Dump(child);
  return out + "}";
}

// Both texts are string_view rather than const char* so that a row can hold a NUL: with the sv
// suffix the full length is kept, while a plain literal is measured up to its first NUL.
struct GoodCase {
  const char* what;
  std::string_view text;
  std::string_view expected;
};

// Some rows rest on a small calculation. $008000 is 32768 and -$10 is -16; the magnitude of G is
// one more than F, the highest 64-bit value, so the sign has to count in the range check. In
// 'it''s''' the outer quotes delimit and each inner pair gives one quote. #$41 is 65, the letter
// A. In the string list '1200' '2400' are two items, whereas 'a' + 'b'#33 is one.
const GoodCase kGoodCases[] = {
    {"smallest layout", "object F: TForm end", "F:TForm{}"},
    {"keywords in any case", "OBJECT F: TForm\nEnd", "F:TForm{}"},
    {"decimal, signed and hex integers",
     "object F: TForm\n A = 187\n B = -11\n C = +5\n D = $008000\n E = -$10\n F = $7FFFFFFFFFFFFFFF\n"
     " G = -9223372036854775808\n H = 0\nend",
     "F:TForm{A=187;B=-11;C=5;D=32768;E=-16;F=9223372036854775807;G=-9223372036854775808;H=0}"},
    {"quotes doubled inside a string", "object F: TForm\n Caption = 'it''s'''\nend", "F:TForm{Caption='it's''}"},
    {"empty string", "object F: TForm\n Caption = ''\nend", "F:TForm{Caption=''}"},
    {"character codes join quoted pieces", "object F: TForm\n Hint = 'line 1'#13#10'line 2'#$41\nend",
     "F:TForm{Hint='line 1\r\nline 2A'}"},
    {"character codes are code points, stored as UTF-8", "object F: TForm\n Caption = #1054#1050' '#8364#128512\nend",
     "F:TForm{Caption='ОК €😀'}"},
    {"a string of codes alone", "object F: TForm\n Caption = #177\nend", "F:TForm{Caption='±'}"},
    {"UTF-8 text as written", "object F: TForm\n Caption = ' Режим UART '\nend", "F:TForm{Caption=' Режим UART '}"},
    {"'+' joins strings across lines",
     "object F: TForm\n Hint = 'a' +\n   'b'#13#10 +\n\n   // a comment between\n   'c'\nend",
     "F:TForm{Hint='ab\r\nc'}"},
    {"identifiers", "object F: TForm\n AutoSize = True\n Color = clGreen\n OnClick = Label4Click\nend",
     "F:TForm{AutoSize=True;Color=clGreen;OnClick=Label4Click}"},
    {"sets", "object F: TForm\n Font.Style = [fsBold, fsItalic]\n Anchors = []\n One = [ akLeft ]\nend",
     "F:TForm{Font.Style=[fsBold,fsItalic];Anchors=[];One=[akLeft]}"},
    {"string lists over several lines",
     "object F: TForm\n Items.Strings = (\n   '600'\n   '1200' '2400'\n   'a' + 'b'#33)\n Empty = ()\nend",
     "F:TForm{Items.Strings=('600','1200','2400','ab!');Empty=()}"},
    {"dotted names of any depth", "object F: TForm\n Picture.Resource = 'cls.bmp'\n A.B.C = 1\nend",
     "F:TForm{Picture.Resource='cls.bmp';A.B.C=1}"},
    {"nested objects keep file order",
     "object Form1: TForm1\n Left = 1\n object gr1: TGroupBox\n  object baud: TEdit\n   Text = 'x'\n  end\n"
     "  Top = 2\n  object fosc: TSpinEdit\n  end\n end\n object pm: TPopupMenu\n end\nend",
     "Form1:TForm1{Left=1|gr1:TGroupBox{Top=2|baud:TEdit{Text='x'}|fosc:TSpinEdit{}}|pm:TPopupMenu{}}"},
    {"comments on their own lines and after values",
     "// the main window\nobject F: TForm // the form\n  // why Left is here\n  Left = 1 // pixels\nend\n// done\n",
     "F:TForm{Left=1}"},
    {"a '//' inside a string is text", "object F: TForm\n Caption = 'http://a'\nend", "F:TForm{Caption='http://a'}"},
    {"byte-order mark, CRLF line ends and tabs", "\xEF\xBB\xBFobject F: TForm\r\n\tLeft = 1\r\nend\r\n",
     "F:TForm{Left=1}"},
    {"a value on the line after '='", "object F: TForm\n Caption =\n   'x'\nend", "F:TForm{Caption='x'}"},
    {"a NUL character written as a code", "object F: TForm\n Caption = 'a'#0'b'\nend", "F:TForm{Caption='a\0b'}"sv},
};

TEST(LayoutParser, ParsesEveryValueKindAndStructure) {
  for (const GoodCase& c : kGoodCases) {
    SCOPED_TRACE(c.what);
    // The exception is caught per row so that one unexpected error does not stop the remaining
    // rows.
    try {
      EXPECT_EQ(Dump(ParseLayout(c.text)), c.expected);
    } catch (const TLayoutError& e) {
      ADD_FAILURE() << "unexpected error: " << e.what();
    }
  }
}

TEST(LayoutParser, RecordsTheLinesOfObjectsAndProperties) {
  const TLayoutObject root = ParseLayout(
      "// comment\r\n"
      "object Form1: TForm1\r\n"
      "  Hint = 'a' +\r\n"
      "    'b'\r\n"
      "  object gr1: TGroupBox\r\n"
      "\r\n"
      "    Items.Strings = (\r\n"
      "      'x')\r\n"
      "    Left = 16\r\n"
      "  end\r\n"
      "end\r\n");
  EXPECT_EQ(root.line, 2);
  ASSERT_EQ(root.properties.size(), 1u);
  EXPECT_EQ(root.properties[0].second.line, 3);
  ASSERT_EQ(root.children.size(), 1u);
  const TLayoutObject& gr1 = root.children[0];
  EXPECT_EQ(gr1.line, 5);
  ASSERT_EQ(gr1.properties.size(), 2u);
  EXPECT_EQ(gr1.properties[0].second.line, 7);
  EXPECT_EQ(gr1.properties[1].second.line, 9);
}

TEST(LayoutParser, AcceptsNestingUpToTheLimitAndRejectsDeeper) {
  // All headers come first, one on each line, so the object at depth n stands on line n; the
  // matching ends follow.
  const auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object O" + std::to_string(i) + ": TX\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
  };
  const TLayoutObject* obj = nullptr;
  // The tree is kept in a local because obj points into it during the walk down. The text gives
  // each object one child at most, so following children[0] visits every level; depth starts at 1
  // for the root.
  const TLayoutObject root = ParseLayout(nested(vcl::kMaxLayoutDepth));
  obj = &root;
  int depth = 1;
  while (!obj->children.empty()) {
    obj = &obj->children[0];
    ++depth;
  }
  EXPECT_EQ(depth, vcl::kMaxLayoutDepth);

  try {
    ParseLayout(nested(vcl::kMaxLayoutDepth + 1));
    ADD_FAILURE() << "no error for too deep nesting";
  } catch (const TLayoutError& e) {
    // The first header past the limit is the one blamed, not the end of the text.
    EXPECT_EQ(e.line, vcl::kMaxLayoutDepth + 1);
  }
  // Far deeper input must fail the same way, without exhausting the stack.
  EXPECT_THROW(ParseLayout(nested(100000)), TLayoutError);
}

// Lines count from 1. The message needs to be only a fragment, so the wording around it may change
// without touching the table.
struct BadCase {
  const char* what;
  std::string_view text;
  int line;
  const char* message;  // a part of the message
};

const BadCase kBadCases[] = {
    {"empty text", "", 1, "empty layout"},
    {"only comments and blanks", "// nothing\n\n   \n", 3, "empty layout"},
    {"not starting with object", "Left = 1", 1, "expected 'object'"},
    {"inherited is not supported", "inherited F: TForm\nend", 1, "expected 'object'"},
    {"missing object name", "object : TForm\nend", 1, "object name"},
    {"missing ':'", "object F TForm\nend", 1, "expected ':'"},
    {"missing class name", "object F:\n  Left = 1\nend", 1, "class name"},
    {"header broken over lines", "object\n  F: TForm\nend", 1, "object name"},
    {"missing '='", "object F: TForm\n  Left 10\nend", 2, "expected '=' after property name"},
    {"missing value", "object F: TForm\n  Left =\nend", 2, "expected a value"},
    {"a symbol as a value", "object F: TForm\n  Left = )\nend", 2, "expected a value"},
    {"empty name part", "object F: TForm\n  Font. = 1\nend", 2, "property name after '.'"},
    {"missing final end", "object F: TForm\n  Left = 1\n", 2, "missing 'end' of object 'F'"},
    {"missing end of a child", "object F: TForm\n  object G: TLabel\n    Left = 1\nend\n", 4,
     "missing 'end' of object 'F'"},
    {"text after the last end", "object F: TForm\nend\nobject G: TForm\nend", 3, "after the last 'end'"},
    {"a stray symbol", "object F: TForm\n  Left = 1\n  = 2\nend", 3, "expected a property"},
    {"a stray byte", "object F: TForm\n  @\nend", 2, "unexpected '@'"},
    {"a single slash", "object F: TForm\n  Left = 1 / 2\nend", 2, "unexpected '/'"},
    {"a NUL byte", "object F: TForm\n  Left = 1\n\0\nend"sv, 3, "byte 0x00"},
    {"non-ASCII outside strings", "object F: TForm\n  Лево = 1\nend", 2, "non-ASCII"},
    {"unterminated string", "object F: TForm\n  Caption = 'abc\nend", 2, "unterminated string"},
    {"unterminated string at the end", "object F: TForm\n  Caption = 'abc", 2, "unterminated string"},
    {"string broken by a CR", "object F: TForm\n  Caption = 'a\rb'\nend", 2, "unterminated string"},
    {"control character in a string", "object F: TForm\n  Caption = 'a\x01'\nend", 2, "control character"},
    {"invalid UTF-8 in a string", "object F: TForm\n  Caption = '\xC3'\nend", 2, "invalid UTF-8"},
    {"overlong UTF-8 in a string", "object F: TForm\n  Caption = '\xC0\xAF'\nend", 2, "invalid UTF-8"},
    {"UTF-8 surrogate in a string", "object F: TForm\n  Caption = '\xED\xA0\x80'\nend", 2, "invalid UTF-8"},
    {"'+' without a string", "object F: TForm\n  Hint = 'a' +\n  Left = 1\nend", 3, "expected a string after '+'"},
    {"'+' joining a number", "object F: TForm\n  Hint = 'a' + 1\nend", 2, "expected a string after '+'"},
    {"'#' without digits", "object F: TForm\n  Caption = #\nend", 2, "character code"},
    {"code point out of range", "object F: TForm\n  Caption = #1114112\nend", 2, "out of range"},
    {"huge code point", "object F: TForm\n  Caption = #99999999999999999999999\nend", 2, "out of range"},
    {"surrogate code point", "object F: TForm\n  Caption = #$D800\nend", 2, "out of range"},
    {"letters after a code", "object F: TForm\n  Caption = #13x\nend", 2, "malformed character code"},
    {"number beyond int64", "object F: TForm\n  Left = 9223372036854775808\nend", 2, "out of range"},
    {"negative number beyond int64", "object F: TForm\n  Left = -9223372036854775809\nend", 2, "out of range"},
    {"number beyond uint64", "object F: TForm\n  Left = 99999999999999999999999999\nend", 2, "out of range"},
    {"hex beyond int64", "object F: TForm\n  Color = $FFFFFFFFFFFFFFFF\nend", 2, "out of range"},
    {"hex beyond uint64", "object F: TForm\n  Color = $1FFFFFFFFFFFFFFFF\nend", 2, "out of range"},
    {"'$' without digits", "object F: TForm\n  Color = $\nend", 2, "hexadecimal digits"},
    {"letters after digits", "object F: TForm\n  Left = 12abc\nend", 2, "malformed number '12abc'"},
    {"a fraction", "object F: TForm\n  Left = 1.5\nend", 2, "malformed number '1.5'"},
    {"a sign without a number", "object F: TForm\n  Left = -\nend", 3, "expected a number after the sign"},
    {"a sign before a string", "object F: TForm\n  Left = -'1'\nend", 2, "expected a number after the sign"},
    {"set with an empty item", "object F: TForm\n  Font.Style = [fsBold,,fsItalic]\nend", 2, "identifier in the set"},
    {"set without commas", "object F: TForm\n  Font.Style = [fsBold fsItalic]\nend", 2, "expected ',' or ']'"},
    {"set with a number", "object F: TForm\n  Font.Style = [1]\nend", 2, "identifier in the set"},
    {"unterminated set", "object F: TForm\n  Font.Style = [fsBold,\nend", 3, "identifier in the set"},
    {"set missing its ']'", "object F: TForm\n  Font.Style = [fsBold\nend", 3, "expected ',' or ']'"},
    {"list with a number", "object F: TForm\n  Items.Strings = (\n    'a'\n    1)\nend", 4, "expected a string or ')'"},
    {"unterminated list", "object F: TForm\n  Items.Strings = (\n    'a'\n", 3,
     "missing ')' of the list begun on line 2"},
    {"'end' as a value", "object F: TForm\n  Left = end\n", 2, "expected a value"},
    {"binary data is not supported", "object F: TForm\n  Data = {0102}\nend", 2, "unexpected '{'"},
};

// Several range rows sit one step past a limit: #1114112 is 0x110000, just after the last code
// point 0x10FFFF, and 9223372036854775808 is 2^63. $FFFFFFFFFFFFFFFF is refused as well instead of
// wrapping to -1.
TEST(LayoutParser, RejectsMalformedInputNamingTheLine) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.what);
    try {
      const TLayoutObject obj = ParseLayout(c.text);
      ADD_FAILURE() << "parsed without error: " << Dump(obj);
    } catch (const TLayoutError& e) {
      EXPECT_EQ(e.line, c.line) << e.what();
      const std::string message = e.what();
      // Searching backwards from position 0 can match only at the beginning, so this tests the
      // prefix and not a mention further on.
      EXPECT_EQ(message.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

TEST(LayoutParser, ErrorWithoutALineHasNoLinePrefix) {
  const TLayoutError error(0, "no layout resource named 'x'");
  EXPECT_STREQ(error.what(), "no layout resource named 'x'");
  EXPECT_EQ(error.line, 0);
}

}  // namespace
