// Making the pages of a new large buffer in one request. Each page of fresh memory otherwise costs
// a page fault at its first write, and on small virtual machines a fault costs microseconds: the
// window's picture alone is some fifty pages, written at every start.
#pragma once

#include <cstddef>

namespace prefault {

// Asks the system for the whole pages inside [data, data + size) ahead of their first write, for
// buffers of 64 KiB and more (smaller ones mostly reuse the heap's pages). A hint: where the system
// cannot, nothing happens and the pages come at their first write.
void ForWriting(void* data, std::size_t size);

}  // namespace prefault
