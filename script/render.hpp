// The line renderer: one text in, one block of ROW_COUNT rows of joined-up
// script out.
//
//   longhand::block b;
//   if (longhand::render_rows("Hello", {}, b) == longhand::render_status::OK)
//       for (int r = 0; r < longhand::ROW_COUNT; ++r) std::cout << b.row(r) << '\n';
//
// render_rows touches no file descriptor and no global state, so it may be
// called from any thread with its own block. render_line is the thin layer the
// program uses: it renders and then writes each row, newline included, with one
// write call to file descriptor 1.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "script/font.hpp"

namespace longhand {

inline constexpr std::int64_t WORD_GAP = 3;              // columns owed per space
inline constexpr std::int64_t MAX_STROKE_EXTENSION = 5;  // most `_` added before one glyph
inline constexpr std::int64_t ORIGIN_FLOOR = -10000;     // start of the origin's running maximum

struct settings {
    std::int32_t letter_spacing = 1;  // extra columns between consecutive glyphs
    std::int32_t tail_length = 1;     // `_` added to the open stroke at each word end
};

// The rows of one block, without newlines: row(0) is the top row. One byte is
// one column, and trailing spaces are part of the output. A block is reusable:
// rendering into it again keeps its memory, so a loop over many lines does not
// allocate once the rows have grown.
struct block {
    std::string_view row(int r) const noexcept { return {data[r].get(), size[r]}; }

    std::array<std::unique_ptr<char[]>, ROW_COUNT> data;
    std::array<std::size_t, ROW_COUNT> size{};
    std::array<std::size_t, ROW_COUNT> capacity{};
};

enum class render_status {
    OK,
    OUT_OF_MEMORY,  // a row could not be obtained or grown; no row was written
    WRITE_ERROR,    // writing a row failed; no later row was written
};

// Renders every byte of `text` (NULs included; the top bit of each byte is
// ignored) into `out`, replacing what it held. Never throws. On OUT_OF_MEMORY
// the contents of `out` are unspecified.
render_status render_rows(std::string_view text, const settings& s, block& out) noexcept;

// Writes the whole buffer, continuing after partial writes and EINTR.
// The writer is a seam for tests; the program uses ::write.
using write_fn = ssize_t (*)(int fd, const void* data, std::size_t size);
struct write_result {
    render_status status = render_status::OK;
    int error = 0;  // errno of the failed write
};
write_result write_all(int fd, const char* data, std::size_t size, write_fn writer = ::write) noexcept;

// Renders `text` with render_rows into `scratch` and writes the six rows to
// file descriptor 1, each with its newline in one write. Nothing is written when
// rendering runs out of memory.
write_result render_line(std::string_view text, const settings& s, block& scratch,
                         write_fn writer = ::write) noexcept;

}  // namespace longhand
