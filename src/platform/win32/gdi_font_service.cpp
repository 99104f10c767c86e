#include "platform/win32/gdi_font_service.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/dib_picture.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

// What a font that GDI could not make measures like: an ordinary 11-pixel UI face.
constexpr FontMetrics kNullMetrics{10, 3, 13, 6};
constexpr int kNullAdvance = 6;

// Faces with the advance widths of the classic Windows sans fonts, tried in this order when the
// requested family is missing: layouts made for those fit.
constexpr std::array<const wchar_t*, 5> kFallbackSans{L"Microsoft Sans Serif", L"Arial", L"Liberation Sans", L"Tahoma",
                                                      L"DejaVu Sans"};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Paints the pixels [x0, x1) of row y that lie inside `area` (already limited to the target).
void FillRow(const MutablePixelView& target, const Rect& area, long long y, long long x0, long long x1, std::uint8_t r,
             std::uint8_t g, std::uint8_t b) {
  if (y < area.top || y >= area.bottom) return;
  const long long from = std::max<long long>(x0, area.left);
  const long long to = std::min<long long>(x1, area.right);
  for (long long x = from; x < to; ++x) {
    std::uint8_t* p = target.bits + static_cast<std::ptrdiff_t>(y) * target.stride + static_cast<std::ptrdiff_t>(x) * 3;
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
}

char32_t Sanitized(char32_t ch) { return ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF) ? 0xFFFD : ch; }

// One character as UTF-16; returns the number of units (1 or 2).
int EncodeUtf16(char32_t ch, wchar_t* units) {
  ch = Sanitized(ch);
  if (ch < 0x10000) {
    units[0] = static_cast<wchar_t>(ch);
    return 1;
  }
  ch -= 0x10000;
  units[0] = static_cast<wchar_t>(0xD800 + (ch >> 10));
  units[1] = static_cast<wchar_t>(0xDC00 + (ch & 0x3FF));
  return 2;
}

// The character sets a family is installed in; empty when the system does not have it.
struct FamilyInfo {
  bool found = false;
  bool cyrillic = false;
};

int CALLBACK CollectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* info = reinterpret_cast<FamilyInfo*>(data);
  info->found = true;
  if (font->lfCharSet == RUSSIAN_CHARSET) info->cyrillic = true;
  return 1;
}

FamilyInfo LookUpFamily(HDC dc, const std::wstring& family) {
  FamilyInfo info;
  if (family.empty() || family.size() >= LF_FACESIZE) return info;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  CopyToField(family, query.lfFaceName, LF_FACESIZE);
  EnumFontFamiliesExW(dc, &query, CollectFamily, reinterpret_cast<LPARAM>(&info), 0);
  return info;
}

class GdiFontService final : public FontService {
 public:
  GdiFontService() : dc_(CreateCompatibleDC(nullptr)) {
    fonts_.emplace_back();  // id 0: the null font, for ids never handed out
    if (dc_) original_ = GetCurrentObject(dc_, OBJ_FONT);
  }

  ~GdiFontService() override {
    if (dc_) {
      SelectObject(dc_, original_);
      DeleteDC(dc_);
    }
    if (picture_.dc()) SelectObject(picture_.dc(), pictureFont_);
    for (Font& font : fonts_) {
      if (font.handle) DeleteObject(font.handle);
    }
  }

  GdiFontService(const GdiFontService&) = delete;
  GdiFontService& operator=(const GdiFontService&) = delete;

  FontId Open(const FontRequest& request) override {
    for (std::size_t id = 1; id < fonts_.size(); ++id) {
      if (fonts_[id].request == request) return static_cast<FontId>(id);
    }
    Font font;
    font.request = request;
    font.handle = Create(request);
    if (font.handle) ComputeMetrics(font);
    fonts_.push_back(std::move(font));
    return static_cast<FontId>(fonts_.size() - 1);
  }

  FontMetrics Metrics(FontId id) override { return Get(id).metrics; }

  int Advance(FontId id, char32_t ch) override { return AdvanceOf(Get(id), ch); }

  void Draw(FontId id, std::u32string_view text, int x, int baselineY, std::uint8_t r, std::uint8_t g, std::uint8_t b,
            const MutablePixelView& target, const Rect& clip) override;

 private:
  struct Font {
    FontRequest request;
    HFONT handle = nullptr;  // nullptr: the null font
    FontMetrics metrics = kNullMetrics;
    int reach = 0;                 // how far ink may stick out beyond the advance and the em, in pixels
    int underlineOffset = 1;       // rows below the baseline
    int strikeOutOffset = 1;       // rows above it
    std::array<int, 256> latin{};  // advances of U+0000..U+00FF, -1 until measured
    std::unordered_map<char32_t, int> others;
  };

  Font& Get(FontId id) {
    if (id <= 0 || static_cast<std::size_t>(id) >= fonts_.size()) return fonts_[0];
    return fonts_[static_cast<std::size_t>(id)];
  }

  HFONT Create(const FontRequest& request);
  void ComputeMetrics(Font& font);
  int AdvanceOf(Font& font, char32_t ch);
  int Measure(Font& font, char32_t ch);

  HDC dc_;  // where fonts are measured
  HGDIOBJ original_ = nullptr;
  DibPicture picture_;
  HGDIOBJ pictureFont_ = nullptr;  // where runs are rendered before they are blended
  std::vector<Font> fonts_;
};

HFONT GdiFontService::Create(const FontRequest& request) {
  if (!dc_) return nullptr;
  std::wstring family = ToWide(request.family);
  FamilyInfo info;
  if (EqualIgnoringCase(request.family, "serif")) family = L"Times New Roman";
  if (EqualIgnoringCase(request.family, "monospace") || EqualIgnoringCase(request.family, "mono")) {
    family = L"Courier New";
  }
  info = LookUpFamily(dc_, family);
  for (std::size_t i = 0; !info.found && i < kFallbackSans.size(); ++i) {
    family = kFallbackSans[i];
    info = LookUpFamily(dc_, family);
  }
  LOGFONTW font{};
  // Negative: the character (em) height, as the classic fonts' point sizes give it.
  font.lfHeight = -std::clamp(request.pixelHeight, 1, 1024);
  font.lfWeight = request.bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = request.italic;
  // Underline and strike-out are drawn here, not by GDI: GDI draws none for bitmap faces under
  // every system, and one line of one pixel is what the FreeType service draws too.
  // A bitmap family such as MS Sans Serif comes in one file per code page: the Cyrillic one, when
  // there is one, draws the program's Russian texts; outline faces take any character either way.
  font.lfCharSet = info.cyrillic ? RUSSIAN_CHARSET : DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = ANTIALIASED_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  if (info.found) CopyToField(family, font.lfFaceName, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

void GdiFontService::ComputeMetrics(Font& font) {
  font.latin.fill(-1);
  SelectObject(dc_, font.handle);
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(dc_, &tm)) {
    DeleteObject(font.handle);
    font.handle = nullptr;
    return;
  }
  font.metrics.ascent = std::max<int>(1, tm.tmAscent);
  font.metrics.descent = std::max<int>(0, tm.tmDescent);
  font.metrics.height = font.metrics.ascent + font.metrics.descent;
  int sum = 0;
  for (char32_t ch = U'a'; ch <= U'z'; ++ch) sum += AdvanceOf(font, ch);
  font.metrics.averageWidth = (sum + 13) / 26;
  // Generous: accents, swashes and the slant of an italic may stick out well beyond the em.
  font.reach = 2 * std::max<int>(tm.tmHeight, std::abs(font.request.pixelHeight)) + tm.tmOverhang + 2;

  // The face's own line positions where it has them (outline faces), else a row under the
  // baseline and a third of the ascent.
  font.underlineOffset = 1;
  font.strikeOutOffset = std::max(1, font.metrics.ascent / 3);
  OUTLINETEXTMETRICW otm{};
  otm.otmSize = sizeof otm;
  if (GetOutlineTextMetricsW(dc_, sizeof otm, &otm)) {
    if (otm.otmsUnderscorePosition < 0) font.underlineOffset = -otm.otmsUnderscorePosition;
    if (otm.otmsStrikeoutPosition > 0) font.strikeOutOffset = otm.otmsStrikeoutPosition;
  }
  font.underlineOffset = std::clamp(font.underlineOffset, 1, std::max(1, font.metrics.descent - 1));
  font.strikeOutOffset = std::clamp(font.strikeOutOffset, 1, std::max(1, font.metrics.ascent - 1));
}

int GdiFontService::AdvanceOf(Font& font, char32_t ch) {
  if (!font.handle) return kNullAdvance;
  ch = Sanitized(ch);
  if (ch < font.latin.size()) {
    int& advance = font.latin[ch];
    if (advance < 0) advance = Measure(font, ch);
    return advance;
  }
  auto it = font.others.find(ch);
  if (it != font.others.end()) return it->second;
  const int advance = Measure(font, ch);
  font.others.emplace(ch, advance);
  return advance;
}

int GdiFontService::Measure(Font& font, char32_t ch) {
  wchar_t units[2];
  const int count = EncodeUtf16(ch, units);
  SelectObject(dc_, font.handle);
  SIZE size{};
  if (!GetTextExtentPoint32W(dc_, units, count, &size)) return 0;
  return std::max<int>(0, size.cx);
}

void GdiFontService::Draw(FontId id, std::u32string_view text, int x, int baselineY, std::uint8_t r, std::uint8_t g,
                          std::uint8_t b, const MutablePixelView& target, const Rect& clip) {
  if (!target.bits || target.width <= 0 || target.height <= 0 || text.empty()) return;
  const Rect area = clip.Intersect({0, 0, target.width, target.height});
  if (area.Empty()) return;
  Font& font = Get(id);
  if (!font.handle || !dc_) return;
  // A run far above or below the clip shows nothing.
  const long long reach = font.reach;
  const Rect box = area.Intersect({area.left, static_cast<int>(std::max<long long>(area.top, baselineY - reach)),
                                   area.right, static_cast<int>(std::min<long long>(area.bottom, baselineY + reach))});
  if (box.Empty()) return;

  // Only the characters whose ink can reach the box are given to GDI, at pens relative to it, so
  // that no coordinate leaves GDI's range however far the run starts.
  std::wstring units;
  std::vector<INT> advances;
  long long pen = x;
  long long firstPen = 0;
  bool started = false;
  for (char32_t ch : text) {
    const int advance = AdvanceOf(font, ch);
    if (pen - reach >= box.right) {
      pen = std::max<long long>(pen, area.right);  // the rest lies right of the clip
      break;
    }
    if (pen + advance + reach > box.left) {
      if (!started) {
        started = true;
        firstPen = pen;
      }
      wchar_t pair[2];
      const int count = EncodeUtf16(ch, pair);
      units.append(pair, static_cast<std::size_t>(count));
      advances.push_back(advance);
      if (count == 2) advances.push_back(0);
    }
    pen += advance;
  }
  const long long end = pen;
  if (font.request.underline)
    FillRow(target, area, static_cast<long long>(baselineY) + font.underlineOffset, x, end, r, g, b);
  if (font.request.strikeOut)
    FillRow(target, area, static_cast<long long>(baselineY) - font.strikeOutOffset, x, end, r, g, b);
  if (units.empty()) return;

  const int width = box.Width();
  const int height = box.Height();
  if (!picture_.Reserve(width, height)) return;
  picture_.Clear(width, height);
  HDC dc = picture_.dc();
  HGDIOBJ previous = SelectObject(dc, font.handle);
  if (!pictureFont_) pictureFont_ = previous;
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT rect{0, 0, width, height};
  ExtTextOutW(dc, static_cast<int>(firstPen - box.left), baselineY - box.top, ETO_CLIPPED, &rect, units.data(),
              static_cast<UINT>(units.size()), advances.data());
  GdiFlush();

  // White on black: the brightest channel is the coverage, grey or not.
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* src = picture_.Row(row);
    std::uint8_t* dst = target.bits + static_cast<std::ptrdiff_t>(box.top + row) * target.stride +
                        static_cast<std::ptrdiff_t>(box.left) * 3;
    for (int col = 0; col < width; ++col, src += 4, dst += 3) {
      const unsigned coverage = std::max({src[0], src[1], src[2]});
      if (coverage == 0) continue;
      const unsigned rest = 255 - coverage;
      dst[0] = static_cast<std::uint8_t>((dst[0] * rest + b * coverage + 127) / 255);
      dst[1] = static_cast<std::uint8_t>((dst[1] * rest + g * coverage + 127) / 255);
      dst[2] = static_cast<std::uint8_t>((dst[2] * rest + r * coverage + 127) / 255);
    }
  }
}

}  // namespace
}  // namespace platform::win32

namespace platform {

std::unique_ptr<FontService> CreateGdiFontService() { return std::make_unique<win32::GdiFontService>(); }

}  // namespace platform
