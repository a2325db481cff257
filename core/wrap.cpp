// render_text with a width: lines laid out as blocks of at most that many columns.
//
// Widths come from the renderer itself: a line is fed to one engine::line a
// word at a time, each word from a snapshot, and a word that makes the block
// too wide is taken back and starts the next block. What the line holds at
// the end of a block is then exactly what render_rows draws for that block's
// text, so nothing is drawn twice but the one word that did not fit.
#include "core/line.hpp"

namespace longhand::engine {
namespace {

using access = block_access;

// Lines break only here; a no-break space is another character.
constexpr char break_space = ' ';

// One UTF-8 sequence at t[i]: its code point and where it ends. A byte that
// starts no valid sequence stands alone, as the full repertoire reads it.
struct code_point {
    char32_t c;
    std::size_t end;
};

code_point decode(std::string_view t, std::size_t i) noexcept {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
    const unsigned lead = byte(i);
    if (lead < 0x80) return {lead, i + 1};
    std::size_t n;
    char32_t c;
    char32_t least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 1, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 2, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return {0xFFFD, i + 1};
    }
    if (n > t.size() - i - 1) return {0xFFFD, i + 1};
    for (std::size_t k = 1; k <= n; ++k) {
        const unsigned b = byte(i + k);
        if ((b & 0xC0) != 0x80) return {0xFFFD, i + 1};
        c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0xFFFD, i + 1};
    return {c, i + 1 + n};
}

// Marks drawn on the letter before them, and the selectors that choose its
// form: a long word is never broken between a letter and these.
bool joins_previous(char32_t c) noexcept {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Where the character at t[i] ends: one byte in the program's repertoire; in
// the full one a code point and the combining marks after it.
std::size_t character_end(std::string_view t, std::size_t i, repertoire r) noexcept {
    if (r == repertoire::program) return i + 1;
    std::size_t end = decode(t, i).end;
    while (end < t.size()) {
        const code_point next = decode(t, end);
        if (!joins_previous(next.c)) break;
        end = next.end;
    }
    return end;
}

struct wrapping {
    lettering& out;
    const settings& s;   // as given: its output limit is checked block by block
    line st;             // drawn with a copy of s without the output limit
    std::uint64_t width;
    // While measuring, the rows' total may reach six full rows: past that some
    // row is wider than the width, so the candidate is over. It also keeps a
    // huge letter spacing or tail from taking memory a rolled-back word would.
    std::uint64_t measure_limit;
    render_status failure = render_status::ok;
    bool holds_text = false;  // the block has characters (not only an indent)
};

bool fail(wrapping& w, render_status why) noexcept {
    w.failure = why;
    return false;
}

bool open_block(wrapping& w, std::size_t text_size) noexcept {
    if (!start(w.st, text_size)) return fail(w, w.st.failure);
    // start() empties the rows; the strokes and gaps are the line's own.
    w.st.stroke_open = 0;
    w.st.prev_exit_row = -1;
    w.st.pending_gap = 0;
    w.st.first_glyph = true;
    w.st.limit = w.measure_limit;
    w.holds_text = false;
    return true;
}

// Ends the block with its tail and appends its rows; the output limit counts
// here, once the block is final, so a word tried and taken back never trips it.
bool close_block(wrapping& w) noexcept {
    w.st.limit = no_limit;
    if (!finish(w.st)) return fail(w, w.st.failure);
    const std::uint64_t already = access::size(w.out);
    if (w.s.output_limit != 0) {
        std::uint64_t bytes = row_count;
        for (const std::size_t n : access::size(w.st.rows)) bytes += n;
        if (already > w.s.output_limit || bytes > w.s.output_limit - already) {
            return fail(w, render_status::too_large);
        }
    }
    if (!append_block(w.out, w.st.rows)) return fail(w, render_status::out_of_memory);
    return true;
}

enum class outcome { fits, too_wide, failed };

// Draws `piece` onto the block if the block then stays within the width;
// otherwise the line is left as it was.
outcome attempt(wrapping& w, std::string_view piece) noexcept {
    const snapshot before = save(w.st);
    if (feed(w.st, piece)) {
        if (width_if_finished(w.st) <= w.width) return outcome::fits;
    } else if (w.st.failure != render_status::too_large) {
        fail(w, w.st.failure);
        return outcome::failed;
    }
    restore(w.st, before);
    return outcome::too_wide;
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

// One line, without its newline: its leading spaces stay in the first block as
// the writer's indent, every later run of spaces is a place to break.
bool lay_out(wrapping& w, std::string_view line) noexcept {
    const std::size_t size = line.size();
    if (!open_block(w, size < w.width ? size : static_cast<std::size_t>(w.width))) return false;
    std::size_t word = 0;
    while (word < size && line[word] == break_space) ++word;
    if (word < size) {
        std::size_t end = line.find(break_space, word);
        if (end == std::string_view::npos) end = size;
        if (!begin_with(w, line, 0, word, end)) return false;
        for (std::size_t gap = end; gap < size; gap = end) {
            word = gap;
            while (word < size && line[word] == break_space) ++word;
            // Spaces that end the line draw nothing.
            if (word == size) break;
            end = line.find(break_space, word);
            if (end == std::string_view::npos) end = size;
            // The spaces as typed, then the word.
            const outcome o = attempt(w, line.substr(gap, end - gap));
            if (o == outcome::failed) return false;
            if (o == outcome::fits) continue;
            if (!close_block(w) || !open_block(w, size - word) || !begin_with(w, line, word, 0, end)) return false;
        }
    }
    return close_block(w);
}

}  // namespace

render_status wrap(std::string_view text, const settings& s, lettering& out) noexcept {
    block& rows = access::rows(out);
    // The whole text's list is kept as the words are drawn: every character
    // but the spaces at a break is drawn once the text is laid out.
    access::missing(rows).clear();
    settings unlimited = s;
    unlimited.output_limit = 0;
    const auto width = static_cast<std::uint64_t>(s.width);
    wrapping w{out, s, line{rows, unlimited}, width, width * row_count};
    w.st.missing = &access::missing(out);
    // Every newline ends a line; a final one starts none, as input mode reads
    // text, and an empty text is one empty line.
    std::size_t at = 0;
    do {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (!lay_out(w, text.substr(at, end - at))) {
            access::size(rows).fill(0);
            return w.failure;
        }
        at = end + 1;
    } while (at < text.size());
    return render_status::ok;
}

}  // namespace longhand::engine
