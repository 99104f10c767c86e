// The font files of a start remembered for the next: used while the files and the font
// configuration are as they were, ignored (and fontconfig asked again) as soon as anything of them
// changed or the file is not what was written.
#include "platform/freetype/font_file_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/freetype/freetype_font_service.h"

namespace {

namespace fs = std::filesystem;
using platform::FontRequest;
using platform::freetype::FaceSource;
using platform::freetype::FontFileCache;
using platform::freetype::FreeTypeFontService;
using platform::freetype::kLastResortFontPath;

class FontFileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kLastResortFontPath)) GTEST_SKIP() << "no DejaVu Sans file";
    dir_ = fs::temp_directory_path() / ("baudora-font-cache-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    font_ = (dir_ / "Face.ttf").string();
    fs::copy_file(kLastResortFontPath, font_, fs::copy_options::overwrite_existing);
    cache_ = (dir_ / "cache" / "fonts").string();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // A cache that answers "MS Sans Serif" at 11 px with the copied face: a file fontconfig would
  // never choose for that family, so a font served from it proves the cache was read.
  void WriteCache() {
    FontFileCache cache;
    cache.Remember({"MS Sans Serif", false, false, 11}, {FaceSource{font_, 0, false, false}, true});
    ASSERT_TRUE(cache.Save(cache_));
  }

  std::string ServedBy(const std::string& family, int pixelHeight) {
    platform::freetype::FontServiceOptions options;
    options.cacheFile = cache_;
    FreeTypeFontService fonts(options);
    FontRequest request;
    request.family = family;
    request.pixelHeight = pixelHeight;
    const std::optional<FaceSource> source = fonts.SourceOf(fonts.Open(request));
    fonts.ReleaseLookup();
    return source ? source->path : "";
  }

  fs::path dir_;
  std::string font_;
  std::string cache_;
};

TEST_F(FontFileCacheTest, AStartUsesTheFilesTheLastOneFound) {
  WriteCache();
  EXPECT_EQ(ServedBy("MS Sans Serif", 11), font_);

  // Another size is looked up and added; what was there stays.
  const std::string other = ServedBy("MS Sans Serif", 15);
  ASSERT_FALSE(other.empty());
  EXPECT_NE(other, font_);
  FontFileCache cache;
  ASSERT_TRUE(cache.Load(cache_));
  ASSERT_TRUE(cache.Find({"MS Sans Serif", false, false, 15}).has_value());
  EXPECT_EQ(cache.Find({"MS Sans Serif", false, false, 15})->source.path, other);
  EXPECT_EQ(cache.Find({"MS Sans Serif", false, false, 11})->source.path, font_);
  EXPECT_FALSE(cache.Find({"MS Sans Serif", true, false, 11}).has_value());
}

TEST_F(FontFileCacheTest, AnythingChangedOrDamagedMeansAskingFontconfigAgain) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the font file was changed", [this] { std::ofstream(font_, std::ios::app) << "x"; }},
      {"the font file is gone", [this] { fs::remove(font_); }},
      {"another user's font caches", [this] { ::setenv("XDG_CACHE_HOME", (dir_ / "xdg").c_str(), 1); }},
      {"the file is cut short", [this] { fs::resize_file(cache_, fs::file_size(cache_) - 3); }},
      {"a number is not one",
       [this] {
         std::ifstream in(cache_);
         std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         text.replace(text.find("\t11\t"), 4, "\t1x\t");
         std::ofstream(cache_, std::ios::trunc) << text;
       }},
      {"another format", [this] { std::ofstream(cache_, std::ios::trunc) << "baudora-fonts 9\n"; }},
      {"far too big", [this] { std::ofstream(cache_, std::ios::app) << std::string(70000, 'x'); }},
      {"not there at all", [this] { fs::remove(cache_); }},
  };
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  const std::optional<std::string> oldCacheHome = cacheHome ? std::optional<std::string>(cacheHome) : std::nullopt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::copy_file(kLastResortFontPath, font_, fs::copy_options::overwrite_existing);
    WriteCache();
    c.change();
    FontFileCache cache;
    EXPECT_FALSE(cache.Load(cache_));
    EXPECT_FALSE(cache.Find({"MS Sans Serif", false, false, 11}).has_value());
    // The start finds its font through fontconfig instead, and remembers that.
    const std::string served = ServedBy("MS Sans Serif", 11);
    EXPECT_FALSE(served.empty());
    EXPECT_NE(served, font_);
    EXPECT_TRUE(cache.Load(cache_));
    if (oldCacheHome) {
      ::setenv("XDG_CACHE_HOME", oldCacheHome->c_str(), 1);
    } else {
      ::unsetenv("XDG_CACHE_HOME");
    }
  }
}

}  // namespace
