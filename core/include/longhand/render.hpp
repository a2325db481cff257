// longhand: text in joined-up handwriting drawn with ASCII characters.
//
//   longhand::block rows;
//   if (longhand::render_rows("Hello", {}, rows) == longhand::render_status::ok)
//       for (int r = 0; r < longhand::row_count; ++r) std::cout << rows.row(r) << '\n';
//
// The renderer is pure C++20: it touches no file descriptor and no global
// state, never throws, and may be called from any thread with its own block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace longhand {

// Every block has this many rows: row 0 at the top, row 3 the baseline.
inline constexpr int row_count = 6;

// How a text is drawn. Each value must lie in 0 .. 2147483647; render_rows
// rejects a negative one with invalid_settings.
struct settings {
    std::int32_t letter_spacing = 1;  // extra columns between consecutive letters
    std::int32_t tail_length = 1;     // `_` added to the open stroke at each word end
};

enum class render_status {
    ok,
    out_of_memory,     // a row could not be obtained, or would not fit in memory
    invalid_settings,  // a setting is negative
};

// The rows of one rendered text. A block is reusable: rendering into it again
// keeps its memory, so a loop over many texts stops allocating once the rows
// have grown. It is movable, not copyable.
class block {
public:
    // Row r (0 .. row_count - 1) without a newline; one byte is one column and
    // trailing spaces belong to the output. Any other r gives an empty view.
    // The view stays valid until the next render_rows into this block, or the
    // block's destruction.
    std::string_view row(int r) const noexcept {
        if (r < 0 || r >= row_count || size_[r] == 0) return {};
        return {data_[r].get(), size_[r]};
    }

private:
    friend struct block_access;
    std::array<std::unique_ptr<char[]>, row_count> data_;
    std::array<std::size_t, row_count> size_{};
    std::array<std::size_t, row_count> capacity_{};
};

// Draws every byte of `text` into `out`, replacing what it held. NUL bytes and
// bytes without a glyph are skipped; the top bit of each byte is ignored, so
// bytes 128-255 draw as their 7-bit counterparts. On any status but ok every
// row of `out` is empty.
render_status render_rows(std::string_view text, const settings& s, block& out) noexcept;

}  // namespace longhand
