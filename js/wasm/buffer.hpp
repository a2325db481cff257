// A buffer that JavaScript writes into or reads from, kept between calls and
// grown by doubling; the modules of the library and of the command share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace longhand::wasm {

struct buffer {
    char* data = nullptr;
    std::size_t capacity = 0;
};

// The smallest buffer: a successful reserve always leaves data set, so that
// null always means out of memory, whatever the size asked for.
inline constexpr std::size_t min_capacity = 4096;

// Makes room for `needed` bytes, keeping the contents; false when memory ran out.
inline bool reserve(buffer& b, std::size_t needed) noexcept {
    if (needed <= b.capacity && b.data != nullptr) return true;
    std::size_t capacity = b.capacity < SIZE_MAX / 2 ? b.capacity * 2 : SIZE_MAX;
    if (capacity < needed) capacity = needed;
    if (capacity < min_capacity) capacity = min_capacity;
    void* data = std::realloc(b.data, capacity);
    if (data == nullptr) return false;
    b.data = static_cast<char*>(data);
    b.capacity = capacity;
    return true;
}

inline void release(buffer& b) noexcept {
    std::free(b.data);
    b = buffer{};
}

}  // namespace longhand::wasm
