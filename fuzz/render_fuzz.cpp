// Fuzzes the renderer core against the plain reference in tests/reference.hpp.
// Bytes 0-3 are the letter spacing and bytes 4-7 the tail length, each any
// 32-bit value (little-endian, so negative ones too); the rest is the text.
//
// A huge setting costs memory only where it turns into columns: the spacing
// between two glyphs, the tail after a glyph that leaves a stroke. So that
// every run stays fast (a few thousand runs a second with the sanitizers),
// the text is cut at the first byte after which its rows could pass
// max_columns; a huge spacing is then tried on texts of one glyph, a huge tail
// on texts whose strokes never take it, and small settings on texts of any
// length. Rows past the renderer's 64 KiB first reservation are left to the
// differential unit test, which has the time for them.
//
// The same bytes are then drawn as UTF-8 in the full repertoire, against the
// full reference in tests/reference_full.hpp: rows and missing characters.
//
// Last, the whole text is wrapped with a width and an output limit chosen
// from a hash of the input (1, 2, small, huge; none, small, 64 KiB), in
// either repertoire and layout, with the settings as given however large:
// the status is ok, too_large or too_narrow, never out_of_memory, an ok
// result is within both, and the memory the render holds at its peak,
// counted by the array allocation functions of tests/tools/counted_arrays.cpp,
// within a small multiple of the limit.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <longhand/render.hpp>

#include "cli/output.hpp"
#include "core/font.hpp"
#include "tests/reference.hpp"
#include "tests/reference_full.hpp"
#include "tests/tools/counted_arrays.hpp"

namespace {

using longhand::block;
using longhand::settings;

constexpr std::int64_t max_columns = std::int64_t{1} << 15;

void require(bool ok) {
    if (!ok) std::abort();
}

using rows6 = std::array<std::string, longhand::row_count>;

rows6 render(std::string_view text, const settings& s) {
    block b;
    require(longhand::render_rows(text, s, b) == longhand::render_status::ok);
    rows6 rows;
    for (int r = 0; r < longhand::row_count; ++r) rows[r] = b.row(r);
    return rows;
}

std::int32_t int32_at(const std::uint8_t* p) {
    const std::uint32_t u = p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    return static_cast<std::int32_t>(u);
}

// The longest prefix of `text` whose rows stay within max_columns, by a
// generous bound on what each byte can add to a row.
std::string_view affordable(std::string_view text, const settings& s) {
    std::int64_t columns = 0;
    bool first = true;
    bool owes_tail = false;  // the last glyph since a space left a stroke
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int code = longhand::char_map_base[static_cast<unsigned char>(text[k]) & 0x7F];
        if (code >= 0) {
            columns += 16 + (first ? std::int64_t{0} : std::int64_t{s.letter_spacing});
            first = false;
            owes_tail = longhand::glyph_table[code].exit_row >= 0;
        } else if (code == longhand::code_space) {
            columns += longhand::reference::word_gap + (owes_tail ? s.tail_length : 0);
            owes_tail = false;
        } else if (code == longhand::code_underline) {
            columns += 1;
        }
        if (columns + (owes_tail ? s.tail_length : 0) > max_columns) return text.substr(0, k);
    }
    return text;
}

// The same for the full repertoire, by code point: a code point draws at most
// as many glyphs as the ASCII text it folds to, marks draw none of their own.
std::string_view affordable_full(std::string_view text, const settings& s) {
    std::int64_t columns = 0;
    bool owes_tail = false;
    for (const longhand::reference::code_point& c : longhand::reference::decode_utf8(text)) {
        std::int64_t glyphs = 1;
        if (c.valid && longhand::reference::is_combining(c.value)) glyphs = 0;
        if (const auto e = longhand::reference::table_entry_of(c.value); c.valid && e) {
            if (e->kind != longhand::unicode::entry_kind::letter) glyphs = static_cast<std::int64_t>(e->text.size());
        }
        if (c.valid && (c.value < 0x09 || (c.value > 0x09 && c.value < 0x20) || c.value == 0x7F)) glyphs = 0;
        columns += glyphs * (16 + std::int64_t{s.letter_spacing}) + longhand::reference::word_gap +
                   (owes_tail ? s.tail_length : 0);
        if (glyphs > 0) owes_tail = true;
        if (columns + (owes_tail ? s.tail_length : 0) > max_columns) return text.substr(0, c.offset);
    }
    return text;
}

void check_full(std::string_view whole, settings s) {
    s.repertoire = longhand::repertoire::full;
    const std::string_view text = affordable_full(whole, s);
    block b;
    require(longhand::render_rows(text, s, b) == longhand::render_status::ok);
    const longhand::reference::full_rendered expected = longhand::reference::render_full(text, s);
    require(expected.status == longhand::render_status::ok && b.missing() == expected.missing);
    for (int r = 0; r < longhand::row_count; ++r) require(b.row(r) == expected.rows[r]);
}

bool allowed(char c) {
    return c == ' ' || c == '_' || std::string_view("'(),-./<>X\\`o|").find(c) != std::string_view::npos;
}

bool has_glyph_or_effect(char byte) {
    const auto code = longhand::char_map_base[static_cast<unsigned char>(byte) & 0x7F];
    return code != longhand::code_none;
}

// What render_line writes must be exactly the six rows, each with its newline.
std::string written;
ssize_t capture(int, const void* data, std::size_t size) {
    written.append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
}

std::uint32_t hash_of(const std::uint8_t* data, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t k = 0; k < size; ++k) h = (h ^ data[k]) * 16777619u;
    return h;
}

// Wrapped under an output limit, with the settings as they are.
void check_wrapped(std::string_view text, settings s, std::uint32_t h) {
    constexpr std::array<std::int32_t, 6> widths{1, 2, 7, 40, 300, longhand::max_setting};
    constexpr std::array<std::uint64_t, 4> limits{0, 200, 5000, 1 << 16};
    s.width = widths[h % widths.size()];
    s.output_limit = limits[(h >> 4) % limits.size()];
    s.repertoire = (h >> 8) & 1 ? longhand::repertoire::full : longhand::repertoire::program;
    const longhand::layout l = (h >> 9) & 1 ? longhand::layout::input : longhand::layout::message;
    // Without a limit, only texts whose rows stay short: the budget is what
    // bounds a huge setting.
    if (s.output_limit == 0) text = s.repertoire == longhand::repertoire::full ? affordable_full(text, s) : affordable(text, s);
    longhand::lettering out;
    namespace counted = longhand::test::counted;
    const std::size_t before = counted::live_bytes;
    counted::peak_bytes = counted::live_bytes;
    const longhand::render_status status = longhand::render_text(text, s, l, out);
    const std::size_t peak = counted::peak_bytes - before;
    require(status == longhand::render_status::ok || status == longhand::render_status::too_large ||
            status == longhand::render_status::too_narrow);
    if (s.output_limit != 0) {
        // The fixed part: six rows' first reservations, each of which may
        // double once before the limit stops it; two sets of missing
        // characters (the block's and the lettering's); the lettering's first
        // buffer. Then the rows and the lettering, each at most twice what
        // the limit lets them hold, and a copy while one grows.
        const std::size_t fixed = 6 * (2 * 64 * 1024 + 64) + 2 * (0x110000 / 8 + 64 * sizeof(char32_t)) + 16384;
        require(peak <= 6 * s.output_limit + fixed);
        require(out.text().size() <= s.output_limit);
    }
    if (status != longhand::render_status::ok) {
        require(out.text().empty() && out.missing().empty());
        return;
    }
    // Every row of every block within the width.
    std::size_t column = 0;
    for (const char c : out.text()) {
        column = c == '\n' ? 0 : column + 1;
        require(column <= static_cast<std::uint64_t>(s.width));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const settings s{int32_at(data), int32_at(data + 4)};
    const std::string_view whole(reinterpret_cast<const char*>(data + 8), size - 8);

    if (s.letter_spacing < 0 || s.tail_length < 0) {
        block b;
        require(longhand::render_rows(whole, s, b) == longhand::render_status::invalid_settings);
        for (int r = 0; r < longhand::row_count; ++r) require(b.row(r).empty());
        require(longhand::reference::render_rows(whole, s).status == longhand::render_status::invalid_settings);
        return 0;
    }
    check_full(whole, s);
    check_wrapped(whole, s, hash_of(data, size));
    const std::string_view text = affordable(whole, s);

    const rows6 rows = render(text, s);
    const longhand::reference::rendered expected = longhand::reference::render_rows(text, s);
    require(expected.status == longhand::render_status::ok && rows == expected.rows);
    for (const auto& row : rows) {
        for (const char c : row) require(allowed(c));
    }

    longhand::block scratch;
    written.clear();
    require(longhand::cli::render_line(text, s, scratch, capture).status == longhand::cli::status::ok);
    std::string lines;
    for (const auto& row : rows) lines += row + '\n';
    require(written == lines);

    // Characters without a glyph leave no trace.
    std::string kept;
    for (const char c : text) {
        if (has_glyph_or_effect(c)) kept += c;
    }
    require(render(kept, s) == rows);

    // The top bit of a byte is ignored.
    std::string flipped(text);
    for (char& c : flipped) c = static_cast<char>(c ^ 0x80);
    require(render(flipped, s) == rows);

    // Without spaces there is one tail, at the end: -t 1 adds one `_` to at
    // most one row and changes nothing else.
    std::string word;
    for (const char c : kept) {
        if ((c & 0x7F) != ' ') word += c;
    }
    const rows6 t0 = render(word, settings{s.letter_spacing, 0});
    const rows6 t1 = render(word, settings{s.letter_spacing, 1});
    int longer = 0;
    for (int r = 0; r < longhand::row_count; ++r) {
        if (t1[r] == t0[r]) continue;
        require(t1[r] == t0[r] + '_');
        ++longer;
    }
    require(longer <= 1);
    return 0;
}
