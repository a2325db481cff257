// longhand: text in joined-up handwriting drawn with ASCII characters.
//
//   longhand::block rows;
//   if (longhand::render_rows("Hello", {}, rows) == longhand::render_status::ok)
//       for (int r = 0; r < longhand::row_count; ++r) std::cout << rows.row(r) << '\n';
//
// The renderer touches no file descriptor and no global state, never throws,
// and may be called from any thread with its own block or lettering. This
// header needs C++17; the library itself is built as C++20.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#define LONGHAND_VERSION_MAJOR 3
#define LONGHAND_VERSION_MINOR 0
#define LONGHAND_VERSION_PATCH 0
#define LONGHAND_VERSION_STRING "3.0.0"

namespace longhand {

// Every block has this many rows: row 0 at the top, row 3 the baseline.
inline constexpr int row_count = 6;
// The largest letter spacing, tail length or width.
inline constexpr std::int32_t max_setting = 2147483647;
// Input mode's chunks: at most this many bytes, as the program reads them
// (in the full repertoire, cut back to the last character that fits).
inline constexpr std::size_t max_chunk = 254;

// Which characters have glyphs, and how the text's bytes are read.
enum class repertoire : std::uint8_t {
    // As the program draws: each byte by its low 7 bits; letters, space,
    // underscore and the punctuation ! " # $ ' , - . : ; ? ` are drawn,
    // digits and every other byte leave no trace.
    program,
    // UTF-8 text: the program's characters drawn exactly as it draws them,
    // and also digits, every printable ASCII sign, the Latin letters with
    // diacritics (precomposed or followed by combining marks), and
    // typographic punctuation and spaces folded to their ASCII forms. An
    // invalid UTF-8 sequence draws nothing and is reported as U+FFFD.
    full,
};

// How a text is drawn. letter_spacing, tail_length and width must each lie in
// 0 .. max_setting; anything else gives render_status::invalid_settings.
struct settings {
    std::int32_t letter_spacing = 1;  // extra columns between consecutive letters
    std::int32_t tail_length = 1;     // `_` added to the open stroke at each word end
    longhand::repertoire repertoire = longhand::repertoire::program;
    // render_text only: when above 0, each block is laid out so that no row
    // is wider than this many columns (see render_text). render_rows always
    // draws one block.
    std::int32_t width = 0;
    // When above 0, the most bytes a result may take: for render_rows the six
    // rows with a newline each, for render_text the whole text(). A larger
    // result gives render_status::too_large, found while the rows grow.
    std::uint64_t output_limit = 0;
};

enum class render_status {
    ok,
    out_of_memory,     // a row could not be obtained, or would not fit in memory
    invalid_settings,  // a setting is out of range
    too_large,         // the result would pass settings.output_limit
    too_narrow,        // settings.width is narrower than some glyph of the text
};

class block;
class lettering;

namespace detail {
// The records inside block and lettering. They are here for the size and
// layout of those types only: the library alone reads and writes them.

// The characters without a glyph, in the order they were added, and the
// library's own set of them, so that each is added once. Memory is taken only
// when the first one is added.
struct code_point_set;
struct missing_list {
    missing_list() noexcept = default;
    missing_list(missing_list&& other) noexcept;
    missing_list& operator=(missing_list&& other) noexcept;
    missing_list(const missing_list&) = delete;
    missing_list& operator=(const missing_list&) = delete;
    ~missing_list();

    char32_t* items = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
    code_point_set* seen = nullptr;
};

struct block_state {
    std::array<std::unique_ptr<char[]>, row_count> data;
    std::array<std::size_t, row_count> size{};
    std::array<std::size_t, row_count> capacity{};
    missing_list missing;
};
struct lettering_state;

// How the library reaches the records: defined inside it, for it alone.
inline block_state& state(block& b) noexcept;
inline const block_state& state(const block& b) noexcept;
inline lettering_state& state(lettering& l) noexcept;
inline const lettering_state& state(const lettering& l) noexcept;
}  // namespace detail

// The rows of one rendered text. A block is reusable: rendering into it again
// keeps its memory, so a loop over many texts stops allocating once the rows
// have grown. It is movable, not copyable; a moved-from block is empty and
// may be rendered into again, and a block moved to itself is unchanged.
class block {
public:
    block() noexcept = default;
    block(block&& other) noexcept;
    block& operator=(block&& other) noexcept;
    block(const block&) = delete;
    block& operator=(const block&) = delete;
    ~block() = default;

    // Row r (0 .. row_count - 1) without a newline; one byte is one column and
    // trailing spaces belong to the output. Any other r gives an empty view.
    // The view stays valid until the next render into this block, a move from
    // it, or its destruction.
    [[nodiscard]] std::string_view row(int r) const noexcept {
        if (r < 0 || r >= row_count || state_.size[r] == 0) return {};
        return {state_.data[r].get(), state_.size[r]};
    }

    // The characters of the last text rendered into this block that had no
    // glyph, each once, in the order of their first appearance. Controls
    // (newline, tab and the like) are not listed.
    [[nodiscard]] std::u32string_view missing() const noexcept { return {state_.missing.items, state_.missing.size}; }

private:
    friend detail::block_state& detail::state(block& b) noexcept;
    friend const detail::block_state& detail::state(const block& b) noexcept;
    detail::block_state state_;
};

namespace detail {
struct lettering_state {
    block rows;
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
    missing_list missing;
};
}  // namespace detail

// Draws `text` into `out` as one block, replacing what it held. With the
// program's repertoire, NUL bytes and bytes without a glyph are skipped and
// the top bit of each byte is ignored, so bytes 128-255 draw as their 7-bit
// counterparts. On any status but ok every row of `out` is empty.
//
// `text` may be one of `out`'s own rows: such a text is drawn into fresh rows,
// which then replace out's, since rendering otherwise reuses their memory.
[[nodiscard]] render_status render_rows(std::string_view text, const settings& s, block& out) noexcept;

// The length of the first input-mode chunk of a non-empty `rest`: up to and
// including its first newline, and at most max_chunk bytes.
[[nodiscard]] std::size_t chunk_length(std::string_view rest) noexcept;
// The same in a repertoire. The program's is the rule above, byte for byte;
// in the full one a chunk also ends on a character boundary: never inside a
// UTF-8 sequence nor between a letter and its combining marks. A character
// longer than max_chunk alone (a letter with a hundred marks) is cut between
// its code points.
[[nodiscard]] std::size_t chunk_length(std::string_view rest, repertoire r) noexcept;

// How render_text divides a text into blocks.
enum class layout : std::uint8_t {
    message,  // one block, as the program draws its command-line message
    input,    // one block per input-mode chunk, as the program draws standard input
};

// Every block of a rendered text, as the program prints them: six rows per
// block, each ending in '\n'. Reusable and movable, like block.
class lettering {
public:
    // All rows of all blocks, each with its newline. Valid until the next
    // render into this lettering, a move from it, or its destruction.
    [[nodiscard]] std::string_view text() const noexcept { return {state_.data.get(), state_.size}; }
    // The characters of the whole text that had no glyph, as block::missing.
    [[nodiscard]] std::u32string_view missing() const noexcept { return {state_.missing.items, state_.missing.size}; }

    lettering() noexcept = default;
    lettering(lettering&& other) noexcept;
    lettering& operator=(lettering&& other) noexcept;
    lettering(const lettering&) = delete;
    lettering& operator=(const lettering&) = delete;
    ~lettering() = default;

private:
    friend detail::lettering_state& detail::state(lettering& l) noexcept;
    friend const detail::lettering_state& detail::state(const lettering& l) noexcept;
    detail::lettering_state state_;
};

// Why render_text gives too_narrow for a text: the narrowest width at which
// every character of it fits a block of its own, the first character that
// needs that width, and the columns of it that are its tail (a character that
// ends a block is drawn with the tail).
struct narrowest_fit {
    std::uint64_t width = 0;
    char32_t character = 0;   // U+FFFD for an ill-formed sequence
    std::uint64_t tail = 0;   // 0 when the glyph alone needs the width
};
[[nodiscard]] narrowest_fit narrowest_width(std::string_view text, const settings& s) noexcept;

// The message for too_narrow, written into out[0 .. size) and cut there; the
// length it needs is returned, as snprintf does. Without a NUL.
std::size_t too_narrow_message(std::string_view text, const settings& s, char* out, std::size_t size) noexcept;

// Renders `text` into `out`, replacing what it held.
//
// Without a width, layout::message gives one block, and layout::input one
// block per chunk (see chunk_length); an empty text gives one block of empty
// rows with layout::message and nothing with layout::input.
//
// With settings.width above 0 the text is wrapped instead: every newline ends
// a block, and each line is laid out as blocks whose widest row is at most
// the width, words kept whole and moved to the next block, and a word wider
// than the width alone broken between characters. A line may break after a
// space of any kind (tab, EM SPACE, IDEOGRAPHIC SPACE ...) and after a hyphen
// (not before a digit), never at a no-break space or a joiner, and must break
// at U+2028 and U+2029, as Unicode's line breaking algorithm has it; the
// spaces and separators where it breaks are dropped, and the text after a
// separator keeps its indent as a new line does. In the program's repertoire
// only the space byte and the hyphen break. Each block is drawn exactly as
// render_rows draws its text. too_narrow when a single character is wider
// than the width (see narrowest_width).
//
// The output limit bounds the work as well as the result: every byte drawn
// counts against it as drawn, whatever the width, letter spacing and tail.
//
// On any status but ok, text() and missing() are empty. `text` may lie inside
// out.text(): it is then laid out in a fresh lettering, which replaces out.
[[nodiscard]] render_status render_text(std::string_view text, const settings& s, layout l, lettering& out) noexcept;

}  // namespace longhand
