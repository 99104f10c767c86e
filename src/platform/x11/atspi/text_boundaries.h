// Pieces of a box's text around an offset, as screen readers ask for them: a character, a word,
// a line (AT-SPI's granularities and its older boundary types). Offsets count characters.
#pragma once

#include <string>

namespace platform::x11::text_boundaries {

// AT-SPI's numbering of both.
enum class Granularity { Char = 0, Word = 1, Sentence = 2, Line = 3, Paragraph = 4 };
enum class Boundary {
  Char = 0,
  WordStart = 1,
  WordEnd = 2,
  SentenceStart = 3,
  SentenceEnd = 4,
  LineStart = 5,
  LineEnd = 6
};

struct Range {
  int start = 0;
  int end = 0;
  bool operator==(const Range&) const = default;
};

// The piece holding `offset` (clamped into the text); empty at the text's end for characters.
Range AtOffset(const std::u32string& text, int offset, Granularity granularity);
// The older questions: the piece at, before or after the one holding `offset`. A word starts
// with its first letter and takes the spaces after it (WordStart), or takes the spaces before it
// and ends with its last letter (WordEnd); a line takes its line break after it (LineStart) or
// before it (LineEnd). Sentences are whole lines.
Range AtOffset(const std::u32string& text, int offset, Boundary boundary);
Range BeforeOffset(const std::u32string& text, int offset, Boundary boundary);
Range AfterOffset(const std::u32string& text, int offset, Boundary boundary);

}  // namespace platform::x11::text_boundaries
