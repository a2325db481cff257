#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <utility>

#include <longhand/render.hpp>

#include "core/font.hpp"
#include "core/canvas.hpp"
#include "core/records.hpp"

namespace longhand {
namespace {

using engine::word_gap;
constexpr std::int64_t max_stroke_extension = 5;  // most `_` added before one glyph
using engine::origin_floor;

// Never let a huge letter spacing reserve memory a short line will not use;
// longer rows simply grow.
constexpr std::uint64_t max_start_reserve = 64 * 1024;
// The longest row: far beyond what memory holds, so that column arithmetic
// never leaves 64 bits, and half of what size_t counts, so that a row's size
// plus any one append cannot wrap on a 32-bit target.
constexpr std::uint64_t max_row =
    std::min<std::uint64_t>(std::uint64_t{1} << 48, std::numeric_limits<std::size_t>::max() / 2);

// Runs of up to this many bytes are written with one fixed-size move.
constexpr std::size_t short_run = 32;
// Every append asks for this much room past its end: fixed-size moves may write
// up to short_run bytes past a row's new end.
constexpr std::uint64_t slack = short_run;
static_assert(short_run >= max_glyph_row);

std::uint64_t total(const detail::block_state& b) noexcept {
    std::uint64_t sum = 0;
    for (const std::size_t n : b.size) sum += n;
    return sum;
}

bool grow(detail::block_state& b, int r, std::uint64_t needed) noexcept {
    auto& capacity = b.capacity[r];
    auto& data = b.data[r];
    const std::size_t size = b.size[r];
    // Doubling keeps the number of reallocations logarithmic in a row's length.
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
// max_row or the limit, or memory runs out. Kept out of line: rows rarely grow.
[[gnu::noinline]] bool make_room(engine::canvas& st, int r, std::uint64_t n) noexcept {
    detail::block_state& b = st.rows;
    const std::size_t size = b.size[r];
    if (n > st.limit - std::min(st.limit, total(b))) {
        st.failure = render_status::too_large;
        return false;
    }
    if (n > max_row - size || !grow(b, r, size + n + slack)) {
        st.failure = render_status::out_of_memory;
        return false;
    }
    return true;
}

// Where row r goes on, with room for n more bytes and the slack; null when the
// row cannot have it. A capacity never passes max_row + slack, so a row that
// fits its capacity is within max_row.
char* room(engine::canvas& st, int r, std::uint64_t n) noexcept {
    detail::block_state& b = st.rows;
    const std::uint64_t needed = std::uint64_t{b.size[r]} + n + slack;
    if (needed > b.capacity[r] && !make_room(st, r, n)) return nullptr;
    return b.data[r].get() + b.size[r];
}

std::uint64_t count(std::int64_t n) noexcept { return n > 0 ? static_cast<std::uint64_t>(n) : 0; }

constexpr std::array<char, short_run> run_of(char c) {
    std::array<char, short_run> a{};
    a.fill(c);
    return a;
}
constexpr std::array<char, short_run> underscores = run_of('_');
constexpr std::array<char, short_run> spaces = run_of(' ');

// Writes n copies of the run's byte at `at`, in fixed-size moves of short_run
// bytes that may write up to short_run - 1 bytes past its end, inside the
// row's slack; a loop of moves, not a call, for the longer runs.
[[gnu::always_inline]] inline char* fill(char* at, const std::array<char, short_run>& run, std::size_t n) noexcept {
    char* const end = at + n;
    std::memcpy(at, run.data(), short_run);
    if (n > short_run) [[unlikely]] {
        for (char* p = at + short_run; p < end; p += short_run) std::memcpy(p, run.data(), short_run);
    }
    return end;
}

// The smallest capacity of the six rows less the slack: every row has room up
// to this column. Capacities only grow while a text is drawn, so an old value
// is never too large.
std::uint64_t common_room(const detail::block_state& b) noexcept {
    const auto& capacity = b.capacity;
    std::size_t least = capacity[0];
    for (int r = 1; r < row_count; ++r) least = std::min(least, capacity[r]);
    return least > slack ? least - slack : 0;
}

// The glyph state of a canvas, held in registers while a text is fed: row bytes
// written through char pointers may alias the canvas's fields, which would
// otherwise be reloaded after every write.
struct pen {
    unsigned stroke_open;
    int prev_exit_row;
    std::int64_t pending_gap;
    bool first_glyph;
    // A column every row has room up to; 0 when unknown.
    std::uint64_t room_end;
};

// The canvas's glyph state into a pen, and back once the pen has drawn.
pen load_pen(const engine::canvas& st) noexcept {
    return {st.stroke_open, st.prev_exit_row, st.pending_gap, st.first_glyph, 0};
}

void store_pen(engine::canvas& st, const pen& p) noexcept {
    st.stroke_open = p.stroke_open;
    st.prev_exit_row = p.prev_exit_row;
    st.pending_gap = p.pending_gap;
    st.first_glyph = p.first_glyph;
}

// n more `_` on the open stroke of the last glyph.
[[gnu::always_inline]] inline bool add_tail(engine::canvas& st, const pen& p, std::int64_t n) noexcept {
    if (p.prev_exit_row < 0 || n <= 0) return true;
    const int r = p.prev_exit_row;
    char* at = room(st, r, count(n));
    if (at == nullptr) return false;
    fill(at, underscores, static_cast<std::size_t>(n));
    st.rows.size[r] += static_cast<std::size_t>(n);
    return true;
}

// Draws one glyph.
[[gnu::always_inline]] inline bool place_glyph(engine::canvas& st, pen& p, const placed_glyph& g) noexcept {
    detail::block_state& b = st.rows;
    auto& sizes = b.size;
    const int drawn = g.count;
    const std::int64_t gap = p.pending_gap;
    std::int64_t origin;
    if (p.first_glyph) [[unlikely]] {
        // Every row is still empty: only the owed word gaps move the glyph.
        p.first_glyph = false;
        origin = gap;
    } else {
        // Just past the longest of the rows the glyph draws in; rows it leaves
        // empty do not hold it back.
        std::int64_t m = origin_floor;
        for (int k = 0; k < drawn; ++k) {
            m = std::max(m, static_cast<std::int64_t>(sizes[g.rows[k].row]) - g.rows[k].indent);
        }
        origin = m + gap + st.s.letter_spacing;
    }

    // Every drawn row ends at most max_glyph_row columns past the origin (past
    // column 0 for the first glyph, whose indents may reach left of it), so one
    // check usually shows that no row needs to grow.
    const bool roomy = static_cast<std::uint64_t>(std::max<std::int64_t>(origin, 0)) + max_glyph_row <= p.room_end;

    // The one row, if any, where the previous exit meets this glyph's entry.
    const int join_row = p.prev_exit_row == g.entry_row ? g.entry_row : -1;
    const unsigned open = p.stroke_open;
    for (int k = 0; k < drawn; ++k) {
        const drawn_row& d = g.rows[k];
        const int i = d.row;
        const std::size_t size = sizes[i];
        const std::uint64_t n = count(origin + d.indent - static_cast<std::int64_t>(size));
        // An open stroke is carried on, but pending_gap + 2 columns stay blank.
        const std::int64_t carried = std::clamp<std::int64_t>(static_cast<std::int64_t>(n) - (gap + 2), 0,
                                                              max_stroke_extension);
        const std::size_t ext = (open >> i) & 1u ? static_cast<std::size_t>(carried) : 0;
        char* at;
        if (roomy) [[likely]] {
            at = b.data[i].get() + size;
        } else {
            at = room(st, i, n + d.size);
            if (at == nullptr) return false;
        }
        // room() has checked that n fits in size_t. The extension is one
        // fixed-size move that the fill after it overwrites past its end.
        std::memcpy(at, underscores.data(), max_glyph_row);
        at = fill(at + ext, i == join_row ? underscores : spaces, static_cast<std::size_t>(n) - ext);
        std::memcpy(at, d.text, max_glyph_row);
        sizes[i] = size + static_cast<std::size_t>(n) + d.size;
    }
    if (!roomy) p.room_end = common_room(b);
    p.stroke_open = (open & ~g.drawn) | g.opens;
    p.prev_exit_row = g.exit_row;
    p.pending_gap = 0;
    return true;
}

// A word gap: the tail, then word_gap columns owed.
[[gnu::always_inline]] inline bool add_space(engine::canvas& st, pen& p) noexcept {
    if (!add_tail(st, p, st.s.tail_length)) return false;
    p.pending_gap += word_gap;
    p.prev_exit_row = -1;
    return true;
}

}  // namespace

namespace engine {

bool valid(const settings& s) noexcept {
    return s.letter_spacing >= 0 && s.tail_length >= 0 && s.width >= 0 &&
           (s.repertoire == repertoire::program || s.repertoire == repertoire::full);
}

bool start(canvas& st, std::size_t text_size, std::uint64_t already) noexcept {
    auto& sizes = st.rows.size;
    sizes.fill(0);
    const std::uint64_t limit = st.s.output_limit;
    if (limit != 0) {
        // Six newlines belong to every block.
        if (limit < already || limit - already < row_count) {
            st.failure = render_status::too_large;
            return false;
        }
        st.limit = limit - already - row_count;
    }
    // (letter_spacing + 10) bytes per character, within the cap.
    const auto per_char = static_cast<std::uint64_t>(st.s.letter_spacing) + 10;
    const std::uint64_t reserve =
        text_size >= max_start_reserve ? max_start_reserve
                                       : std::min(per_char * std::max<std::uint64_t>(text_size, 1), max_start_reserve);
    for (int r = 0; r < row_count; ++r) {
        // Reserving is not output: it never counts against the limit.
        const std::uint64_t needed = reserve + slack;
        if (needed > st.rows.capacity[r] && !grow(st.rows, r, needed)) {
            st.failure = render_status::out_of_memory;
            return false;
        }
    }
    return true;
}

bool place(canvas& st, const placed_glyph& g) noexcept {
    if (st.measuring) return measure_glyph(st, g);
    pen p = load_pen(st);
    const bool ok = place_glyph(st, p, g);
    store_pen(st, p);
    return ok;
}

bool underline(canvas& st) noexcept {
    if (st.measuring) return measure_tail(st, 1);
    // The exit row stays, so the next small letter keeps its variant.
    return add_tail(st, load_pen(st), 1);
}

bool space(canvas& st) noexcept {
    if (st.measuring) {
        if (!measure_tail(st, st.s.tail_length)) return false;
        st.pending_gap += word_gap;
        st.prev_exit_row = -1;
        return true;
    }
    pen p = load_pen(st);
    const bool ok = add_space(st, p);
    store_pen(st, p);
    return ok;
}

bool finish(canvas& st) noexcept {
    // The other rows are summed before the tail is stored: summed just after
    // it, all six sizes would be read back while one is still being written.
    const auto& sizes = st.rows.size;
    const int r = st.prev_exit_row;
    const std::uint64_t others = total(st.rows) - (r >= 0 ? sizes[r] : 0);
    if (!add_tail(st, load_pen(st), st.s.tail_length)) return false;
    if (others + (r >= 0 ? sizes[r] : 0) > st.limit) {
        st.failure = render_status::too_large;
        return false;
    }
    return true;
}

}  // namespace engine
namespace {

// The program's loop: every byte, its top bit dropped; returns how many
// bytes it drew (so written, it compiles to 3% fewer instructions than one
// that returns `ok`).
std::size_t program_loop(engine::canvas& st, std::string_view text, bool& ok) noexcept {
    pen p = load_pen(st);
    p.room_end = common_room(st.rows);
    ok = true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i < n; ++i) {
        const int c = bytes[i] & 0x7F;
        const char_map& map = p.prev_exit_row == 2 ? char_map_raised : char_map_base;
        const std::int16_t code = map[c];
        if (code >= 0) [[likely]] {
            ok = place_glyph(st, p, placed_table[code]);
        } else if (code == code_space) {
            ok = add_space(st, p);
        } else if (code == code_underline) {
            ok = add_tail(st, p, 1);
        } else if (st.missing != nullptr && c >= 0x20 && c != 0x7F &&
                   !detail::add_missing(*st.missing, static_cast<char32_t>(c))) {
            // code_none leaves no trace but the report.
            st.failure = render_status::out_of_memory;
            ok = false;
        }
        if (!ok) [[unlikely]] break;
    }
    store_pen(st, p);
    return i;
}

// Which code points past ASCII are of the break class `other`, up to the end
// of Cyrillic, where the letters with glyphs of their own end: no line breaks
// before or after one beside a letter, so wrapping's one pass may take them
// as a word's letters. Those past the table are left to the break finder.
constexpr char32_t plain_end = 0x500;
constexpr std::array<std::uint64_t, plain_end / 64> other_class = [] {
    std::array<std::uint64_t, plain_end / 64> bits{};
    for (char32_t c = 0; c < plain_end; ++c) {
        if (unicode::break_class_of(c) == unicode::break_class::other) bits[c / 64] |= std::uint64_t{1} << (c % 64);
    }
    return bits;
}();
static_assert(last_script < plain_end);

constexpr bool of_class_other(char32_t c) noexcept {
    return c < plain_end && (other_class[c / 64] >> (c % 64) & 1u) != 0;
}

// Where a word drawn by feed_words ends: the rows' lengths and the pen there.
struct word_end {
    std::array<std::size_t, row_count> sizes;
    pen p;
    std::size_t at;
};

}  // namespace
namespace engine {

bool feed_program(canvas& st, std::string_view text) noexcept {
    bool ok;
    if (st.measuring) return measure_program(st, text);
    program_loop(st, text, ok);
    return ok;
}

plain_words feed_words(canvas& st, std::string_view line, std::size_t from, std::uint64_t width,
                       marked_letters& kept) noexcept {
    const bool wrapping = width != 0;
    // The program's repertoire reads a byte past ASCII by its low 7 bits:
    // that is left to its own loop.
    const bool full = st.s.repertoire == repertoire::full;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    auto& sizes = st.rows.size;
    pen p = load_pen(st);
    p.room_end = common_room(st.rows);
    // Wrapping, two word ends taken in turn: the last one known to be
    // followed by a break, where the canvas returns when the pass stops, and
    // the one just drawn, which becomes it once a break is seen after it.
    std::array<word_end, 2> ends;
    int last = 0;
    const auto take_break = [&] {
        if (ends[last ^ 1].at > ends[last].at) last ^= 1;
    };
    if (wrapping) {
        ends[0] = {sizes, p, from};
        ends[1] = ends[0];
    }
    plain_words result{from, 0, false, false};
    std::size_t i = from;
    // Each word after the spaces before it, but the first, which may begin
    // at `from`.
    while (i < n) {
        while (bytes[i] == ' ') {
            if (!add_space(st, p)) goto failed;
            if (++i == n) break;
        }
        // Wrapping drops spaces that end the line, with their tails.
        if (i == n) break;
        const std::size_t word_begin = i;
        for (;;) {
            const unsigned c = bytes[i];
            const placed_glyph* g = nullptr;
            std::size_t size = 1;
            if (c < 0x80) {
                // Two-byte sequences from 0xCC start the combining marks.
                // Of what the maps draw, only a hyphen is not of the class
                // `other` (font.cpp checks that).
                if ((wrapping && c == '-') || (i + 1 < n && (bytes[i + 1] & 0xFE) == 0xCC)) break;
                const std::int16_t code = (p.prev_exit_row == 2 ? char_map_raised : char_map_base)[c];
                if (code >= 0) [[likely]] {
                    g = &placed_table[code];
                } else if (code != code_underline) {
                    break;
                }
            } else {
                if (!full || c < 0xC2 || c > 0xDF || i + 1 >= n ||
                    (wrapping && !of_class_other(char32_t{c & 0x1Fu} << 6 | (bytes[i + 1] & 0x3Fu)))) {
                    break;
                }
                const bool up = p.prev_exit_row == 2;
                const std::int16_t code = script_letter(bytes + i, n - i, up);
                g = code >= 0 ? &full_table[code] : two_byte_letter(kept, bytes + i, n - i, up);
                if (g == nullptr) break;
                size = 2;
            }
            // A break comes after spaces, before a letter: the word before
            // them ends a piece, and the next piece's word starts here.
            if (wrapping && i == word_begin) {
                take_break();
                result.next_word = i;
            }
            if (!(g != nullptr ? place_glyph(st, p, *g) : add_tail(st, p, 1))) goto failed;
            // Rows only grow: a word whose baseline (row 3, the row most
            // glyphs draw in and leave on) has passed the width will not
            // fit, and the rest of it need not be drawn.
            if (wrapping && sizes[3] > width) {
                result.too_wide = true;
                goto done;
            }
            i += size;
            if (i == n || bytes[i] == ' ') break;
        }
        // Only a word that ends at a space or at the line's end is whole.
        if (i == word_begin || (i < n && bytes[i] != ' ')) break;
        if (!wrapping) continue;
        if (width_if_finished(st, p.prev_exit_row) > width) {
            result.too_wide = true;
            break;
        }
        ends[last ^ 1] = {sizes, p, i};
    }
    if (wrapping && i == n && !result.too_wide) {
        // The line's end is a break, with no word after it.
        take_break();
        result.next_word = 0;
    }
    goto done;
failed:
    result.failed = true;
done:
    if (wrapping) {
        const word_end& at = ends[last];
        sizes = at.sizes;
        p = at.p;
        i = at.at;
    }
    store_pen(st, p);
    result.end = i;
    return result;
}

bool feed(canvas& st, std::string_view text) noexcept {
    return st.s.repertoire == repertoire::full ? feed_full(st, text) : feed_program(st, text);
}

render_status render_block(std::string_view text, const settings& s, block& out, std::uint64_t already) noexcept {
    detail::block_state& rows = detail::state(out);
    detail::clear_missing(rows.missing);
    canvas st{rows, s};
    st.missing = &rows.missing;
    if (!valid(s)) {
        rows.size.fill(0);
        return render_status::invalid_settings;
    }
    if (start(st, text.size(), already) && feed(st, text) && finish(st)) return render_status::ok;
    rows.size.fill(0);
    detail::clear_missing(rows.missing);
    return st.failure;
}

}  // namespace engine

render_status render_rows(std::string_view text, const settings& s, block& out) noexcept {
    // A text inside out's own rows (one of its row views) would be overwritten
    // as it is read: draw it in fresh rows, which then replace out's.
    const std::less<const char*> before;
    const detail::block_state& held = detail::state(std::as_const(out));
    for (int r = 0; r < row_count && !text.empty(); ++r) {
        const char* row = held.data[r].get();
        if (row != nullptr && before(text.data(), row + held.capacity[r]) &&
            before(row, text.data() + text.size())) {
            block fresh;
            const render_status status = engine::render_block(text, s, fresh);
            out = std::move(fresh);
            return status;
        }
    }
    return engine::render_block(text, s, out);
}

std::size_t chunk_length(std::string_view rest) noexcept {
    const std::size_t limit = rest.size() < max_chunk ? rest.size() : max_chunk;
    const void* newline = std::memchr(rest.data(), '\n', limit);
    return newline == nullptr ? limit : static_cast<std::size_t>(static_cast<const char*>(newline) - rest.data()) + 1;
}

}  // namespace longhand
