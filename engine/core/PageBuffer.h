// Buffers that file pages are read into or written from, aligned to a page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace vm {

// malloc puts a large block 16 bytes past a page boundary, and the kernel copies file pages to or
// from such an address several times slower than to an aligned one: a 16.5 MB file read by pread
// in 256 KB calls took 12-16 ms into a buffer at page + 16 and 3 ms into one at a page (a virtual
// machine on AMD EPYC). Every buffer a read or write of file pages goes through comes from here.
constexpr std::align_val_t kPageBufferAlignment{4096};

struct PageBufferFree {
  void operator()(uint8_t* bytes) const { ::operator delete[](bytes, kPageBufferAlignment); }
};
using PageBuffer = std::unique_ptr<uint8_t[], PageBufferFree>;

// Uninitialised, as the reads fill it.
inline PageBuffer MakePageBuffer(size_t bytes) {
  return PageBuffer(static_cast<uint8_t*>(::operator new[](bytes, kPageBufferAlignment)));
}

}  // namespace vm
