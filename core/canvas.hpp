// Inside the library only: the canvas, one block being drawn glyph by glyph. render_rows,
// the full repertoire's text pipeline and wrapping all drive it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <longhand/render.hpp>

#include "core/font.hpp"
#include "core/records.hpp"
#include "core/unicode.hpp"

namespace longhand::engine {

inline constexpr std::uint64_t no_limit = ~std::uint64_t{0};
inline constexpr std::int64_t word_gap = 3;           // columns owed per space
inline constexpr std::int64_t origin_floor = -10000;  // start of a glyph origin's running maximum

// The state of the block being drawn: the rows are the block's own, with their
// lengths as the block's sizes.
struct canvas {
    detail::block_state& rows;
    const settings& s;
    // Most bytes the six rows may take, newlines not counted; checked as rows
    // grow and at finish().
    std::uint64_t limit = no_limit;
    // Measuring: only the rows' lengths move, nothing is written or taken
    // from memory, and a row that would pass row_cap fails with too_narrow.
    // Wrapping measures a candidate so, and draws it only once it fits, so
    // that what it costs is bounded by the width, not by the settings.
    bool measuring = false;
    std::uint64_t row_cap = no_limit;
    unsigned stroke_open = 0;  // bit r: the last glyph drawn in row r left its stroke there
    int prev_exit_row = -1;
    std::int64_t pending_gap = 0;
    bool first_glyph = true;
    render_status failure = render_status::ok;  // why a step returned false
    // Where characters without a glyph are listed; null to list none.
    detail::missing_list* missing = nullptr;
};

// Every setting within its range.
bool valid(const settings& s) noexcept;

// Empties the rows and reserves room for a text of `text_size` bytes; the
// limit comes from s.output_limit less `already` bytes of earlier output.
bool start(canvas& st, std::size_t text_size, std::uint64_t already = 0) noexcept;
bool place(canvas& st, const placed_glyph& g) noexcept;
// `_`: lengthens the open stroke by one.
bool underline(canvas& st) noexcept;
// A word gap: the tail, then WORD_GAP columns owed.
bool space(canvas& st) noexcept;
// The end of the text: its tail.
bool finish(canvas& st) noexcept;
// Draws bytes in the settings' repertoire; false on failure (st.failure says why).
bool feed(canvas& st, std::string_view text) noexcept;
// The program's repertoire, byte by byte.
bool feed_program(canvas& st, std::string_view text) noexcept;
// The full repertoire: UTF-8 text.
bool feed_full(canvas& st, std::string_view text) noexcept;

// Precomposed two-byte letters with the marks that the font draws on them,
// as placed: a text repeats a few of them, so the full repertoire's drawing
// keeps them while it draws one.
struct marked_letters {
    static constexpr int slot_bits = 4;
    // A letter's code point << 1, | 1 after a glyph that leaves on row 2; 0
    // for an empty slot.
    std::array<std::uint32_t, 1u << slot_bits> keys{};
    std::array<placed_glyph, 1u << slot_bits> glyphs;
};
// The one glyph that draws the two-byte character at s[0], s[1] (n bytes in
// view) as feed_full does, with every mark the character has, when no
// combining mark follows it and nothing is reported; else null. `up` after a
// glyph that leaves on row 2.
const placed_glyph* two_byte_letter(marked_letters& kept, const unsigned char* s, std::size_t n, bool up) noexcept;

// The widest row the block would have if the text ended here, the last glyph
// leaving on `exit_row` (-1 for none): its final tail included. Inline, for
// wrapping's one pass, which asks at every word.
inline std::uint64_t width_if_finished(const canvas& st, int exit_row) noexcept {
    const auto& sizes = st.rows.size;
    std::uint64_t widest = 0;
    for (const std::size_t n : sizes) widest = widest > n ? widest : n;
    // The tail only lengthens the exit row.
    if (exit_row >= 0 && st.s.tail_length > 0) {
        const std::uint64_t tailed = sizes[exit_row] + static_cast<std::uint64_t>(st.s.tail_length);
        widest = widest > tailed ? widest : tailed;
    }
    return widest;
}

// The common case, words and the spaces between them, in one pass from
// line[from]: the ASCII characters that one glyph draws with no combining
// mark after them (nor a byte that could start one, in the program's
// repertoire), in the full repertoire two-byte letters by two_byte_letter
// with `kept`, an underscore, and a space. Nothing it takes is ever missing.
// `end` is where it stopped; `failed` when drawing failed (st.failure says
// why). Without a width, the full repertoire's only.
//
// With a `width`, wrapping's pass: `from` is just past a word, at the start
// of a line, or where a word starts that a break comes before; the words are
// only those of characters of the break class `other`, each ended by a space
// or the line's end, and they are drawn while the block stays within the
// width, its final tail included. The canvas is left just past the last word
// drawn that a break follows, `end`; `next_word` is where the word after it
// starts when a break is known there, else 0; `too_wide` when that word
// passes the width. Where it stopped short, what follows is for the
// character-by-character path. The caller sets the limit.
struct plain_words {
    std::size_t end;
    std::size_t next_word;
    bool too_wide;
    bool failed;
};
plain_words feed_words(canvas& st, std::string_view line, std::size_t from, std::uint64_t width,
                       marked_letters& kept) noexcept;

// Measuring (st.measuring): a glyph and a tail of n, moving the rows' ends
// only; false with too_narrow when a row would pass st.row_cap.
bool measure_glyph(canvas& st, const placed_glyph& g) noexcept;
bool measure_tail(canvas& st, std::int64_t n) noexcept;
// feed_program's measuring: the program's repertoire, byte by byte.
bool measure_program(canvas& st, std::string_view text) noexcept;

// ---- The text layer: what a character is and where a line may break --------
// One decoder (unicode::decode) and these serve drawing, wrapping, chunking
// and the report of missing characters alike.

// The break class of the character at t[i] (a byte in the program's
// repertoire, a code point or ill-formed subpart in the full one) and where
// it ends.
unicode::break_class break_class_at(std::string_view t, std::size_t i, repertoire r, std::size_t& end) noexcept;

// Where the character at t[i] ends: a byte in the program's repertoire; in
// the full one a code point with the marks that belong to it.
std::size_t character_end(std::string_view t, std::size_t i, repertoire r) noexcept;

// The places where a line (a text without newlines) may or must break, in
// order.
struct break_finder {
    std::string_view text;
    repertoire r;
    std::size_t at = 0;
    unicode::break_class prev = unicode::break_class::other;
    bool started = false;
    // The next place past the last one where a break is allowed, or
    // text.size() when there is none; `forced` when the break must be taken
    // (after a separator). The characters before that place since the last
    // one, without the gaps (spaces, separators) that lead or trail them, are
    // [word_begin, word_end); word_begin == word_end when there are none.
    std::size_t next(bool& forced, std::size_t& word_begin, std::size_t& word_end) noexcept;
};

// Renders one block: start, feed, finish; on failure the rows are emptied.
// `already` bytes of earlier output count against s.output_limit.
render_status render_block(std::string_view text, const settings& s, block& out, std::uint64_t already = 0) noexcept;

// render_text with a width: lays out `text` (a line without its newline, or a
// whole message) as blocks of at most s.width columns, appending each block's
// rows with their newlines to `out`.
render_status wrap(std::string_view text, const settings& s, lettering& out) noexcept;
// Appends the rows of `rows` to `out`, each with its newline.
bool append_block(lettering& out, const block& rows) noexcept;

}  // namespace longhand::engine
