// A small open-addressing hash map from 32-bit keys (code points, glyph indices) to record
// numbers. The glyph caches look a key up for every character drawn, so a lookup is a multiply
// and a short probe, and nothing is allocated once the map has grown to the text's alphabet.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::freetype {

class IndexMap {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  IndexMap() : slots_(kInitialCapacity, Slot{kEmptyKey, kNone}), shift_(32 - kInitialBits) {}

  // kNone when the key is not present. Keys must differ from 0xFFFFFFFF.
  std::uint32_t Find(std::uint32_t key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.key == key) return slot.value;
      if (slot.key == kEmptyKey) return kNone;
    }
  }

  void Insert(std::uint32_t key, std::uint32_t value) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Place(key, value);
  }

  // Calls f(key, value) for every entry, in no particular order.
  template <typename F>
  void ForEach(F f) const {
    for (const Slot& slot : slots_)
      if (slot.key != kEmptyKey) f(slot.key, slot.value);
  }

 private:
  struct Slot {
    std::uint32_t key;
    std::uint32_t value;
  };
  static constexpr std::uint32_t kEmptyKey = 0xFFFFFFFFu;
  static constexpr unsigned kInitialBits = 8;
  static constexpr std::size_t kInitialCapacity = std::size_t{1} << kInitialBits;

  std::size_t Home(std::uint32_t key) const { return (key * 0x9E3779B1u) >> shift_; }

  void Place(std::uint32_t key, std::uint32_t value) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.key == key) {
        slot.value = value;
        return;
      }
      if (slot.key == kEmptyKey) {
        slot = {key, value};
        ++count_;
        return;
      }
    }
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{kEmptyKey, kNone});
    old.swap(slots_);
    --shift_;
    count_ = 0;
    for (const Slot& slot : old)
      if (slot.key != kEmptyKey) Place(slot.key, slot.value);
  }

  std::vector<Slot> slots_;
  unsigned shift_;
  std::size_t count_ = 0;
};

}  // namespace platform::freetype
