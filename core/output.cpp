/*
 * Turns drawn rows of text into a source comment or an SVG picture, and checks the styles, rows
 * and colours a caller may pass. Each format has one routine that puts its pieces into a sink; the
 * size functions run it with no destination, and the write functions run it again over a buffer. A
 * caller therefore asks for the size first, provides that many bytes, and writes with the same
 * arguments; no terminating null is added. What differs between comment styles comes from one
 * table, except the hazards, which are looked for separately and not by the writers.
 */
#include <longhand/output.hpp>

#include <cstring>

namespace longhand {
namespace {

// marker and word are the two names a style is found by. open and close are put once around all
// the rows and bring their own newlines; prefix starts each row.
struct style_info {
    std::string_view marker;
    std::string_view word;
    std::string_view open;
    std::string_view prefix;
    std::string_view close;
};

// Indexed by comment_style.
constexpr style_info styles[] = {
    {"", "none", "", "", ""},
    {"#", "hash", "", "# ", ""},
    {"//", "slash", "", "// ", ""},
    {"--", "dash", "", "-- ", ""},
    {";", "semicolon", "", "; ", ""},
    {"/*", "block", "/*\n", " * ", " */\n"},
    {"<!--", "markup", "<!--\n", "", "-->\n"},
};

// A value outside the table, even a negative one, which the cast makes huge, falls back to entry
// 0, so the index stays in range.
const style_info& info(comment_style s) noexcept {
    const auto i = static_cast<std::size_t>(s);
    return styles[i < sizeof styles / sizeof styles[0] ? i : 0];
}

// Counts the bytes put, and copies them when it has somewhere to put them:
// one code path gives both the size and the bytes.
struct sink {
    // Null means count only; otherwise the next byte to write, in a buffer the caller owns and has
    // made large enough.
    char* at = nullptr;
    std::uint64_t size = 0;

    void put(std::string_view s) noexcept {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (at != nullptr && !s.empty()) {
            std::memcpy(at, s.data(), s.size());
            at += s.size();
        }
        size += s.size();
    }
    // Digits are filled in from the end: 14 stores '4', then '1' before it. Twenty places hold the
    // largest 64-bit value, and the do loop makes 0 come out as "0".
    void put(std::uint64_t n) noexcept {
        char digits[20];
        std::size_t k = sizeof digits;
        do {
            digits[--k] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        put(std::string_view(digits + k, sizeof digits - k));
    }
};

std::string_view trim_right(std::string_view s) noexcept {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// In the block style "ab  " becomes " * ab" and a newline, six bytes in all.
void comment_row(std::string_view row, comment_style style, sink& out) noexcept {
    const std::string_view prefix = info(style).prefix;
    const std::string_view trimmed = trim_right(row);
    // A blank row leaves the prefix's own trailing spaces, trimmed too.
    out.put(trimmed.empty() ? trim_right(prefix) : prefix);
    out.put(trimmed);
    out.put("\n");
}

// Calls f(row) for each row of `text`, as the page splits it: a last row
// without a newline counts, an empty text has no rows.
template <class F>
void each_row(std::string_view text, F&& f) {
    // "a\n\nb\n" gives "a", an empty row and "b": the final newline ends the last row and starts
    // no other.
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        if (nl == std::string_view::npos) {
            f(text);
            return;
        }
        f(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
}

// Style none copies the text byte for byte, trailing spaces included. The other styles trim each
// row and end it with a newline, even where the text's last row had none.
void commented(std::string_view text, comment_style style, sink& out) noexcept {
    if (style == comment_style::none) {
        out.put(text);
        return;
    }
    // No rows, no comment: otherwise an opening and closing pair would stand around nothing.
    if (text.empty()) return;
    out.put(info(style).open);
    each_row(text, [&](std::string_view row) { comment_row(row, style, out); });
    out.put(info(style).close);
}

// plain is where the run not yet put begins, so unchanged bytes go out in whole runs. For "a<b"
// that is "a", then "&lt;", then "b". Quotes need no escape, as the rows stand between tags, not
// in attributes.
void escaped(std::string_view s, sink& out) noexcept {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char* with = s[i] == '&' ? "&amp;" : s[i] == '<' ? "&lt;" : s[i] == '>' ? "&gt;" : nullptr;
        if (with == nullptr) continue;
        out.put(s.substr(plain, i - plain));
        out.put(std::string_view(with));
        plain = i + 1;
    }
    out.put(s.substr(plain));
}

constexpr int svg_font_size = 16;
// SVG places text by its baseline, so this is the distance from the top of a row's cell down to
// it.
constexpr int svg_baseline = 14;

// Goes through the rows twice, because the width and height come before them in the output. A
// row's width is its size in bytes, which takes one byte for one column. An empty text still gives
// a picture, of the padding alone.
void svg(std::string_view text, const picture& p, sink& out) noexcept {
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    each_row(text, [&](std::string_view row) {
        if (row.size() > columns) columns = row.size();
        ++rows;
    });
    const std::uint64_t width = columns * svg_cell_width + 2 * svg_padding;
    const std::uint64_t height = rows * svg_cell_height + 2 * svg_padding;
    out.put("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    out.put(width);
    out.put("\" height=\"");
    out.put(height);
    out.put("\" viewBox=\"0 0 ");
    out.put(width);
    out.put(" ");
    out.put(height);
    out.put("\">\n");
    if (!p.background.empty()) {
        out.put("<rect width=\"100%\" height=\"100%\" fill=\"");
        out.put(p.background);
        out.put("\"/>\n");
    }
    out.put("<g fill=\"");
    out.put(p.ink);
    out.put("\" font-family='\"DejaVu Sans Mono\", ui-monospace, monospace' font-size=\"");
    out.put(std::uint64_t{svg_font_size});
    out.put("\">\n");
    std::uint64_t r = 0;
    each_row(text, [&](std::string_view row) {
        out.put("<text x=\"");
        out.put(std::uint64_t{svg_padding});
        out.put("\" y=\"");
        out.put(svg_padding + r * svg_cell_height + svg_baseline);
        out.put("\" xml:space=\"preserve\"");
        // textLength stretches or squeezes the row to its cells exactly, so columns line up
        // whichever font is found. An empty row has nothing to fit.
        if (!row.empty()) {
            out.put(" textLength=\"");
            out.put(row.size() * std::uint64_t{svg_cell_width});
            out.put("\" lengthAdjust=\"spacingAndGlyphs\"");
        }
        out.put(">");
        escaped(row, out);
        out.put("</text>\n");
        ++r;
    });
    out.put("</g>\n</svg>\n");
}

bool is_hex(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_letter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Names match exactly, case included; out is left alone when none does.
bool find_comment_style(std::string_view name, comment_style& out) noexcept {
    for (std::size_t i = 0; i < sizeof styles / sizeof styles[0]; ++i) {
        // Without the check on the marker, an empty name would match a style that has none.
        if ((!styles[i].marker.empty() && name == styles[i].marker) || name == styles[i].word) {
            out = static_cast<comment_style>(i);
            return true;
        }
    }
    return false;
}

std::string_view comment_open(comment_style style) noexcept { return info(style).open; }
std::string_view comment_prefix(comment_style style) noexcept { return info(style).prefix; }
std::string_view comment_close(comment_style style) noexcept { return info(style).close; }

// Counts the prefix and the newline too, after trimming.
std::size_t comment_row_size(std::string_view row, comment_style style) noexcept {
    sink s;
    comment_row(row, style, s);
    return static_cast<std::size_t>(s.size);
}

// Writes exactly comment_row_size(row, style) bytes to out.
void write_comment_row(std::string_view row, comment_style style, char* out) noexcept {
    sink s{out};
    comment_row(row, style, s);
}

std::size_t commented_size(std::string_view text, comment_style style) noexcept {
    sink s;
    commented(text, style, s);
    return static_cast<std::size_t>(s.size);
}

void write_commented(std::string_view text, comment_style style, char* out) noexcept {
    sink s{out};
    commented(text, style, s);
}

// Meant for one row at a time: the slash case looks only at the end of what it is given.
comment_hazard find_comment_hazard(std::string_view row, comment_style style) noexcept {
    switch (style) {
        case comment_style::block:
            if (row.find("*/") != std::string_view::npos) return comment_hazard::ends_comment;
            break;
        case comment_style::markup:
            // HTML parsers also end a comment at "--!>".
            if (row.find("-->") != std::string_view::npos || row.find("--!>") != std::string_view::npos) {
                return comment_hazard::ends_comment;
            }
            break;
        case comment_style::slash:
            // Trimmed first because comment_row drops trailing spaces, so a backslash followed by
            // spaces would end the written line.
            if (const std::string_view t = trim_right(row); !t.empty() && t.back() == '\\') {
                return comment_hazard::continues_line;
            }
            break;
        default: break;
    }
    return comment_hazard::none;
}

std::string_view comment_hazard_message(comment_hazard hazard, comment_style style) noexcept {
    switch (hazard) {
        case comment_hazard::none: return {};
        case comment_hazard::ends_comment:
            return style == comment_style::markup
                       ? "the rows contain \"-->\", which would end the <!-- --> comment early: choose another style."
                       : "the rows contain \"*/\", which would end the /* */ comment early: choose another style.";
        case comment_hazard::continues_line:
            return "a row ends in \"\\\", which in C and C++ carries the comment on to the next line: "
                   "choose another style there, or add a character after it.";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

// Takes # with 3, 4, 6 or 8 hex digits, or a name of 1 to 32 ASCII letters: "#1a2b3c" has 6 digits
// and passes, "#12345" has 5 and fails. A name is judged by its form, not looked up. Nothing
// accepted holds a quote, & or <, so svg can put it in an attribute unescaped.
bool valid_colour(std::string_view c) noexcept {
    if (!c.empty() && c[0] == '#') {
        const std::size_t n = c.size() - 1;
        if (n != 3 && n != 4 && n != 6 && n != 8) return false;
        for (std::size_t i = 1; i < c.size(); ++i) {
            if (!is_hex(c[i])) return false;
        }
        return true;
    }
    if (c.empty() || c.size() > 32) return false;
    for (const char ch : c) {
        if (!is_letter(ch)) return false;
    }
    return true;
}

std::uint64_t svg_size(std::string_view text, const picture& p) noexcept {
    sink s;
    svg(text, p, s);
    return s.size;
}

// out must hold svg_size(text, p) bytes.
void write_svg(std::string_view text, const picture& p, char* out) noexcept {
    sink s{out};
    svg(text, p, s);
}

}  // namespace longhand
