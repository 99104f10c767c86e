#include "vcl/graphics/draw_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "runtime/codepage.h"

// Choices where the classic function leaves room:
// - An empty text has no line: DT_CALCRECT gives width 0 and height 0, and 0 is returned.
// - A line break at the very end of the text does not start another line; "a\r\n" is one line,
//   "a\r\n\r\n" two.
// - With DT_SINGLELINE, CR and LF are left out of the text.
// - Lines break only at spaces. The spaces where a line breaks belong to neither line; leading
//   spaces of a paragraph stay on its first line.
// - Without DT_NOPREFIX a '&' at the very end of the text is dropped.
// - With DT_CALCRECT, DT_END_ELLIPSIS has no effect: the extent is that of the whole lines.
// - A line's background is filled with the brush over its text extent unless the brush is clear.
namespace vcl {
namespace {

using i64 = std::int64_t;

int ClampToInt(i64 v) { return static_cast<int>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }

// Advances of the characters of one call, remembered for the common alphabets.
class Advances {
 public:
  Advances(platform::FontService& fonts, platform::FontId font, int tabWidth)
      : fonts_(fonts), font_(font), tabWidth_(std::max(tabWidth, 1)) {
    cache_.fill(-1);
  }

  int Of(char32_t ch) {
    if (ch < cache_.size()) {
      int& cached = cache_[ch];
      if (cached < 0) cached = fonts_.Advance(font_, ch);
      return cached;
    }
    return fonts_.Advance(font_, ch);
  }

  // Where the pen stands after text[begin, end) when it starts at x (relative to the line start).
  i64 Walk(const std::u32string& text, std::size_t begin, std::size_t end, i64 x, bool expandTabs) {
    for (std::size_t i = begin; i < end; ++i) {
      if (expandTabs && text[i] == U'\t') {
        x = (x / tabWidth_ + 1) * tabWidth_;
      } else {
        x += Of(text[i]);
      }
    }
    return x;
  }

 private:
  platform::FontService& fonts_;
  platform::FontId font_;
  i64 tabWidth_;
  std::array<int, 0x500> cache_;  // Latin and Cyrillic
};

struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  i64 width = 0;
};

struct Prepared {
  std::u32string text;
  std::vector<std::size_t> underlined;  // positions in text, ascending
};

Prepared Prepare(const std::u32string& source, std::uint32_t flags) {
  Prepared out;
  out.text.reserve(source.size());
  const bool prefixes = (flags & DT_NOPREFIX) == 0;
  const bool singleLine = (flags & DT_SINGLELINE) != 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char32_t ch = source[i];
    if (singleLine && (ch == U'\r' || ch == U'\n')) continue;
    if (prefixes && ch == U'&') {
      if (i + 1 == source.size()) break;
      ++i;
      if (source[i] != U'&') out.underlined.push_back(out.text.size());
      out.text += source[i];
      continue;
    }
    out.text += ch;
  }
  return out;
}

// Greedy filling: each line takes words while they fit; a line always takes at least one word.
void WrapParagraph(const std::u32string& text, std::size_t begin, std::size_t end, i64 limit, bool expandTabs,
                   Advances& advances, std::vector<Line>& lines) {
  Line line{begin, begin, 0};
  std::size_t i = begin;
  while (i < end) {
    std::size_t wordStart = i;
    while (wordStart < end && text[wordStart] == U' ') ++wordStart;
    std::size_t wordEnd = wordStart;
    while (wordEnd < end && text[wordEnd] != U' ') ++wordEnd;
    const bool lineEmpty = line.end == line.begin;
    const i64 after = advances.Walk(text, i, wordEnd, line.width, expandTabs);
    if (wordStart == wordEnd) {  // only spaces are left: they stay if they fit
      if (lineEmpty || after <= limit) {
        line.end = wordEnd;
        line.width = after;
      }
      break;
    }
    if (lineEmpty || after <= limit) {
      line.end = wordEnd;
      line.width = after;
      i = wordEnd;
      continue;
    }
    lines.push_back(line);
    line = {wordStart, wordStart, 0};
    i = wordStart;
  }
  lines.push_back(line);
}

std::vector<Line> BreakLines(const std::u32string& text, std::uint32_t flags, i64 limit, Advances& advances) {
  std::vector<Line> lines;
  const bool expandTabs = (flags & DT_EXPANDTABS) != 0;
  if (flags & DT_SINGLELINE) {
    if (!text.empty()) lines.push_back({0, text.size(), advances.Walk(text, 0, text.size(), 0, expandTabs)});
    return lines;
  }
  const bool wrap = (flags & DT_WORDBREAK) != 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != U'\r' && text[end] != U'\n') ++end;
    if (wrap) {
      WrapParagraph(text, pos, end, limit, expandTabs, advances, lines);
    } else {
      lines.push_back({pos, end, advances.Walk(text, pos, end, 0, expandTabs)});
    }
    if (end == text.size()) break;
    pos = end + ((text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n') ? 2 : 1);
  }
  return lines;
}

// Draws text[begin, end) from x; tabs move the pen without drawing.
void DrawPiece(TCanvas& canvas, const std::u32string& text, std::size_t begin, std::size_t end, i64 x, int baseline,
               bool expandTabs, Advances& advances) {
  const TColor color = canvas.Font().Color();
  if (!expandTabs) {
    canvas.DrawRun(std::u32string_view(text).substr(begin, end - begin), ClampToInt(x), baseline, color);
    return;
  }
  i64 pen = 0;
  std::size_t start = begin;
  for (std::size_t i = begin; i <= end; ++i) {
    if (i < end && text[i] != U'\t') continue;
    canvas.DrawRun(std::u32string_view(text).substr(start, i - start), ClampToInt(x + pen), baseline, color);
    pen = advances.Walk(text, start, std::min(i + 1, end), pen, true);
    start = i + 1;
  }
}

int DrawTextImpl(TCanvas& canvas, const std::u32string& source, TRect& r, std::uint32_t flags) {
  platform::FontService& fonts = platform::Current().Fonts();
  const platform::FontId font = canvas.Font().Handle();
  const platform::FontMetrics metrics = fonts.Metrics(font);
  const bool expandTabs = (flags & DT_EXPANDTABS) != 0;
  Advances advances(fonts, font, 8 * std::max(metrics.averageWidth, 1));

  const Prepared prepared = Prepare(source, flags);
  const std::u32string& text = prepared.text;
  const i64 limit = std::max<i64>(0, static_cast<i64>(r.right) - r.left);
  const std::vector<Line> lines = BreakLines(text, flags, limit, advances);
  const i64 lineHeight = metrics.height;
  const i64 height = static_cast<i64>(lines.size()) * lineHeight;

  if (flags & DT_CALCRECT) {
    i64 width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    r.right = ClampToInt(r.left + width);
    r.bottom = ClampToInt(r.top + height);
    return ClampToInt(height);
  }

  i64 top = r.top;
  if (flags & DT_SINGLELINE) {
    if (flags & DT_VCENTER) {
      top = r.top + (static_cast<i64>(r.bottom) - r.top - lineHeight) / 2;
    } else if (flags & DT_BOTTOM) {
      top = r.bottom - lineHeight;
    }
  }

  const TRect savedClip = canvas.Clip();
  if ((flags & DT_NOCLIP) == 0) {
    const TPoint o = canvas.Origin();
    const TRect target{ClampToInt(static_cast<i64>(r.left) + o.x), ClampToInt(static_cast<i64>(r.top) + o.y),
                       ClampToInt(static_cast<i64>(r.right) + o.x), ClampToInt(static_cast<i64>(r.bottom) + o.y)};
    canvas.SetClip(savedClip.Intersect(target));
  }
  const TRect visible = canvas.ClipRect();
  const std::u32string ellipsis = U"...";
  const bool withEllipsis = (flags & DT_END_ELLIPSIS) != 0;
  const bool background = canvas.Brush().Style != TBrushStyle::bsClear;

  for (std::size_t n = 0; n < lines.size() && !visible.Empty(); ++n) {
    const i64 y = top + static_cast<i64>(n) * lineHeight;
    if (y >= visible.bottom) break;
    if (y + lineHeight <= visible.top) continue;
    Line line = lines[n];
    bool cut = false;
    if (withEllipsis && line.width > limit) {
      const i64 room = limit - advances.Walk(ellipsis, 0, ellipsis.size(), 0, false);
      i64 w = 0;
      std::size_t end = line.begin;
      while (end < line.end) {
        const i64 next = advances.Walk(text, end, end + 1, w, expandTabs);
        if (next > room) break;
        w = next;
        ++end;
      }
      line.end = end;
      line.width = advances.Walk(ellipsis, 0, ellipsis.size(), w, false);
      cut = true;
    }
    i64 x = r.left;
    if (flags & DT_CENTER) {
      x = r.left + (limit - line.width) / 2;
    } else if (flags & DT_RIGHT) {
      x = r.right - line.width;
    }
    if (background) {
      canvas.FillRect({ClampToInt(x), ClampToInt(y), ClampToInt(x + line.width), ClampToInt(y + lineHeight)});
    }
    const int baseline = ClampToInt(y + metrics.ascent);
    DrawPiece(canvas, text, line.begin, line.end, x, baseline, expandTabs, advances);
    if (cut) {
      const i64 at = advances.Walk(text, line.begin, line.end, 0, expandTabs);
      canvas.DrawRun(ellipsis, ClampToInt(x + at), baseline, canvas.Font().Color());
    }
    // Underlined accelerator characters of this line.
    auto it = std::lower_bound(prepared.underlined.begin(), prepared.underlined.end(), line.begin);
    for (; it != prepared.underlined.end() && *it < line.end; ++it) {
      const i64 from = x + advances.Walk(text, line.begin, *it, 0, expandTabs);
      const i64 to = from + advances.Of(text[*it]);
      const i64 underlineY = std::min(y + metrics.ascent + 1, y + lineHeight - 1);
      for (i64 px = std::max<i64>(from, visible.left); px < std::min<i64>(to, visible.right); ++px) {
        canvas.Pixel(ClampToInt(px), ClampToInt(underlineY), canvas.Font().Color());
      }
    }
  }
  canvas.SetClip(savedClip);
  return ClampToInt(height);
}

}  // namespace

int DrawTextAnsi(TCanvas& canvas, const AnsiString& text, TRect& r, std::uint32_t flags) {
  return DrawTextImpl(canvas, AnsiToUtf32(text), r, flags);
}

int DrawTextWide(TCanvas& canvas, const WideString& text, TRect& r, std::uint32_t flags) {
  return DrawTextImpl(canvas, WideToUtf32(text), r, flags);
}

}  // namespace vcl
