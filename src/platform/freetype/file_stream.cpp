#include "platform/freetype/file_stream.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::freetype {
namespace {

int Descriptor(FT_Stream stream) { return static_cast<int>(stream->descriptor.value); }

// FreeType's read callback: a count of 0 is a seek, answered 0 when the position exists.
unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;
  if (offset >= stream->size || Descriptor(stream) < 0) return 0;
  unsigned long done = 0;
  while (done < count) {
    const ssize_t got = pread(Descriptor(stream), buffer + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<unsigned long>(got);
  }
  return done;
}

void Close(FT_Stream stream) {
  if (Descriptor(stream) >= 0) close(Descriptor(stream));
  stream->descriptor.value = -1;
}

}  // namespace

FileStream::FileStream() : stream_(std::make_unique<FT_StreamRec_>()) { stream_->descriptor.value = -1; }

FileStream::~FileStream() { Close(stream_.get()); }

std::unique_ptr<FileStream> FileStream::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<FileStream> file(new FileStream());
  FT_Stream stream = file->stream_.get();
  stream->descriptor.value = fd;
  stream->size = static_cast<unsigned long>(info.st_size);
  stream->read = Read;
  stream->close = Close;
  return file;
}

}  // namespace platform::freetype
