/*
 * Reads the text form of a layout into a tree of objects, properties and values. Lexer cuts the
 * text into tokens and counts lines, and Parser goes down the nested objects by recursion, looking
 * at one token at a time. Parsing only records names and values; whether a class or property
 * exists is not checked here. The first error ends the work with a TLayoutError, so no partial
 * tree is returned.
 */
#include "vcl/layout/layout_parser.h"

#include <cstdint>
#include <limits>

#include "runtime/codepage.h"
#include "runtime/utf8.h"

namespace vcl {

// A line number of 0 or less means that no line is known, and the message then has no prefix.
TLayoutError::TLayoutError(int line_, const std::string& message)
    : std::runtime_error(line_ > 0 ? "line " + std::to_string(line_) + ": " + message : message), line(line_) {}

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Folds only ASCII letters, independent of the locale. Keywords are compared this way, so "END"
// closes an object just as "end" does.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Keeps error messages readable for bytes that do not print: '%' is shown in quotes, while the
// byte 7 becomes "byte 0x07".
std::string Describe(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7F) return std::string("'") + c + "'";
  static const char* const kHex = "0123456789ABCDEF";
  return std::string("byte 0x") + kHex[u >> 4] + kHex[u & 15];
}

struct Token {
  enum class Kind { End, Ident, Number, String, Symbol };
  Kind kind = Kind::End;
  int line = 1;
  std::string text;          // Ident: the name; String: UTF-8; Symbol: the one character
  std::uint64_t number = 0;  // Number: the magnitude
};

// Holds only a view, so the text must outlive the lexer. Once the end is reached, each further
// Next() gives another End token.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte-order mark some editors write
  }

  Token Next() {
    SkipBlanks();
    Token t;
    t.line = line_;
    if (pos_ >= text_.size()) {
      // The end of the text belongs to the last line, not to the empty one after its line break.
      if (line_ > 1 && text_.back() == '\n') t.line = line_ - 1;
      return t;
    }
    const char c = text_[pos_];
    if (IsIdentStart(c)) {
      t.kind = Token::Kind::Ident;
      const std::size_t start = pos_;
      while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
      t.text = std::string(text_.substr(start, pos_ - start));
      return t;
    }
    // A sign is not part of the number but a symbol of its own, because '+' also joins strings;
    // the parser puts sign and number together.
    if (IsDigit(c) || c == '$') {
      t.kind = Token::Kind::Number;
      t.number = ReadNumber();
      return t;
    }
    if (c == '\'' || c == '#') {
      t.kind = Token::Kind::String;
      t.text = ReadString();
      return t;
    }
    if (c == '=' || c == ':' || c == '[' || c == ']' || c == '(' || c == ')' || c == ',' || c == '+' || c == '-' ||
        c == '.') {
      t.kind = Token::Kind::Symbol;
      t.text = std::string(1, c);
      ++pos_;
      return t;
    }
    if (static_cast<unsigned char>(c) >= 0x80) throw TLayoutError(line_, "non-ASCII text outside a string");
    throw TLayoutError(line_, "unexpected " + Describe(c));
  }

 private:
  // The only place where lines are counted, which works because no token can contain a line break.
  // A comment is skipped up to its line break, not past it, so that the break is counted too. A
  // carriage return is a plain blank, so CR LF counts once.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  // Reads decimal digits, or hexadecimal ones after '$': $FF gives 255.
  std::uint64_t ReadNumber() {
    const std::size_t start = pos_;
    const bool hex = text_[pos_] == '$';
    if (hex) ++pos_;
    const unsigned base = hex ? 16 : 10;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    bool overflow = false;
    while (pos_ < text_.size()) {
      const int d = hex ? HexDigit(text_[pos_]) : (IsDigit(text_[pos_]) ? text_[pos_] - '0' : -1);
      if (d < 0) break;
      // Tested before multiplying, as the product could wrap. With 1844674407370955161 read so
      // far, a next digit 5 still fits, while 6 exceeds the 64-bit maximum. Reading goes on so
      // that the whole number is consumed and a malformed one is reported as such.
      if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(d)) / base) overflow = true;
      value = value * base + static_cast<unsigned>(d);
      ++digits;
      ++pos_;
    }
    // Only a lone '$' gets here, since a decimal number is entered at a digit.
    if (digits == 0) throw TLayoutError(line_, "expected hexadecimal digits after '$'");
    // Refuses 12abc and 1.5 as a whole instead of splitting them into several tokens. The message
    // quotes at most 40 characters.
    if (pos_ < text_.size() && (IsIdentChar(text_[pos_]) || text_[pos_] == '.')) {
      std::size_t end = pos_;
      while (end < text_.size() && (IsIdentChar(text_[end]) || text_[end] == '.') && end - start < 40) ++end;
      throw TLayoutError(line_, "malformed number '" + std::string(text_.substr(start, end - start)) + "'");
    }
    if (overflow) throw TLayoutError(line_, "number out of range");
    return value;
  }

  // One run of quoted pieces and #codes with nothing between them: 'a'#13#10'b'.
  std::string ReadString() {
    // A blank ends the run, so 'a' 'b' is two tokens and 'a'#66 is one, with the text aB.
    std::string out;
    while (pos_ < text_.size()) {
      if (text_[pos_] == '\'') {
        ReadQuoted(out);
      } else if (text_[pos_] == '#') {
        ReadCharCode(out);
      } else {
        break;
      }
    }
    return out;
  }

  // Copies up to the closing quote. A doubled quote stands for one: 'It''s' gives It's. The string
  // must close on its own line; longer texts are joined with '+'.
  void ReadQuoted(std::string& out) {
    ++pos_;  // the opening quote
    while (true) {
      if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') {
        throw TLayoutError(line_, "unterminated string");
      }
      const char c = text_[pos_];
      if (c == '\'') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
          out += '\'';
          pos_ += 2;
          continue;
        }
        ++pos_;
        return;
      }
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
        throw TLayoutError(line_, "control character in a string (write it as #nn)");
      }
      // Goes forward by whole characters, so invalid UTF-8 is refused before it reaches the
      // result.
      const platform::utf8::Decoded ch = platform::utf8::DecodeFirst(text_.substr(pos_));
      if (!ch.valid) throw TLayoutError(line_, "invalid UTF-8 in a string");
      out.append(text_.substr(pos_, ch.length));
      pos_ += ch.length;
    }
  }

  void ReadCharCode(std::string& out) {
    ++pos_;  // '#'
    const bool hex = pos_ < text_.size() && text_[pos_] == '$';
    if (hex) ++pos_;
    std::uint32_t code = 0;
    std::size_t digits = 0;
    while (pos_ < text_.size()) {
      const int d = hex ? HexDigit(text_[pos_]) : (IsDigit(text_[pos_]) ? text_[pos_] - '0' : -1);
      if (d < 0) break;
      // Stops growing once past the limit, so a long row of digits cannot wrap round to a valid
      // code. The largest value reached, 0x10FFFF * 16 + 15, fits in 32 bits.
      if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      ++digits;
      ++pos_;
    }
    if (digits == 0) throw TLayoutError(line_, "expected a character code after '#'");
    if (pos_ < text_.size() && IsIdentChar(text_[pos_])) throw TLayoutError(line_, "malformed character code");
    // Each code is a full Unicode code point, and surrogates are refused: U+1F600 is written
    // #128512, not as the pair #55357#56832.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      throw TLayoutError(line_, "character code out of range");
    }
    AppendUtf8(out, static_cast<char32_t>(code));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// A recursive-descent parser. Each Parse method starts with tok_ on its first token and leaves
// tok_ on the token after its last.
class Parser {
 public:
  // Reads the first token at once, so a bad start of the text already throws here.
  explicit Parser(std::string_view text) : lexer_(text) { Advance(); }

  TLayoutObject ParseRoot() {
    if (tok_.kind == Token::Kind::End) throw TLayoutError(tok_.line, "empty layout: expected 'object'");
    TLayoutObject root = ParseObject(1);
    if (tok_.kind != Token::Kind::End) throw TLayoutError(tok_.line, "unexpected text after the last 'end'");
    return root;
  }

 private:
  void Advance() { tok_ = lexer_.Next(); }

  bool IsKeyword(std::string_view word) const {
    return tok_.kind == Token::Kind::Ident && EqualsNoCase(tok_.text, word);
  }
  bool IsSymbol(char c) const { return tok_.kind == Token::Kind::Symbol && tok_.text[0] == c; }

  std::string ExpectIdent(const char* what) {
    if (tok_.kind != Token::Kind::Ident) throw TLayoutError(tok_.line, std::string("expected ") + what);
    std::string name = std::move(tok_.text);
    Advance();
    return name;
  }

  void ExpectSymbol(char c, const std::string& message) {
    if (!IsSymbol(c)) throw TLayoutError(tok_.line, message);
    Advance();
  }

  // At "object"; reads through the matching "end".
  TLayoutObject ParseObject(int depth) {
    if (!IsKeyword("object")) throw TLayoutError(tok_.line, "expected 'object'");
    // Checked before going deeper, with the root as level 1, so that the nesting of the input
    // cannot exhaust the stack.
    if (depth > kMaxLayoutDepth) {
      throw TLayoutError(tok_.line, "objects nested deeper than " + std::to_string(kMaxLayoutDepth) + " levels");
    }
    TLayoutObject obj;
    obj.line = tok_.line;
    Advance();
    // The header "object Name: TClass" stands on one line.
    const auto onHeaderLine = [&](const char* what) {
      if (tok_.line != obj.line) throw TLayoutError(obj.line, std::string("expected ") + what);
    };
    // Without these line checks, an "object" with no name would take the first word of the next
    // line as its name.
    onHeaderLine("an object name after 'object'");
    obj.name = ExpectIdent("an object name after 'object'");
    onHeaderLine("':' after the object name");
    ExpectSymbol(':', "expected ':' after the object name");
    onHeaderLine("a class name after ':'");
    obj.className = ExpectIdent("a class name after ':'");
    while (true) {
      // The innermost open object is the one reported, with the line it began on.
      if (tok_.kind == Token::Kind::End) {
        throw TLayoutError(
            tok_.line, "missing 'end' of object '" + obj.name + "' (begun on line " + std::to_string(obj.line) + ")");
      }
      if (IsKeyword("end")) {
        Advance();
        return obj;
      }
      // Children and properties may be mixed in the text but go into separate lists, so their
      // order relative to each other is not kept.
      if (IsKeyword("object")) {
        obj.children.push_back(ParseObject(depth + 1));
        continue;
      }
      if (tok_.kind != Token::Kind::Ident) throw TLayoutError(tok_.line, "expected a property, 'object' or 'end'");
      ParseProperty(obj);
    }
  }

  void ParseProperty(TLayoutObject& obj) {
    // Kept because parsing the value moves on: an error found later in a list over several lines
    // still points to the property's own line.
    const int line = tok_.line;
    std::string name = ExpectIdent("a property name");
    while (IsSymbol('.')) {
      Advance();
      name += '.';
      name += ExpectIdent("a property name after '.'");
    }
    ExpectSymbol('=', "expected '=' after property name");
    TLayoutValue value = ParseValue(line);
    value.line = line;
    obj.properties.emplace_back(std::move(name), std::move(value));
  }

  TLayoutValue ParseValue(int propertyLine) {
    TLayoutValue v;
    if (tok_.kind == Token::Kind::Number || IsSymbol('-') || IsSymbol('+')) {
      v.kind = TLayoutValue::Kind::Integer;
      v.integer = ParseInteger();
    } else if (tok_.kind == Token::Kind::String) {
      v.kind = TLayoutValue::Kind::String;
      // The keywords are excluded as values, so "Caption =" followed by "end" is reported as a
      // missing value on the property's line.
      v.text = ParseStringExpression();
    } else if (tok_.kind == Token::Kind::Ident && !IsKeyword("end") && !IsKeyword("object")) {
      v.kind = TLayoutValue::Kind::Ident;
      v.text = std::move(tok_.text);
      Advance();
    } else if (IsSymbol('[')) {
      v.kind = TLayoutValue::Kind::Set;
      Advance();
      // An empty set [] is valid. After a comma another identifier must follow, so [a,] is
      // refused.
      if (!IsSymbol(']')) {
        while (true) {
          // Keywords are identifiers to the lexer, so an unclosed set would otherwise swallow the
          // "end" of its object.
          if (IsKeyword("end") || IsKeyword("object"))
            throw TLayoutError(tok_.line, "expected an identifier in the set");
          v.items.push_back(ExpectIdent("an identifier in the set"));
          if (IsSymbol(']')) break;
          ExpectSymbol(',', "expected ',' or ']' in the set");
        }
      }
      Advance();
    } else if (IsSymbol('(')) {
      v.kind = TLayoutValue::Kind::StringList;
      const int openLine = tok_.line;
      Advance();
      // Items follow each other without a separator: ('a' 'b') holds two strings, ('a' + 'b') one.
      while (!IsSymbol(')')) {
        if (tok_.kind == Token::Kind::End) {
          throw TLayoutError(tok_.line, "missing ')' of the list begun on line " + std::to_string(openLine));
        }
        if (tok_.kind != Token::Kind::String) throw TLayoutError(tok_.line, "expected a string or ')' in the list");
        v.items.push_back(ParseStringExpression());
      }
      Advance();
    } else {
      throw TLayoutError(propertyLine, "expected a value after '='");
    }
    return v;
  }

  std::int64_t ParseInteger() {
    bool negative = false;
    if (IsSymbol('-') || IsSymbol('+')) {
      negative = IsSymbol('-');
      Advance();
      if (tok_.kind != Token::Kind::Number) throw TLayoutError(tok_.line, "expected a number after the sign");
    }
    const std::uint64_t magnitude = tok_.number;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative range reaches one further, so -9223372036854775808 is accepted and the same
    // number without the sign is not.
    if (magnitude > kMax + (negative ? 1 : 0)) throw TLayoutError(tok_.line, "number out of range");
    Advance();
    if (!negative) return static_cast<std::int64_t>(magnitude);
    // The lowest value is returned directly, because its magnitude does not fit in int64_t and
    // could not be negated there.
    return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  }

  // 'a' + 'b' + ... : pieces joined with '+', possibly across lines.
  std::string ParseStringExpression() {
    std::string text = std::move(tok_.text);
    Advance();
    while (IsSymbol('+')) {
      Advance();
      if (tok_.kind != Token::Kind::String) throw TLayoutError(tok_.line, "expected a string after '+'");
      text += tok_.text;
      Advance();
    }
    return text;
  }

  Lexer lexer_;
  Token tok_;
};

}  // namespace

TLayoutObject ParseLayout(std::string_view text) { return Parser(text).ParseRoot(); }

}  // namespace vcl
