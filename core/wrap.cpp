// render_text with a width: lines laid out as blocks of at most that many columns.
//
// Widths come from the renderer itself: a line is drawn on one engine::canvas
// and a word is kept only if the block then stays within the width. Words of
// plain letters go in one pass (feed_words), which keeps where each word
// ended and goes back there when the next does not fit; anything else goes a
// piece (the spaces and a word) at a time, from a snapshot of the rows'
// lengths. A word that does not fit starts the next block. What the canvas
// holds at the end of a block is then exactly what render_rows draws for that
// block's text. Words are drawn before they are known to fit only while six
// full rows of the width are well within the output limit, and measured
// first otherwise (measuring stops at the first row past the width): the
// output limit bounds memory and time whatever the width and the settings.
#include <algorithm>
#include <array>
#include <string_view>

#include "core/canvas.hpp"

namespace longhand::engine {

namespace {

bool too_wide(canvas& st) noexcept {
    st.failure = render_status::too_narrow;
    return false;
}

std::uint64_t count(std::int64_t n) noexcept { return n > 0 ? static_cast<std::uint64_t>(n) : 0; }

}  // namespace

// As render.cpp's place_glyph places a glyph, without writing it.
bool measure_glyph(canvas& st, const placed_glyph& g) noexcept {
    auto& sizes = st.rows.size;
    std::int64_t origin = st.pending_gap;
    if (!st.first_glyph) {
        std::int64_t m = origin_floor;
        for (int k = 0; k < g.count; ++k) {
            m = std::max(m, static_cast<std::int64_t>(sizes[g.rows[k].row]) - g.rows[k].indent);
        }
        origin = m + st.pending_gap + st.s.letter_spacing;
    }
    st.first_glyph = false;
    for (int k = 0; k < g.count; ++k) {
        const drawn_row& d = g.rows[k];
        const std::size_t size = sizes[d.row];
        const std::uint64_t end = size + count(origin + d.indent - static_cast<std::int64_t>(size)) + d.size;
        if (end > st.row_cap) return too_wide(st);
        sizes[d.row] = static_cast<std::size_t>(end);
    }
    st.stroke_open = (st.stroke_open & ~g.drawn) | g.opens;
    st.prev_exit_row = g.exit_row;
    st.pending_gap = 0;
    return true;
}

bool measure_tail(canvas& st, std::int64_t n) noexcept {
    if (st.prev_exit_row < 0 || n <= 0) return true;
    std::size_t& size = st.rows.size[st.prev_exit_row];
    if (count(n) > st.row_cap - std::min<std::uint64_t>(st.row_cap, size)) return too_wide(st);
    size += static_cast<std::size_t>(n);
    return true;
}

// Wrapping measures a word or a character at a time: the plain steps serve,
// and the program's loop stays one.
bool measure_program(canvas& st, std::string_view text) noexcept {
    for (const char c : text) {
        const char_map& map = st.prev_exit_row == 2 ? char_map_raised : char_map_base;
        const std::int16_t code = map[static_cast<unsigned char>(c) & 0x7F];
        const bool ok = code >= 0                ? measure_glyph(st, placed_table[code])
                        : code == code_space     ? space(st)
                        : code == code_underline ? measure_tail(st, 1)
                                                 : true;
        if (!ok) return false;
    }
    return true;
}

namespace {

// What a later restore() returns the canvas to: rows only ever grow at their
// ends, so their lengths are enough. These steps are wrapping's own: restore
// stays out of line, since each copy counts in the WebAssembly module's size,
// while save is taken for every piece, within attempt.
struct snapshot {
    std::array<std::size_t, row_count> sizes;
    unsigned stroke_open;
    int prev_exit_row;
    std::int64_t pending_gap;
    bool first_glyph;
};

snapshot save(const canvas& st) noexcept {
    return {st.rows.size, st.stroke_open, st.prev_exit_row, st.pending_gap, st.first_glyph};
}

[[gnu::noinline]] void restore(canvas& st, const snapshot& at) noexcept {
    st.rows.size = at.sizes;
    st.stroke_open = at.stroke_open;
    st.prev_exit_row = at.prev_exit_row;
    st.pending_gap = at.pending_gap;
    st.first_glyph = at.first_glyph;
}

struct wrapping {
    lettering& out;
    const settings& s;
    canvas st;
    std::uint64_t width;
    render_status failure = render_status::ok;
    bool holds_text = false;  // the block has characters (not only an indent)
    marked_letters kept{};  // for feed_words
};

bool fail(wrapping& w, render_status why) noexcept {
    w.failure = why;
    return false;
}

// The block's limit is the output limit less what the blocks before it took.
bool open_block(wrapping& w, std::size_t text_size) noexcept {
    if (!start(w.st, text_size, detail::state(w.out).size)) return fail(w, w.st.failure);
    // start() empties the rows; the strokes and gaps are the canvas's own.
    w.st.stroke_open = 0;
    w.st.prev_exit_row = -1;
    w.st.pending_gap = 0;
    w.st.first_glyph = true;
    w.holds_text = false;
    return true;
}

// Ends the block with its tail and appends its rows.
bool close_block(wrapping& w) noexcept {
    if (!finish(w.st)) return fail(w, w.st.failure);
    if (!append_block(w.out, detail::state(w.out).rows)) return fail(w, render_status::out_of_memory);
    return true;
}

enum class outcome { fits, too_wide, failed };

// The most bytes a piece may be drawn in before it is known to fit.
constexpr std::uint64_t direct_bytes = 1 << 20;

// Whether a piece may be drawn before it is known to fit: six full rows at
// most fit the width, and that is well within the block's budget.
bool drawn_directly(const wrapping& w) noexcept {
    const std::uint64_t six_rows = w.width * row_count;
    return six_rows <= w.st.limit && six_rows <= direct_bytes;
}

// Draws `piece` onto the block if the block then stays within the width;
// otherwise the canvas is left as it was. Measuring reports nothing: what is
// missing is listed as it is drawn.
// Out of line: its callers are several, and it holds the snapshot steps.
[[gnu::noinline]] outcome attempt(wrapping& w, std::string_view piece) noexcept {
    const snapshot before = save(w.st);
    // Six full rows at most fit the width. When that is well within the
    // block's budget, the piece is drawn at once and taken back if it passes
    // six rows or the width: it never takes more than that, and a common
    // width is laid out in one pass. Otherwise it is measured first, which
    // stops at the first row past the width.
    const std::uint64_t six_rows = w.width * row_count;
    if (drawn_directly(w)) {
        const std::uint64_t budget = w.st.limit;
        w.st.limit = six_rows;
        const bool drawn = feed(w.st, piece);
        w.st.limit = budget;
        if (drawn) {
            if (width_if_finished(w.st, w.st.prev_exit_row) <= w.width) return outcome::fits;
        } else if (w.st.failure != render_status::too_large) {
            fail(w, w.st.failure);
            return outcome::failed;
        }
        restore(w.st, before);
        return outcome::too_wide;
    }
    detail::missing_list* const missing = w.st.missing;
    w.st.measuring = true;
    w.st.missing = nullptr;
    // Measuring takes no memory and fails only on a row past the width.
    const bool measured = feed(w.st, piece);
    const std::uint64_t width = measured ? width_if_finished(w.st, w.st.prev_exit_row) : 0;
    w.st.measuring = false;
    w.st.missing = missing;
    restore(w.st, before);
    if (!measured || width > w.width) return outcome::too_wide;
    if (!feed(w.st, piece)) {
        fail(w, w.st.failure);
        return outcome::failed;
    }
    return outcome::fits;
}

// A word wider than the width: as many characters per block as fit, from
// line[from, end). `indent` leading bytes of line[from, ...) are spaces kept
// before the first character when it still fits after them.
bool break_word(wrapping& w, std::string_view line, std::size_t from, std::size_t indent, std::size_t end) noexcept {
    std::size_t at = from + indent;
    if (indent != 0) {
        // The indent with the first character, else the word alone.
        const std::size_t next = character_end(line, at, w.s.repertoire);
        const outcome o = attempt(w, line.substr(from, next - from));
        if (o == outcome::failed) return false;
        if (o == outcome::fits) {
            w.holds_text = true;
            at = next;
        }
    }
    while (at < end) {
        const std::size_t next = character_end(line, at, w.s.repertoire);
        const outcome o = attempt(w, line.substr(at, next - at));
        if (o == outcome::failed) return false;
        if (o == outcome::fits) {
            w.holds_text = true;
            at = next;
            continue;
        }
        // Alone on a block and still too wide: no width can be kept.
        if (!w.holds_text) return fail(w, render_status::too_narrow);
        if (!close_block(w) || !open_block(w, end - at)) return false;
    }
    return true;
}

// Starts an empty block with line[from, end), a word after `indent` spaces:
// whole with its indent, whole without it, or broken.
bool begin_with(wrapping& w, std::string_view line, std::size_t from, std::size_t indent, std::size_t end) noexcept {
    outcome o = attempt(w, line.substr(from, end - from));
    if (o == outcome::too_wide && indent != 0) o = attempt(w, line.substr(from + indent, end - from - indent));
    if (o == outcome::failed) return false;
    if (o == outcome::fits) {
        w.holds_text = true;
        return true;
    }
    return break_word(w, line, from, indent, end);
}

enum class pass_end { stopped, begins_block, failed };

// The words after line[gap] drawn in one pass (feed_words) while each fits
// its block, a word too wide for one starting the next; the break finder
// then goes on after the last word drawn, at `gap`. `begins_block` when the
// word there starts an empty block and is to be begun the usual way (at the
// start of a line, say, whose indent it leaves out).
pass_end draw_in_one_pass(wrapping& w, std::string_view line, break_finder& breaks, std::size_t& gap,
                          bool block_empty) noexcept {
    for (;;) {
        const std::uint64_t budget = w.st.limit;
        w.st.limit = w.width * row_count;
        const plain_words drawn = feed_words(w.st, line, gap, w.width, w.kept);
        w.st.limit = budget;
        const bool advanced = drawn.end != gap;
        if (advanced) w.holds_text = true;
        // Where the break finder would be after the words.
        if (drawn.next_word != 0) {
            breaks.at = drawn.next_word;
            breaks.prev = unicode::break_class::space;
            breaks.started = true;
        } else if (advanced) {
            breaks.at = drawn.end;
            breaks.prev = unicode::break_class::other;
            breaks.started = true;
        }
        gap = drawn.end;
        if (block_empty && !advanced) return pass_end::begins_block;
        if (!drawn.too_wide) return pass_end::stopped;
        if (!close_block(w) || !open_block(w, line.size() - drawn.next_word)) return pass_end::failed;
        gap = drawn.next_word;
        block_empty = true;
        if (!drawn_directly(w)) return pass_end::begins_block;
    }
}

// One line, without its newline: its leading spaces stay in the first block as
// the writer's indent; the words between break opportunities are laid out
// greedily, the spaces before a break dropped; a separator ends the block and
// what follows it is laid out as a line of its own.
bool lay_out(wrapping& w, std::string_view line) noexcept {
    const std::size_t size = line.size();
    if (!open_block(w, size < w.width ? size : static_cast<std::size_t>(w.width))) return false;
    break_finder breaks{line, w.s.repertoire};
    bool line_start = true;
    std::size_t indent_from = 0;  // where the line's leading spaces start
    std::size_t gap = 0;          // the end of the last word drawn: the spaces after it come before the next
    // Whether the words after `gap` may be drawn in one pass: not again at
    // once where that pass stopped short.
    bool in_one_pass = true;
    for (;;) {
        if (in_one_pass && drawn_directly(w)) {
            if (line_start) gap = indent_from;
            const pass_end e = draw_in_one_pass(w, line, breaks, gap, line_start);
            if (e == pass_end::failed) return false;
            line_start = e == pass_end::begins_block;
            if (line_start) indent_from = gap;
            in_one_pass = false;
        } else {
            in_one_pass = true;
        }
        bool forced;
        std::size_t word_begin;
        std::size_t word_end;
        const std::size_t next = breaks.next(forced, word_begin, word_end);
        if (word_end > word_begin) {
            if (line_start) {
                if (!begin_with(w, line, indent_from, word_begin - indent_from, word_end)) return false;
                line_start = false;
            } else {
                // The spaces as typed, then the word.
                const outcome o = attempt(w, line.substr(gap, word_end - gap));
                if (o == outcome::failed) return false;
                if (o == outcome::too_wide && (!close_block(w) || !open_block(w, size - word_begin) ||
                                               !begin_with(w, line, word_begin, 0, word_end))) {
                    return false;
                }
            }
            gap = word_end;
        }
        if (next >= size) break;
        if (forced) {
            if (!close_block(w) || !open_block(w, size - next)) return false;
            line_start = true;
            indent_from = next;
        }
    }
    return close_block(w);
}

}  // namespace

render_status wrap(std::string_view text, const settings& s, lettering& out) noexcept {
    block& rows = detail::state(out).rows;
    // The whole text's list is kept as the words are drawn: every character
    // but the spaces at a break is drawn once the text is laid out.
    detail::clear_missing(detail::state(rows).missing);
    const auto width = static_cast<std::uint64_t>(s.width);
    wrapping w{out, s, canvas{detail::state(rows), s}, width};
    w.st.row_cap = width;
    w.st.missing = &detail::state(out).missing;
    // Every newline ends a line; a final one starts none, as input mode reads
    // text, and an empty text is one empty line.
    std::size_t at = 0;
    do {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (!lay_out(w, text.substr(at, end - at))) {
            detail::state(rows).size.fill(0);
            return w.failure;
        }
        at = end + 1;
    } while (at < text.size());
    return render_status::ok;
}

}  // namespace longhand::engine

namespace longhand {

narrowest_fit narrowest_width(std::string_view text, const settings& s) noexcept {
    narrowest_fit fit;
    if (!engine::valid(s)) return fit;
    detail::block_state scratch;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = engine::character_end(text, at, s.repertoire);
        // Measured alone, as the first character of a block: only its length moves.
        engine::canvas st{scratch, s};
        st.measuring = true;
        scratch.size.fill(0);
        if (engine::feed(st, text.substr(at, end - at))) {
            std::uint64_t glyph = 0;
            for (const std::size_t n : scratch.size) glyph = glyph > n ? glyph : n;
            const std::uint64_t width = engine::width_if_finished(st, st.prev_exit_row);
            if (width > fit.width) {
                char32_t c = static_cast<unsigned char>(text[at]);
                if (s.repertoire == repertoire::full && c >= 0x80) {
                    unicode::decode(reinterpret_cast<const unsigned char*>(text.data()) + at, text.size() - at, c);
                    if (c == unicode::invalid) c = 0xFFFD;
                }
                fit = {width, c, width > glyph ? width - glyph : 0};
            }
        }
        at = end;
    }
    return fit;
}

namespace {

// Appends to a message cut at its buffer's end, counting what it needs.
struct message {
    char* out;
    std::size_t size;
    std::size_t length = 0;
    void add(std::string_view t) noexcept {
        for (const char c : t) {
            if (length < size) out[length] = c;
            ++length;
        }
    }
    void add(std::uint64_t n) noexcept {
        char digits[20];
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        while (k > 0) add(std::string_view(&digits[--k], 1));
    }
    // A printable ASCII character in quotes, any other as U+XXXX.
    void add_character(char32_t c) noexcept {
        if (c > 0x20 && c < 0x7F) {
            const char quoted[3] = {'"', static_cast<char>(c), '"'};
            add(std::string_view(quoted, 3));
            return;
        }
        add("U+");
        char hex[8];
        int k = 0;
        do {
            hex[k++] = "0123456789ABCDEF"[c % 16];
            c /= 16;
        } while (c != 0 || k < 4);
        while (k > 0) add(std::string_view(&hex[--k], 1));
    }
};

}  // namespace

std::size_t too_narrow_message(std::string_view text, const settings& s, char* out, std::size_t size) noexcept {
    const narrowest_fit fit = narrowest_width(text, s);
    message m{out, size};
    m.add("width ");
    m.add(static_cast<std::uint64_t>(s.width > 0 ? s.width : 0));
    m.add(" is too narrow: the narrowest that fits is ");
    m.add(fit.width);
    m.add(", for ");
    m.add_character(fit.character);
    if (fit.tail != 0) {
        m.add(" and its tail of ");
        m.add(fit.tail);
        m.add(fit.tail == 1 ? " column" : " columns");
    }
    return m.length;
}

}  // namespace longhand
