/*
 * Array new and delete go through malloc and free here, with each block's size stored at
 * allocation and read back at release to keep the byte totals.
 */
#include "tests/tools/counted_arrays.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

namespace longhand::test::counted {
bool counting = false;
std::size_t allocations = 0;
std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;
}  // namespace longhand::test::counted

namespace {
using namespace longhand::test;

// Each block carries its size ahead of it, so that a free can count it.
constexpr std::size_t header = alignof(std::max_align_t);

void* allocate(std::size_t size) noexcept {
    // Counted before malloc runs, so a failed request still adds one; the byte totals ignore the
    // flag, so releasing a block made while it was off still balances.
    if (counted::counting) ++counted::allocations;
    auto* p = static_cast<unsigned char*>(std::malloc(size + header));
    if (p == nullptr) return nullptr;
    std::memcpy(p, &size, sizeof size);
    counted::live_bytes += size;
    if (counted::live_bytes > counted::peak_bytes) counted::peak_bytes = counted::live_bytes;
    // With a 16-byte header, a request for 100 bytes takes 116 and the caller gets p + 16, still
    // aligned for any fundamental type.
    return p + header;
}

void release(void* q) noexcept {
    if (q == nullptr) return;
    auto* p = static_cast<unsigned char*>(q) - header;
    std::size_t size;
    std::memcpy(&size, p, sizeof size);
    counted::live_bytes -= size;
    std::free(p);
}
}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void operator delete[](void* p) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
