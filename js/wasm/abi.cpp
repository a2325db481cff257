// The C interface of the WebAssembly module. JavaScript copies the text into
// the input buffer, calls longhand_render, and decodes the output buffer: all
// six rows of every block, each with its newline, as the program prints them.
// The buffers and the row block live as long as the module, so calls in a loop
// allocate nothing once they have grown.
//
// The module imports nothing: it links only the C library's allocator and
// string functions, defines the C++ allocation functions itself (the library's
// would pull in abort and stdio), and has no entry point.
#include <longhand/render.hpp>


#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#define LONGHAND_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

constexpr std::size_t min_capacity = 4096;

enum result : std::int32_t {
    result_ok = 0,
    result_out_of_memory = 1,
    result_invalid_settings = 2,
};

struct buffer {
    char* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

buffer input;
buffer output;
longhand::block rows;

// Makes room for `needed` bytes, keeping the contents; false when memory ran out.
bool reserve(buffer& b, std::size_t needed) noexcept {
    if (needed <= b.capacity) return true;
    std::size_t capacity = b.capacity < SIZE_MAX / 2 ? b.capacity * 2 : SIZE_MAX;
    if (capacity < needed) capacity = needed;
    if (capacity < min_capacity) capacity = min_capacity;
    void* data = std::realloc(b.data, capacity);
    if (data == nullptr) return false;
    b.data = static_cast<char*>(data);
    b.capacity = capacity;
    return true;
}

result from_status(longhand::render_status status) noexcept {
    switch (status) {
        case longhand::render_status::ok: return result_ok;
        case longhand::render_status::out_of_memory: return result_out_of_memory;
        case longhand::render_status::invalid_settings: return result_invalid_settings;
        case longhand::render_status::too_large:
        case longhand::render_status::too_narrow: return result_out_of_memory;
    }
    return result_out_of_memory;
}

// Copies a row: blocks of 16 bytes, the last one overlapping the one before,
// inline; memory.copy would leave the module for every row.
void copy(char* to, const char* from, std::size_t n) noexcept {
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16) __builtin_memcpy(to + i, from + i, 16);
        __builtin_memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        __builtin_memcpy(to, from, 8);
        __builtin_memcpy(to + n - 8, from + n - 8, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// Renders one text and appends its block to the output buffer.
result append_block(std::string_view text, const longhand::settings& s) noexcept {
    const result r = from_status(longhand::render_rows(text, s, rows));
    if (r != result_ok) return r;
    std::size_t added = longhand::row_count;  // the newlines
    for (int i = 0; i < longhand::row_count; ++i) {
        const std::size_t n = rows.row(i).size();
        if (n > SIZE_MAX - added) return result_out_of_memory;
        added += n;
    }
    if (added > SIZE_MAX - output.size || !reserve(output, output.size + added)) return result_out_of_memory;
    char* at = output.data + output.size;
    for (int i = 0; i < longhand::row_count; ++i) {
        const std::string_view row = rows.row(i);
        copy(at, row.data(), row.size());
        at += row.size();
        *at++ = '\n';
    }
    output.size += added;
    return result_ok;
}

}  // namespace

// Room for `size` bytes of text at the returned address, keeping the bytes
// already there; null when memory ran out.
LONGHAND_EXPORT(longhand_input) char* longhand_input(std::uint32_t size) noexcept {
    return reserve(input, size) ? input.data : nullptr;
}

// Renders the first `size` bytes of the input buffer into the output buffer,
// replacing what it held: as one block when `chunked` is 0, as the program's
// message is, otherwise one block per chunk, as the program's standard input
// is. On any result but result_ok the output is empty, never partial.
LONGHAND_EXPORT(longhand_render)
std::int32_t longhand_render(std::uint32_t size, std::int32_t letter_spacing, std::int32_t tail_length,
                             std::int32_t chunked) noexcept {
    output.size = 0;
    if (size > input.capacity) return result_out_of_memory;
    const longhand::settings s{letter_spacing, tail_length};
    const std::string_view text(input.data == nullptr ? "" : input.data, size);
    result r = result_ok;
    if (chunked == 0) {
        r = append_block(text, s);
    } else {
        for (std::size_t at = 0; at < text.size() && r == result_ok;) {
            const std::size_t n = longhand::chunk_length(text.substr(at));
            r = append_block(text.substr(at, n), s);
            at += n;
        }
    }
    if (r != result_ok) output.size = 0;
    return r;
}

LONGHAND_EXPORT(longhand_output) const char* longhand_output() noexcept { return output.data; }
LONGHAND_EXPORT(longhand_output_size) std::uint32_t longhand_output_size() noexcept {
    return static_cast<std::uint32_t>(output.size);
}

// The C++ allocation functions the core uses, on the C library's allocator,
// and the tag it asks with: the C++ runtime that defines them also brings in
// abort and stdio. Allocation failure is reported, never thrown.
namespace std {
const nothrow_t nothrow{};
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n != 0 ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n != 0 ? n : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
