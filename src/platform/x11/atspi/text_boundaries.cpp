#include "platform/x11/atspi/text_boundaries.h"

#include <algorithm>

namespace platform::x11::text_boundaries {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0xA0; }

int Length(const std::u32string& text) { return static_cast<int>(text.size()); }

int Clamp(const std::u32string& text, int offset) { return std::clamp(offset, 0, Length(text)); }

// The line holding `offset`, without its break.
Range Line(const std::u32string& text, int offset) {
  int start = offset, end = offset;
  while (start > 0 && text[static_cast<std::size_t>(start - 1)] != U'\n') --start;
  while (end < Length(text) && text[static_cast<std::size_t>(end)] != U'\n') ++end;
  return {start, end};
}

// The word holding `offset`, or the run of spaces holding it.
Range Word(const std::u32string& text, int offset) {
  if (offset >= Length(text)) return {Length(text), Length(text)};
  const bool space = IsSpace(text[static_cast<std::size_t>(offset)]);
  int start = offset, end = offset;
  while (start > 0 && IsSpace(text[static_cast<std::size_t>(start - 1)]) == space) --start;
  while (end < Length(text) && IsSpace(text[static_cast<std::size_t>(end)]) == space) ++end;
  return {start, end};
}

bool WordStartsAt(const std::u32string& text, int at) {
  return at < Length(text) && !IsSpace(text[static_cast<std::size_t>(at)]) &&
         (at == 0 || IsSpace(text[static_cast<std::size_t>(at - 1)]));
}

bool WordEndsAt(const std::u32string& text, int at) {
  return at > 0 && !IsSpace(text[static_cast<std::size_t>(at - 1)]) &&
         (at == Length(text) || IsSpace(text[static_cast<std::size_t>(at)]));
}

}  // namespace

Range AtOffset(const std::u32string& text, int offset, Granularity granularity) {
  offset = Clamp(text, offset);
  switch (granularity) {
    case Granularity::Char:
      return {offset, std::min(offset + 1, Length(text))};
    case Granularity::Word: {
      Range word = Word(text, offset);
      // Between words: the word that follows.
      if (word.start < word.end && IsSpace(text[static_cast<std::size_t>(word.start)]) && word.end < Length(text)) {
        word = Word(text, word.end);
      }
      return word;
    }
    case Granularity::Sentence:
    case Granularity::Line:
    case Granularity::Paragraph:
      return Line(text, offset);
  }
  return {offset, offset};
}

Range AtOffset(const std::u32string& text, int offset, Boundary boundary) {
  offset = Clamp(text, offset);
  const int length = Length(text);
  switch (boundary) {
    case Boundary::Char:
      return {offset, std::min(offset + 1, length)};
    case Boundary::WordStart:
    case Boundary::WordEnd: {
      // From the last boundary at or before the offset to the first one after it.
      const auto isBoundary = boundary == Boundary::WordStart ? WordStartsAt : WordEndsAt;
      int start = offset;
      while (start > 0 && !isBoundary(text, start)) --start;
      int end = offset + 1;
      while (end < length && !isBoundary(text, end)) ++end;
      return {start, std::min(end, length)};
    }
    case Boundary::SentenceStart:
    case Boundary::LineStart: {
      Range line = Line(text, offset);
      if (line.end < length) ++line.end;  // its break
      return line;
    }
    case Boundary::SentenceEnd:
    case Boundary::LineEnd: {
      Range line = Line(text, offset);
      if (line.start > 0) --line.start;
      return line;
    }
  }
  return {offset, offset};
}

Range BeforeOffset(const std::u32string& text, int offset, Boundary boundary) {
  const Range at = AtOffset(text, offset, boundary);
  if (at.start <= 0) return {0, 0};
  const Range before = AtOffset(text, at.start - 1, boundary);
  return {before.start, std::min(before.end, at.start)};
}

Range AfterOffset(const std::u32string& text, int offset, Boundary boundary) {
  const Range at = AtOffset(text, offset, boundary);
  if (at.end >= Length(text)) return {Length(text), Length(text)};
  const Range after = AtOffset(text, at.end, boundary);
  return {std::max(after.start, at.end), after.end};
}

}  // namespace platform::x11::text_boundaries
