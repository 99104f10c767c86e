// A font file read through FreeType's stream interface with positioned reads, instead of the
// whole file mapped into memory. FreeType keeps the few tables it needs and reads each glyph's
// outline when it is loaded, so a face costs tens of kilobytes of heap rather than every page of
// the file it happened to touch (half a megabyte resident for the two faces of the main window).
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
  FileStream();
  std::unique_ptr<FT_StreamRec_> stream_;
};

}  // namespace platform::freetype
