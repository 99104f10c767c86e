#include "platform/x11/surface.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/x11/errors.h"

namespace platform::x11 {
namespace {

// How one colour channel of 8 bits lands in a pixel of the visual.
struct Channel {
  unsigned long mask;
  int shift;  // of the mask's lowest bit
  int bits;   // width of the mask

  explicit Channel(unsigned long m) : mask(m), shift(m ? std::countr_zero(m) : 0), bits(m ? std::popcount(m) : 0) {}
  unsigned long Place(std::uint8_t value) const {
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
    return (scaled << shift) & mask;
  }
};

bool IsNativeXrgb(const XImage& image) {
  const bool littleEndian = std::endian::native == std::endian::little;
  return image.bits_per_pixel == 32 && image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 &&
         image.blue_mask == 0xFF && image.byte_order == (littleEndian ? LSBFirst : MSBFirst);
}

}  // namespace

Surface::Surface(Connection& connection, Drawable target) : connection_(connection), target_(target) {
  XGCValues values;
  values.graphics_exposures = False;
  gc_ = XCreateGC(connection_.display(), target_, GCGraphicsExposures, &values);
}

Surface::~Surface() {
  Release();
  XFreeGC(connection_.display(), gc_);
}

void Surface::Present(const PixelView& picture, const Rect& dirty) {
  if (!picture.bits || picture.width <= 0 || picture.height <= 0) return;
  Rect area = dirty.Intersect({0, 0, picture.width, picture.height});
  if (!image_ || image_->width != picture.width || image_->height != picture.height) {
    Resize(picture.width, picture.height);
    if (!image_) return;
    area = {0, 0, picture.width, picture.height};
  }
  if (area.Empty()) return;
  WaitForPendingPut();
  Convert(picture, area);
  Put(area);
}

void Surface::Repaint(const Rect& area) {
  if (!image_) return;
  const Rect visible = area.Intersect({0, 0, image_->width, image_->height});
  if (!visible.Empty()) Put(visible);
}

void Surface::Resize(int width, int height) {
  Release();
  if (connection_.hasShm() && CreateSharedImage(width, height)) return;
  CreatePlainImage(width, height);
}

bool Surface::CreateSharedImage(int width, int height) {
  Display* display = connection_.display();
  image_ = XShmCreateImage(display, connection_.visual(), connection_.depth(), ZPixmap, nullptr, &shm_, width, height);
  if (!image_) return false;
  shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
  if (shm_.shmid < 0) {
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
  shm_.readOnly = False;
  if (shm_.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  // Marked for removal before the server attaches (Linux lets it attach still), so the segment
  // goes away with the last user whatever happens, even a lost connection in the XSync below.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
  ErrorPolicy::TakeShmAttachFailure();
  XShmAttach(display, &shm_);
  XSync(display, False);
  if (ErrorPolicy::TakeShmAttachFailure()) {
    // A server on another machine, or one that may not read our memory: plain puts from now on.
    connection_.DisableShm();
    shmdt(shm_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  shared_ = true;
  return true;
}

void Surface::CreatePlainImage(int width, int height) {
  Display* display = connection_.display();
  image_ = XCreateImage(display, connection_.visual(), connection_.depth(), ZPixmap, 0, nullptr, width, height, 32, 0);
  if (!image_) return;
  // XDestroyImage frees the pixels with free().
  image_->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image_->bytes_per_line), height));
  if (!image_->data) {
    XDestroyImage(image_);
    image_ = nullptr;
  }
}

void Surface::Release() {
  if (!image_) return;
  Display* display = connection_.display();
  if (shared_) {
    XShmDetach(display, &shm_);
    XSync(display, False);
    shmdt(shm_.shmaddr);
    image_->data = nullptr;
    shared_ = false;
  }
  XDestroyImage(image_);
  image_ = nullptr;
  putPending_ = false;
}

void Surface::WaitForPendingPut() {
  if (!putPending_) return;
  XSync(connection_.display(), False);
  putPending_ = false;
}

void Surface::Convert(const PixelView& picture, const Rect& area) {
  if (IsNativeXrgb(*image_)) {
    for (int y = area.top; y < area.bottom; ++y) {
      const std::uint8_t* source = picture.bits + static_cast<std::ptrdiff_t>(y) * picture.stride + area.left * 3;
      auto* target =
          reinterpret_cast<std::uint32_t*>(image_->data + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line) +
          area.left;
      for (int x = area.left; x < area.right; ++x, source += 3) {
        *target++ = 0xFF000000u | static_cast<std::uint32_t>(source[2]) << 16 |
                    static_cast<std::uint32_t>(source[1]) << 8 | source[0];
      }
    }
    return;
  }
  // Any other true-colour layout (16 bits, other byte orders): slow but correct.
  const Channel red(image_->red_mask);
  const Channel green(image_->green_mask);
  const Channel blue(image_->blue_mask);
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* source = picture.bits + static_cast<std::ptrdiff_t>(y) * picture.stride + area.left * 3;
    for (int x = area.left; x < area.right; ++x, source += 3) {
      XPutPixel(image_, x, y, red.Place(source[2]) | green.Place(source[1]) | blue.Place(source[0]));
    }
  }
}

void Surface::Put(const Rect& area) {
  Display* display = connection_.display();
  const unsigned width = static_cast<unsigned>(area.Width());
  const unsigned height = static_cast<unsigned>(area.Height());
  if (shared_) {
    XShmPutImage(display, target_, gc_, image_, area.left, area.top, area.left, area.top, width, height, False);
    putPending_ = true;
  } else {
    XPutImage(display, target_, gc_, image_, area.left, area.top, area.left, area.top, width, height);
  }
}

}  // namespace platform::x11
