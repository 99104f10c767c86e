#include "platform/freetype/face_snapshot.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/freetype/cache_file.h"
#include "platform/freetype/freetype_library.h"

namespace platform::freetype {
namespace {

// The program's own layout of the file; a new version makes old files stale.
constexpr char kMagic[] = "baudora-faces 1\n";
// Far above what the faces of a few windows take (the main window's two: some 6 KB).
constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;
// Bounds that no real glyph or face comes near: a damaged file cannot make huge allocations.
constexpr int kMaxExtent = 4096;
constexpr std::uint32_t kMaxGlyphs = 65536;

class Writer {
 public:
  void Bytes(const void* data, std::size_t size) { out_.append(static_cast<const char*>(data), size); }
  void U32(std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    Bytes(b, 4);
  }
  void Int(int v) { U32(static_cast<std::uint32_t>(v)); }
  void Bool(bool v) { U32(v ? 1 : 0); }
  void String(const std::string& s) {
    U32(static_cast<std::uint32_t>(s.size()));
    Bytes(s.data(), s.size());
  }
  const std::string& Text() const { return out_; }

 private:
  std::string out_;
};

// Reads what Writer wrote; once anything is missing or out of its bounds, every later read fails.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return at_ == in_.size(); }
  std::uint32_t U32() {
    if (!Have(4)) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(in_.data() + at_);
    at_ += 4;
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  }
  // A whole number within [lo, hi].
  int Int(int lo, int hi) {
    const int v = static_cast<int>(U32());
    if (v < lo || v > hi) ok_ = false;
    return ok_ ? v : lo;
  }
  bool Bool() { return Int(0, 1) == 1; }
  std::string String() {
    const std::uint32_t size = U32();
    if (!Have(size)) return {};
    std::string s(in_.substr(at_, size));
    at_ += size;
    return s;
  }
  bool Bytes(std::vector<std::uint8_t>& out, std::size_t size) {
    if (!Have(size)) return false;
    const auto* from = reinterpret_cast<const std::uint8_t*>(in_.data() + at_);
    out.assign(from, from + size);
    at_ += size;
    return true;
  }

 private:
  bool Have(std::size_t size) {
    if (ok_ && in_.size() - at_ >= size) return true;
    ok_ = false;
    return false;
  }
  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

void WriteFace(Writer& w, const FaceSnapshot& face) {
  w.String(face.source.path);
  w.Int(face.source.index);
  w.Bool(face.source.syntheticBold);
  w.Bool(face.source.syntheticItalic);
  w.String(FileStamp(face.source.path));
  w.Int(face.pixelHeight);
  w.Bool(face.fitDesignWidths);
  w.Int(face.glyphHeight);
  w.Int(face.metrics.ascent);
  w.Int(face.metrics.descent);
  w.Int(face.metrics.height);
  w.Int(face.metrics.averageWidth);
  w.Int(face.underlineOffset);
  w.Int(face.strikeOutOffset);
  w.Int(face.boldPixels);
  w.Int(face.reach);
  w.U32(face.missingGlyph);
  w.U32(static_cast<std::uint32_t>(face.glyphs.size()));
  for (const FaceSnapshot::Glyph& g : face.glyphs) {
    w.U32(g.index);
    w.Int(g.advance);
    w.Int(g.left);
    w.Int(g.top);
    w.Int(g.width);
    w.Int(g.rows);
  }
  w.U32(static_cast<std::uint32_t>(face.chars.size()));
  for (const auto& [ch, record] : face.chars) {
    w.U32(static_cast<std::uint32_t>(ch));
    w.U32(record);
  }
  w.U32(static_cast<std::uint32_t>(face.coverage.size()));
  w.Bytes(face.coverage.data(), face.coverage.size());
}

// One face; nullopt when the file is damaged. `current` is false for a face whose font file has
// changed since.
std::optional<FaceSnapshot> ReadFace(Reader& r, bool& current) {
  FaceSnapshot face;
  face.source.path = r.String();
  face.source.index = r.Int(0, 0x7FFFFFFF);
  face.source.syntheticBold = r.Bool();
  face.source.syntheticItalic = r.Bool();
  const std::string fileStamp = r.String();
  face.pixelHeight = r.Int(1, kMaxExtent);
  face.fitDesignWidths = r.Bool();
  face.glyphHeight = r.Int(1, kMaxExtent);
  face.metrics.ascent = r.Int(1, kMaxExtent);
  face.metrics.descent = r.Int(0, kMaxExtent);
  face.metrics.height = r.Int(1, 2 * kMaxExtent);
  face.metrics.averageWidth = r.Int(0, kMaxExtent);
  face.underlineOffset = r.Int(1, kMaxExtent);
  face.strikeOutOffset = r.Int(1, kMaxExtent);
  face.boldPixels = r.Int(0, kMaxExtent);
  face.reach = r.Int(0, 4 * kMaxExtent);
  face.missingGlyph = r.U32();
  const std::uint32_t glyphCount = r.U32();
  if (!r.Ok() || glyphCount > kMaxGlyphs) return std::nullopt;
  std::size_t coverage = 0;
  face.glyphs.resize(glyphCount);
  for (FaceSnapshot::Glyph& g : face.glyphs) {
    g.index = r.U32();
    g.advance = r.Int(-kMaxExtent, kMaxExtent);
    g.left = r.Int(-kMaxExtent, kMaxExtent);
    g.top = r.Int(-kMaxExtent, kMaxExtent);
    g.width = r.Int(0, kMaxExtent);
    g.rows = r.Int(0, kMaxExtent);
    coverage += static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows);
  }
  const std::uint32_t charCount = r.U32();
  if (!r.Ok() || charCount > kMaxGlyphs) return std::nullopt;
  face.chars.resize(charCount);
  for (auto& [ch, record] : face.chars) {
    ch = static_cast<char32_t>(r.Int(0, 0x10FFFF));
    record = static_cast<std::uint32_t>(r.Int(0, static_cast<int>(glyphCount) - 1));
  }
  if (!r.Ok() || r.U32() != coverage || !r.Bytes(face.coverage, coverage)) return std::nullopt;
  if (face.metrics.height != face.metrics.ascent + face.metrics.descent || face.source.path.empty())
    return std::nullopt;
  current = fileStamp != "-" && FileStamp(face.source.path) == fileStamp;
  return face;
}

std::string ThisProgram() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

std::string FaceSnapshotFile::DefaultPath() { return CacheFilePath("faces"); }

std::string FaceSnapshotFile::RendererStamp(const std::string& freetypeFile) {
  const std::string program = ThisProgram();
  const char* libraryPath = std::getenv("LD_LIBRARY_PATH");
  return program + "=" + FileStamp(program) + ";" + freetypeFile + "=" + FileStamp(freetypeFile) +
         ";LD_LIBRARY_PATH=" + (libraryPath ? libraryPath : "") + ";/etc/ld.so.cache=" + FileStamp("/etc/ld.so.cache");
}

std::vector<FaceSnapshot> FaceSnapshotFile::Load(const std::string& path) {
  const std::optional<std::string> text = ReadCacheFile(path, kMaxFileSize);
  if (!text || text->compare(0, sizeof kMagic - 1, kMagic) != 0) return {};
  Reader r(std::string_view(*text).substr(sizeof kMagic - 1));
  // FreeType is not loaded yet: its file is the one that drew the glyphs, unless anything changed.
  const std::string freetypeFile = r.String();
  if (freetypeFile.empty() || r.String() != RendererStamp(freetypeFile)) return {};
  const std::uint32_t count = r.U32();
  if (!r.Ok() || count > kMaxGlyphs) return {};
  std::vector<FaceSnapshot> faces;
  for (std::uint32_t i = 0; i < count; ++i) {
    bool current = false;
    std::optional<FaceSnapshot> face = ReadFace(r, current);
    if (!face) return {};
    if (current) faces.push_back(std::move(*face));
  }
  if (!r.AtEnd()) return {};
  return faces;
}

bool FaceSnapshotFile::Save(const std::string& path, const std::vector<FaceSnapshot>& faces) {
  const std::string freetypeFile = FreeTypeLibrary::File();
  if (freetypeFile.empty()) return false;  // nothing was drawn by it
  Writer w;
  w.Bytes(kMagic, sizeof kMagic - 1);
  w.String(freetypeFile);
  w.String(RendererStamp(freetypeFile));
  w.U32(static_cast<std::uint32_t>(faces.size()));
  for (const FaceSnapshot& face : faces) WriteFace(w, face);
  return ReplaceCacheFile(path, w.Text());
}

}  // namespace platform::freetype
