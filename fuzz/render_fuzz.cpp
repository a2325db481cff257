// Fuzzes the renderer core. The first two bytes pick the letter spacing and
// the tail length (0 to 255 each); the rest is the text.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <longhand/render.hpp>

#include "cli/output.hpp"
#include "script/font.hpp"

namespace {

using longhand::block;
using longhand::settings;

void require(bool ok) {
    if (!ok) std::abort();
}

using rows6 = std::array<std::string, longhand::ROW_COUNT>;

rows6 render(std::string_view text, const settings& s) {
    block b;
    require(longhand::render_rows(text, s, b) == longhand::render_status::OK);
    rows6 rows;
    for (int r = 0; r < longhand::ROW_COUNT; ++r) rows[r] = b.row(r);
    return rows;
}

bool allowed(char c) {
    return c == ' ' || c == '_' || std::string_view("'(),-./<>X\\`o|").find(c) != std::string_view::npos;
}

bool has_glyph_or_effect(char byte) {
    const auto code = longhand::char_map_base[static_cast<unsigned char>(byte) & 0x7F];
    return code != longhand::CODE_NONE && code != longhand::CODE_DIGIT;
}

// What render_line writes must be exactly the six rows, each with its newline.
std::string written;
ssize_t capture(int, const void* data, std::size_t size) {
    written.append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const settings s{data[0], data[1]};
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    const rows6 rows = render(text, s);
    for (const auto& row : rows) {
        for (const char c : row) require(allowed(c));
    }

    block scratch;
    written.clear();
    require(longhand::cli::render_line(text, s, scratch, capture).status == longhand::cli::status::OK);
    std::string expected;
    for (const auto& row : rows) expected += row + '\n';
    require(written == expected);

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
    for (int r = 0; r < longhand::ROW_COUNT; ++r) {
        if (t1[r] == t0[r]) continue;
        require(t1[r] == t0[r] + '_');
        ++longer;
    }
    require(longer <= 1);
    return 0;
}
