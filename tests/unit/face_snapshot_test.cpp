// The faces a start drew, kept for the next: a warm start measures and draws exactly what a cold
// one did without reading the font file, goes to the file only for what it has not seen, and
// ignores a file that no longer describes the fonts or is damaged.
#include "platform/freetype/face_snapshot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/freetype/freetype_font_service.h"
#include "platform/freetype/freetype_library.h"
#include "platform/freetype/sized_face.h"

namespace {

namespace fs = std::filesystem;
using platform::FontId;
using platform::FontRequest;
using platform::freetype::FaceSnapshot;
using platform::freetype::FaceSnapshotFile;
using platform::freetype::FreeTypeFontService;
using platform::freetype::kLastResortFontPath;

// Plain ASCII, Latin-1 and Cyrillic: the program's texts.
constexpr std::u32string_view kSeen = U"Baud 9600: 9615,4 \u00B10,16% \u0421\u043A\u043E\u0440\u043E\u0441\u0442\u044C";
constexpr std::u32string_view kUnseen = U"QWxyz \u00C4\u0416!";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

FontRequest Request(int pixelHeight, bool bold) {
  FontRequest request;
  request.family = "Any";
  request.pixelHeight = pixelHeight;
  request.bold = bold;
  return request;
}

// What a font measures and draws for a text: the picture's bytes and the advances.
struct Rendering {
  platform::FontMetrics metrics;
  std::vector<int> advances;
  std::vector<std::uint8_t> pixels;
  bool operator==(const Rendering& other) const {
    return metrics.ascent == other.metrics.ascent && metrics.descent == other.metrics.descent &&
           metrics.height == other.metrics.height && metrics.averageWidth == other.metrics.averageWidth &&
           advances == other.advances && pixels == other.pixels;
  }
};

Rendering Render(FreeTypeFontService& fonts, const FontRequest& request, std::u32string_view text) {
  const FontId font = fonts.Open(request);
  Rendering r;
  r.metrics = fonts.Metrics(font);
  for (char32_t ch : text) r.advances.push_back(fonts.Advance(font, ch));
  constexpr int kWidth = 260, kHeight = 40;
  r.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight * 3, 255);
  fonts.Draw(font, text, 2, 28, 0, 0, 0, {r.pixels.data(), kWidth, kHeight, kWidth * 3}, {0, 0, kWidth, kHeight});
  return r;
}

class FaceSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kLastResortFontPath)) GTEST_SKIP() << "no DejaVu Sans file";
    dir_ = fs::temp_directory_path() / ("baudora-face-snapshot-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    font_ = (dir_ / "Face.ttf").string();
    fs::copy_file(kLastResortFontPath, font_, fs::copy_options::overwrite_existing);
    snapshot_ = (dir_ / "cache" / "faces").string();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The fixed file stands in for any family, drawn narrower than it is (design_widths.h): the
  // glyph height the snapshot keeps is not the pixel height.
  platform::freetype::FontServiceOptions Options(bool snapshot = true) const {
    platform::freetype::FontServiceOptions options;
    options.useFontconfig = false;
    options.lastResortPath = font_;
    if (snapshot) options.snapshotFile = snapshot_;
    return options;
  }

  // A cold start drawing kSeen in the regular and the made-up bold face, saved at its end.
  std::vector<Rendering> ColdStart() {
    FreeTypeFontService fonts(Options());
    std::vector<Rendering> drawn = {Render(fonts, Request(14, false), kSeen), Render(fonts, Request(14, true), kSeen)};
    fonts.ReleaseLookup();
    return drawn;
  }

  // The font file's bytes replaced by zeros of the same size and time: the snapshot still counts,
  // and anything read from the file fails.
  void SpoilFontKeepingItsStamp() {
    struct stat before {};
    ASSERT_EQ(::stat(font_.c_str(), &before), 0);
    std::ofstream(font_, std::ios::binary | std::ios::trunc)
        << std::string(static_cast<std::size_t>(before.st_size), '\0');
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, font_.c_str(), times, 0), 0);
  }

  fs::path dir_;
  std::string font_;
  std::string snapshot_;
};

TEST_F(FaceSnapshotTest, AWarmStartDrawsWhatTheColdOneDrewWithoutTheFontFile) {
  const std::vector<Rendering> cold = ColdStart();
  ASSERT_TRUE(fs::exists(snapshot_));
  const std::vector<FaceSnapshot> kept = FaceSnapshotFile::Load(snapshot_);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(kept[0].glyphHeight, 14) << "the fitted height is what must be kept";
  SpoilFontKeepingItsStamp();
  const std::string savedBytes = ReadAll(snapshot_);

  FreeTypeFontService fonts(Options());
  EXPECT_TRUE(Render(fonts, Request(14, false), kSeen) == cold[0]);
  EXPECT_TRUE(Render(fonts, Request(14, true), kSeen) == cold[1]);
  // What the file would have to give fails to load, but the font still answers and draws.
  const Rendering unseen = Render(fonts, Request(14, false), kUnseen);
  for (int advance : unseen.advances) EXPECT_GE(advance, 0);
  // A face whose file failed is not saved: the next start still gets the snapshot as it was.
  fonts.ReleaseLookup();
  EXPECT_EQ(ReadAll(snapshot_), savedBytes);
}

TEST_F(FaceSnapshotTest, CharactersNewToARestoredFaceAreTheFileGlyphsAndAreKeptToo) {
  ColdStart();
  FreeTypeFontService fresh(Options(false));
  const Rendering expected = Render(fresh, Request(14, true), kUnseen);

  FreeTypeFontService warm(Options());
  EXPECT_TRUE(Render(warm, Request(14, true), kUnseen) == expected);
  warm.ReleaseLookup();

  // The next start has them from the snapshot, file or no file.
  SpoilFontKeepingItsStamp();
  FreeTypeFontService next(Options());
  EXPECT_TRUE(Render(next, Request(14, true), kUnseen) == expected);
}

// A start at another size adds its faces; the faces it did not use stay for the starts that do.
TEST_F(FaceSnapshotTest, FacesOfOtherSizesStayInTheFile) {
  const std::vector<Rendering> cold = ColdStart();
  Rendering large;
  {
    FreeTypeFontService fonts(Options());
    large = Render(fonts, Request(20, false), kSeen);
    fonts.ReleaseLookup();
  }
  EXPECT_EQ(FaceSnapshotFile::Load(snapshot_).size(), 3u);
  SpoilFontKeepingItsStamp();
  FreeTypeFontService fonts(Options());
  EXPECT_TRUE(Render(fonts, Request(14, true), kSeen) == cold[1]);
  EXPECT_TRUE(Render(fonts, Request(20, false), kSeen) == large);
}

TEST_F(FaceSnapshotTest, AStaleOrDamagedFileGivesNoFaces) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the font file was changed", [this] { std::ofstream(font_, std::ios::app) << "x"; }},
      {"the font file is gone", [this] { fs::remove(font_); }},
      {"drawn by another build of the program",
       [this] {
         std::string bytes = ReadAll(snapshot_);
         const std::string program = fs::read_symlink("/proc/self/exe").string() + "=";
         const std::size_t at = bytes.find(program);
         ASSERT_NE(at, std::string::npos);
         const std::size_t digit = at + program.size();  // of the program's size
         bytes[digit] = bytes[digit] == '1' ? '2' : '1';
         std::ofstream(snapshot_, std::ios::binary | std::ios::trunc) << bytes;
       }},
      {"another format", [this] { std::ofstream(snapshot_, std::ios::trunc) << "baudora-faces 9\n"; }},
      {"trailing bytes", [this] { std::ofstream(snapshot_, std::ios::app) << "x"; }},
      {"not there at all", [this] { fs::remove(snapshot_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::copy_file(kLastResortFontPath, font_, fs::copy_options::overwrite_existing);
    ColdStart();
    ASSERT_EQ(FaceSnapshotFile::Load(snapshot_).size(), 2u);
    c.change();
    EXPECT_TRUE(FaceSnapshotFile::Load(snapshot_).empty());
  }
}

// Whatever the bytes, loading and drawing from a snapshot stays inside what it allocated (the
// sanitizer build checks): cut short anywhere it gives nothing, a changed byte at most changes
// what is drawn. Every third byte: each field of four is hit at least once.
TEST_F(FaceSnapshotTest, DamagedBytesNeverLeadOutsideTheSnapshot) {
  ColdStart();
  const std::string whole = ReadAll(snapshot_);
  ASSERT_GT(whole.size(), 1000u);
  const std::string damaged = (dir_ / "damaged").string();
  for (std::size_t length = 0; length < whole.size(); length += 3) {
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << whole.substr(0, length);
    ASSERT_TRUE(FaceSnapshotFile::Load(damaged).empty()) << "cut at " << length;
  }
  // Characters the damage made new go to a file that fails at once.
  SpoilFontKeepingItsStamp();
  platform::freetype::FreeTypeLibrary library;
  std::vector<std::uint8_t> pixels(40 * 20 * 3);
  for (std::size_t at = 0; at < whole.size(); at += 3) {
    std::string bytes = whole;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
    for (FaceSnapshot& snapshot : FaceSnapshotFile::Load(damaged)) {
      auto face = platform::freetype::SizedFace::Restore(library, std::move(snapshot));
      face->DrawRun(kSeen, -3, 15, {0, 0, 0}, {pixels.data(), 40, 20, 40 * 3}, {0, 0, 40, 20});
    }
  }
}

}  // namespace
