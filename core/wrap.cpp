// render_text with a width: lines laid out as blocks of at most that many columns.
//
// Widths come from the renderer itself: a line is fed to one engine::line a
// word at a time. Each word is first measured from a snapshot, which moves
// only the rows' lengths and stops at the first row past the width, and is
// drawn only when it fits; one that does not starts the next block. What the
// line holds at the end of a block is then exactly what render_rows draws for
// that block's text, and every byte drawn is output: the output limit bounds
// memory and time whatever the width and the settings.
#include "core/line.hpp"

namespace longhand::engine {
namespace {

using access = block_access;

struct wrapping {
    lettering& out;
    const settings& s;
    line st;
    std::uint64_t width;
    render_status failure = render_status::ok;
    bool holds_text = false;  // the block has characters (not only an indent)
};

bool fail(wrapping& w, render_status why) noexcept {
    w.failure = why;
    return false;
}

// The block's limit is the output limit less what the blocks before it took.
bool open_block(wrapping& w, std::size_t text_size) noexcept {
    if (!start(w.st, text_size, access::size(w.out))) return fail(w, w.st.failure);
    // start() empties the rows; the strokes and gaps are the line's own.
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
    if (!append_block(w.out, w.st.rows)) return fail(w, render_status::out_of_memory);
    return true;
}

enum class outcome { fits, too_wide, failed };

// Draws `piece` onto the block if the block then stays within the width;
// otherwise the line is left as it was. Measuring reports nothing: what is
// missing is listed as it is drawn.
outcome attempt(wrapping& w, std::string_view piece) noexcept {
    const snapshot before = save(w.st);
    detail::code_point_list* const missing = w.st.missing;
    w.st.measuring = true;
    w.st.missing = nullptr;
    // Measuring takes no memory and fails only on a row past the width.
    const bool fits = feed(w.st, piece) && width_if_finished(w.st) <= w.width;
    w.st.measuring = false;
    w.st.missing = missing;
    restore(w.st, before);
    if (!fits) return outcome::too_wide;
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
    for (;;) {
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
    block& rows = access::rows(out);
    // The whole text's list is kept as the words are drawn: every character
    // but the spaces at a break is drawn once the text is laid out.
    access::missing(rows).clear();
    const auto width = static_cast<std::uint64_t>(s.width);
    wrapping w{out, s, line{rows, s}, width};
    w.st.row_cap = width;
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
