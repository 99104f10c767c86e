#include "platform/freetype/file_stream.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::freetype {

FileStream::FileStream() : stream_(std::make_unique<FT_StreamRec_>()) { stream_->descriptor.pointer = this; }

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
  file->fd_ = fd;
  FT_Stream stream = file->stream_.get();
  stream->size = static_cast<unsigned long>(info.st_size);
  stream->read = Read;
  stream->close = Close;
  return file;
}

// FreeType's read callback: a count of 0 is a seek, answered 0 when the position exists.
unsigned long FileStream::Read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  auto& self = *static_cast<FileStream*>(stream->descriptor.pointer);
  if (count == 0) return offset <= stream->size ? 0 : 1;
  if (offset >= stream->size) return 0;
  count = std::min(count, stream->size - offset);
  // Large reads (a glyph's outline, a whole table) go straight to the file.
  if (count >= kBlockSize) return self.ReadFile(offset, buffer, count);
  const Block& block = self.BlockFor(offset, count);
  const unsigned long end = block.offset + block.length;
  const unsigned long copied = offset < end ? std::min(count, end - offset) : 0;
  if (copied > 0) std::memcpy(buffer, block.bytes.get() + (offset - block.offset), copied);
  return copied;
}

const FileStream::Block& FileStream::BlockFor(unsigned long offset, unsigned long count) {
  ++uses_;
  Block* oldest = &blocks_[0];
  for (Block& block : blocks_) {
    if (block.length > 0 && offset >= block.offset && offset + count <= block.offset + block.length) {
      block.lastUse = uses_;
      return block;
    }
    if (block.lastUse < oldest->lastUse) oldest = &block;
  }
  if (!oldest->bytes) oldest->bytes.reset(new unsigned char[kBlockSize]);
  // Aligned, unless the read would straddle two blocks.
  oldest->offset = offset - offset % kBlockSize;
  if (offset + count > oldest->offset + kBlockSize) oldest->offset = offset;
  oldest->length = ReadFile(oldest->offset, oldest->bytes.get(), kBlockSize);
  oldest->lastUse = uses_;
  return *oldest;
}

unsigned long FileStream::ReadFile(unsigned long offset, unsigned char* buffer, unsigned long count) const {
  if (fd_ < 0) return 0;
  unsigned long done = 0;
  while (done < count) {
    const ssize_t got = pread(fd_, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<unsigned long>(got);
  }
  return done;
}

void FileStream::Close(FT_Stream stream) {
  auto& self = *static_cast<FileStream*>(stream->descriptor.pointer);
  if (self.fd_ >= 0) close(self.fd_);
  self.fd_ = -1;
  for (Block& block : self.blocks_) block.length = 0;
}

}  // namespace platform::freetype
