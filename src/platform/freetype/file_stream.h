// A font file read through FreeType's stream interface with positioned reads, instead of the
// whole file mapped into memory. FreeType keeps the few tables it needs and reads each glyph's
// outline when it is loaded, so a face costs tens of kilobytes of heap rather than every page of
// the file it happened to touch (half a megabyte resident for the two faces of the main window).
// FreeType reads many fields two bytes at a time, from a few places in turn (a glyph's metrics,
// then its outline), so small reads go through a cache of a few blocks.
#pragma once

#include <memory>
#include <string>

struct FT_StreamRec_;

namespace platform::freetype {

class FileStream {
 public:
  // nullptr when the file cannot be opened or is not a regular file.
  static std::unique_ptr<FileStream> Open(const std::string& path);
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // For FT_Open_Face. It must outlive the face; FreeType closes the file when the face is done
  // (or when opening it fails), and this object frees the record afterwards.
  FT_StreamRec_* Stream() const { return stream_.get(); }

 private:
  static constexpr unsigned long kBlockSize = 2048;
  static constexpr int kBlocks = 8;

  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    unsigned long offset = 0;
    unsigned long length = 0;  // 0: nothing cached
    unsigned long lastUse = 0;
  };

  FileStream();
  static unsigned long Read(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer, unsigned long count);
  static void Close(FT_StreamRec_* stream);
  // Reads from the file itself; what it got, short at the end of the file or on an error.
  unsigned long ReadFile(unsigned long offset, unsigned char* buffer, unsigned long count) const;
  // The cached block holding [offset, offset + count), read in place of the least recently used.
  const Block& BlockFor(unsigned long offset, unsigned long count);

  std::unique_ptr<FT_StreamRec_> stream_;
  int fd_ = -1;
  Block blocks_[kBlocks];
  unsigned long uses_ = 0;
};

}  // namespace platform::freetype
