// longhand's rows made ready for where they go: a comment in source code, or
// an SVG picture. Every front end (program, module, page) calls these, so a
// comment or a picture has the same bytes whichever one made it.
//
// Both work on rendered text as render_text gives it: rows each ending in
// '\n' (a last row without one is taken as a row too). Each has a size
// function and a writer that fills exactly that many bytes, so that a caller
// can allocate the result in its own memory:
//
//   std::string s(longhand::commented_size(rows, style), '\0');
//   longhand::write_commented(rows, style, s.data());
//
// Nothing here allocates, throws or touches a file. This header needs C++17.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace longhand {

// How rows are wrapped as a comment. Each row gets a prefix, or the whole
// text an opening and a closing line; trailing spaces are trimmed, as editors
// and linters strip them from code anyway.
enum class comment_style : std::uint8_t {
    none,       // the rows as they are, trailing spaces kept
    hash,       // "# " before each row (shell, Python, YAML, ...)
    slash,      // "// " before each row (C, C++, JavaScript, ...)
    dash,       // "-- " before each row (SQL, Lua, Haskell, ...)
    semicolon,  // "; " before each row (Lisp, assembly, INI files)
    block,      // "/*", then " * " before each row, then " */"
    markup,     // "<!--", the rows, then "-->" (HTML, XML, Markdown)
};

// The style named by `name`: its opening marker ("#", "//", "--", ";", "/*",
// "<!--"), its word ("hash", "slash", "dash", "semicolon", "block", "markup"),
// or "none". False, with `out` unchanged, for any other name.
[[nodiscard]] bool find_comment_style(std::string_view name, comment_style& out) noexcept;

// The names find_comment_style takes, for help text and messages:
// "#, //, --, ;, /*, <!--".
inline constexpr std::string_view comment_style_names = "#, //, --, ;, /*, <!--";

// The pieces of a style: its first line and last line (each with its
// newline; empty for the line styles) and the prefix of every row.
[[nodiscard]] std::string_view comment_open(comment_style style) noexcept;
[[nodiscard]] std::string_view comment_prefix(comment_style style) noexcept;
[[nodiscard]] std::string_view comment_close(comment_style style) noexcept;

// One row as a comment line: prefix, row, trailing spaces trimmed, newline.
// `row` has no newline. comment_row_size is the bytes write_comment_row fills.
[[nodiscard]] std::size_t comment_row_size(std::string_view row, comment_style style) noexcept;
void write_comment_row(std::string_view row, comment_style style, char* out) noexcept;

// The whole text as a comment: the opening line, every row, the closing line.
// An empty text stays empty. With comment_style::none, the text unchanged.
[[nodiscard]] std::size_t commented_size(std::string_view text, comment_style style) noexcept;
void write_commented(std::string_view text, comment_style style, char* out) noexcept;

// A row that would not stay a comment where the style is used.
enum class comment_hazard : std::uint8_t {
    none,
    ends_comment,    // the row holds "*/" in a block comment, "-->" or "--!>" in markup
    continues_line,  // a // row ends in '\', which in C and C++ joins the next line to it
};

// The hazard of one row (no newline) in the style; ends_comment before
// continues_line when both hold.
[[nodiscard]] comment_hazard find_comment_hazard(std::string_view row, comment_style style) noexcept;

// A sentence saying what the hazard does, without a program name.
[[nodiscard]] std::string_view comment_hazard_message(comment_hazard hazard, comment_style style) noexcept;

// An SVG picture of rows: one cell per byte, one <text> per row with its
// spaces kept, stretched to its cells so that any monospaced font lines up.
struct picture {
    std::string_view ink = "#1f1d1a";         // the colour of the letters
    std::string_view background = "#fdfcf8";  // the fill behind them; empty for none
};

// The picture's look, in pixels.
inline constexpr int svg_cell_width = 10;
inline constexpr int svg_cell_height = 18;
inline constexpr int svg_padding = 10;

// True for a colour an SVG attribute can hold as written: "#" and 3, 4, 6 or
// 8 hexadecimal digits, or a colour name of 1 to 32 ASCII letters.
[[nodiscard]] bool valid_colour(std::string_view colour) noexcept;

// The bytes of the picture of `text`. The colours must pass valid_colour.
[[nodiscard]] std::uint64_t svg_size(std::string_view text, const picture& p) noexcept;
void write_svg(std::string_view text, const picture& p, char* out) noexcept;

}  // namespace longhand
