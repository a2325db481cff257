#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include <longhand/render.hpp>

#include "core/block_access.hpp"
#include "core/font.hpp"

namespace longhand {
namespace {

constexpr std::int64_t word_gap = 3;              // columns owed per space
constexpr std::int64_t max_stroke_extension = 5;  // most `_` added before one glyph
constexpr std::int64_t origin_floor = -10000;     // start of the origin's running maximum

// Never let a huge letter spacing reserve memory a short line will not use;
// longer rows simply grow.
constexpr std::uint64_t max_start_reserve = 64 * 1024;
// The longest row: far beyond what memory holds, so that column arithmetic
// never leaves 64 bits, and half of what size_t counts, so that a row's size
// plus any one append cannot wrap on a 32-bit target.
constexpr std::uint64_t max_row =
    std::min<std::uint64_t>(std::uint64_t{1} << 48, std::numeric_limits<std::size_t>::max() / 2);

// Every append asks for this much room past its end: fixed-size moves may write
// up to max_glyph_row bytes past a row's new end, and the program adds a newline.
constexpr std::uint64_t slack = 16;
static_assert(slack >= max_glyph_row + 1, "fixed-size moves must stay inside a row's room");

using access = block_access;

bool grow(block& b, int r, std::uint64_t needed) noexcept {
    auto& capacity = access::capacity(b)[r];
    auto& data = access::data(b)[r];
    const std::size_t size = access::size(b)[r];
    const std::uint64_t twice = std::min<std::uint64_t>(std::uint64_t{capacity} * 2, max_row + slack);
    const auto want = static_cast<std::size_t>(std::max({needed, twice, std::uint64_t{256}}));
    // Left uninitialised: every byte is written before it is read.
    std::unique_ptr<char[]> fresh(new (std::nothrow) char[want]);
    if (!fresh) return false;
    if (size != 0) std::memcpy(fresh.get(), data.get(), size);
    data = std::move(fresh);
    capacity = want;
    return true;
}

// Grows row r for n more bytes and the slack; false when the row would pass
// max_row or memory runs out. Kept out of line: rows rarely grow.
[[gnu::noinline]] bool make_room(block& b, int r, std::uint64_t n) noexcept {
    const std::size_t size = access::size(b)[r];
    if (n > max_row - size) return false;
    return grow(b, r, size + n + slack);
}

// Where row r goes on, with room for n more bytes and the slack; null when the
// row cannot have it. A capacity never passes max_row + slack, so a row that
// fits its capacity is within max_row.
char* room(block& b, int r, std::uint64_t n) noexcept {
    const std::uint64_t needed = std::uint64_t{access::size(b)[r]} + n + slack;
    if (needed > access::capacity(b)[r] && !make_room(b, r, n)) return nullptr;
    return access::data(b)[r].get() + access::size(b)[r];
}

std::uint64_t count(std::int64_t n) noexcept { return n > 0 ? static_cast<std::uint64_t>(n) : 0; }

constexpr std::array<char, max_glyph_row> run_of(char c) {
    std::array<char, max_glyph_row> a{};
    a.fill(c);
    return a;
}
constexpr std::array<char, max_glyph_row> underscores = run_of('_');
constexpr std::array<char, max_glyph_row> spaces = run_of(' ');

// Writes n copies of c at `at`; a short run is one fixed-size move, which may
// write up to max_glyph_row - 1 bytes past its end, inside the row's slack.
char* fill(char* at, char c, std::size_t n) noexcept {
    if (n <= max_glyph_row) {
        std::memcpy(at, (c == '_' ? underscores : spaces).data(), max_glyph_row);
    } else {
        std::memset(at, c, n);
    }
    return at + n;
}

struct line_state {
    block& rows;               // row_buf, with row_len as the block's sizes
    unsigned stroke_open = 0;  // bit r: the last glyph drawn in row r left its stroke there
    int prev_exit_row = -1;
    std::int64_t pending_gap = 0;
    bool first_glyph = true;
};

bool place_glyph(line_state& st, const placed_glyph& g, const settings& s) noexcept {
    // Locals, not fields: the row bytes written below may alias any memory, so
    // the compiler would reload fields after every write.
    block& b = st.rows;
    auto& sizes = access::size(b);
    const int drawn = g.count;
    const std::int64_t gap = st.pending_gap;
    std::int64_t origin;
    if (st.first_glyph) {
        // Every row is still empty: only the owed word gaps move the glyph.
        st.first_glyph = false;
        origin = gap;
    } else {
        // Just past the longest of the rows the glyph draws in; rows it leaves
        // empty do not hold it back.
        std::int64_t m = origin_floor;
        for (int k = 0; k < drawn; ++k) {
            m = std::max(m, static_cast<std::int64_t>(sizes[g.rows[k].row]) - g.rows[k].indent);
        }
        origin = m + gap + s.letter_spacing;
    }

    // The one row, if any, where the previous exit meets this glyph's entry.
    const int join_row = st.prev_exit_row == g.entry_row ? g.entry_row : -1;
    const unsigned open = st.stroke_open;
    for (int k = 0; k < drawn; ++k) {
        const drawn_row& d = g.rows[k];
        const int i = d.row;
        const std::size_t size = sizes[i];
        const std::uint64_t n = count(origin + d.indent - static_cast<std::int64_t>(size));
        std::uint64_t ext = 0;
        if (open & (1u << i)) {
            // An open stroke is carried on, but pending_gap + 2 columns stay blank.
            ext = count(std::min<std::int64_t>(static_cast<std::int64_t>(n) - (gap + 2), max_stroke_extension));
        }
        char* at = room(b, i, n + d.size);
        if (at == nullptr) return false;
        // room() has checked that n fits in size_t.
        at = fill(at, '_', static_cast<std::size_t>(ext));
        at = fill(at, i == join_row ? '_' : ' ', static_cast<std::size_t>(n - ext));
        std::memcpy(at, d.text, max_glyph_row);
        sizes[i] = size + static_cast<std::size_t>(n) + d.size;
    }
    st.stroke_open = (open & ~g.drawn) | g.opens;
    st.prev_exit_row = g.exit_row;
    st.pending_gap = 0;
    return true;
}

bool append_tail(line_state& st, std::int64_t n) noexcept {
    if (st.prev_exit_row < 0 || n <= 0) return true;
    const int r = st.prev_exit_row;
    char* at = room(st.rows, r, count(n));
    if (at == nullptr) return false;
    fill(at, '_', static_cast<std::size_t>(n));
    access::size(st.rows)[r] += static_cast<std::size_t>(n);
    return true;
}

bool render(std::string_view text, const settings& s, line_state& st) noexcept {
    for (const char byte : text) {
        const int c = static_cast<unsigned char>(byte) & 0x7F;
        const char_map& map = st.prev_exit_row == 2 ? char_map_raised : char_map_base;
        const std::int16_t code = map[c];
        if (code >= 0) {
            if (!place_glyph(st, placed_table[code], s)) return false;
        } else if (code == code_underline) {
            // The exit row stays, so the next small letter keeps its variant.
            if (!append_tail(st, 1)) return false;
        } else if (code == code_space) {
            if (!append_tail(st, s.tail_length)) return false;
            st.pending_gap += word_gap;
            st.prev_exit_row = -1;
        }
        // code_none and code_digit leave no trace.
    }
    return append_tail(st, s.tail_length);
}

}  // namespace

render_status render_rows(std::string_view text, const settings& s, block& out) noexcept {
    auto& sizes = access::size(out);
    sizes.fill(0);
    if (s.letter_spacing < 0 || s.tail_length < 0) return render_status::invalid_settings;
    // (letter_spacing + 10) bytes per character, within the cap.
    const auto per_char = static_cast<std::uint64_t>(s.letter_spacing) + 10;
    const std::uint64_t reserve = text.size() >= max_start_reserve
                                      ? max_start_reserve
                                      : std::min(per_char * std::max<std::uint64_t>(text.size(), 1), max_start_reserve);
    bool ok = true;
    for (int r = 0; ok && r < row_count; ++r) ok = room(out, r, reserve) != nullptr;
    if (ok) {
        line_state st{out};
        ok = render(text, s, st);
    }
    if (ok) return render_status::ok;
    sizes.fill(0);
    return render_status::out_of_memory;
}

}  // namespace longhand
