// The font's tables as the renderer reads them: the program's glyphs, the two
// character maps, the full repertoire's placed glyphs, and its character codes.
#include "core/font.hpp"

#include "core/font_pictures.hpp"
#include "core/glyph_placement.hpp"
#include "core/unicode.hpp"

namespace longhand {
namespace {

constexpr char_map build_map(bool raised) {
    char_map m{};
    for (auto& code : m) code = code_none;
    m[' '] = code_space;
    m['_'] = code_underline;
    for (int c = 0; c < 26; ++c) {
        m['A' + c] = static_cast<std::int16_t>(capital + c);
        m['a' + c] = static_cast<std::int16_t>((raised ? small_raised : small_base) + c);
    }
    constexpr std::string_view punctuation_chars = "!\"#$',-.:;?`";
    for (std::size_t k = 0; k < punctuation_chars.size(); ++k) {
        m[static_cast<unsigned char>(punctuation_chars[k])] = static_cast<std::int16_t>(punctuation + k);
    }
    return m;
}

// Wrapping's one pass takes a character the maps draw as a letter of a word,
// unless it is a hyphen: every other one is of the break class `other`.
constexpr bool maps_break_as_letters() {
    for (const bool raised : {false, true}) {
        const char_map m = build_map(raised);
        for (char32_t c = 0; c < map_size; ++c) {
            const bool drawn = m[c] >= 0 || m[c] == code_underline;
            if (drawn && c != U'-' && unicode::break_class_of(c) != unicode::break_class::other) return false;
        }
    }
    return true;
}
static_assert(maps_break_as_letters(), "a character the maps draw breaks otherwise than a letter");

// The symbols of the full repertoire below U+0080, in index order after symbol.
constexpr std::string_view ascii_symbols = "%&()*+/<=>@[\\]^{|}~";

// Cyrillic and Greek letters drawn with the glyph of a letter they look like
// in this hand: the shapes are the same, so a reader takes each for the
// letter of the script around it. The second is a letter with a glyph.
struct same_shape {
    char16_t letter;
    char16_t drawn_as;
};
constexpr same_shape shared_glyphs[] = {
    // Cyrillic small: a, ie, o, er, es, u, ha, dze, i, je; ka as kra, tshe as h with stroke.
    {u'\u0430', u'a'}, {u'\u0435', u'e'}, {u'\u043E', u'o'}, {u'\u0440', u'p'}, {u'\u0441', u'c'},
    {u'\u0443', u'y'}, {u'\u0445', u'x'}, {u'\u0455', u's'}, {u'\u0456', u'i'}, {u'\u0458', u'j'},
    {u'\u043A', u'\u0138'}, {u'\u045B', u'\u0127'},
    // Cyrillic capitals.
    {u'\u0410', u'A'}, {u'\u0412', u'B'}, {u'\u0415', u'E'}, {u'\u041A', u'K'}, {u'\u041C', u'M'},
    {u'\u041D', u'H'}, {u'\u041E', u'O'}, {u'\u0420', u'P'}, {u'\u0421', u'C'}, {u'\u0422', u'T'},
    {u'\u0423', u'Y'}, {u'\u0425', u'X'}, {u'\u0405', u'S'}, {u'\u0406', u'I'}, {u'\u0408', u'J'},
    // Greek small: alpha, omicron, rho, chi, nu; iota as dotless i, kappa as
    // kra, eta as eng; tau, phi and epsilon as Cyrillic te, ef and ukrainian ie.
    {u'\u03B1', u'a'}, {u'\u03BF', u'o'}, {u'\u03C1', u'p'}, {u'\u03C7', u'x'}, {u'\u03BD', u'v'},
    {u'\u03B9', u'\u0131'}, {u'\u03BA', u'\u0138'}, {u'\u03B7', u'\u014B'},
    {u'\u03C4', u'\u0442'}, {u'\u03C6', u'\u0444'}, {u'\u03B5', u'\u0454'},
    // Greek capitals; gamma, pi and phi as Cyrillic ghe, pe and ef.
    {u'\u0391', u'A'}, {u'\u0392', u'B'}, {u'\u0395', u'E'}, {u'\u0396', u'Z'}, {u'\u0397', u'H'},
    {u'\u0399', u'I'}, {u'\u039A', u'K'}, {u'\u039C', u'M'}, {u'\u039D', u'N'}, {u'\u039F', u'O'},
    {u'\u03A1', u'P'}, {u'\u03A4', u'T'}, {u'\u03A5', u'Y'}, {u'\u03A7', u'X'},
    {u'\u0393', u'\u0413'}, {u'\u03A0', u'\u041F'}, {u'\u03A6', u'\u0424'},
};

// The glyph of a letter with one of its own, base variant; code_none otherwise.
constexpr std::int16_t own_glyph(char32_t c) {
    if (c >= U'a' && c <= U'z') return static_cast<std::int16_t>(small_base + (c - U'a'));
    if (c >= U'A' && c <= U'Z') return static_cast<std::int16_t>(capital + (c - U'A'));
    for (std::size_t k = 0; k < own_small.size(); ++k) {
        if (own_small[k] == c) return static_cast<std::int16_t>(own_base + static_cast<int>(k));
    }
    for (std::size_t k = 0; k < script_small.size(); ++k) {
        if (script_small[k] == c) return static_cast<std::int16_t>(script_base + static_cast<int>(k));
    }
    for (std::size_t k = 0; k < script_capitals.size(); ++k) {
        if (script_capitals[k] == c) return static_cast<std::int16_t>(script_capital + static_cast<int>(k));
    }
    return code_none;
}

constexpr std::array<std::int16_t, last_script - first_script + 1> build_script_map() {
    std::array<std::int16_t, last_script - first_script + 1> m{};
    for (char32_t c = first_script; c <= last_script; ++c) m[c - first_script] = own_glyph(c);
    for (const same_shape& s : shared_glyphs) m[s.letter - first_script] = own_glyph(s.drawn_as);
    return m;
}
constexpr std::array<std::int16_t, last_script - first_script + 1> script_map = build_script_map();
// No letter drawn as it is has an entry in the Unicode table, which lists
// letters with marks: script_letter needs no table lookup.

// Every shared letter is drawn and no two lists claim a letter.
constexpr bool script_map_sound() {
    for (const same_shape& s : shared_glyphs) {
        if (own_glyph(s.drawn_as) < 0 || own_glyph(s.letter) >= 0) return false;
        for (const same_shape& t : shared_glyphs) {
            if (&s != &t && s.letter == t.letter) return false;
        }
    }
    return true;
}
static_assert(script_map_sound(), "a shared Cyrillic or Greek letter has no glyph, or two");

}  // namespace

constinit const std::array<glyph, glyph_count> glyph_table = glyph_pictures;
constinit const char_map char_map_base = build_map(false);
constinit const char_map char_map_raised = build_map(true);
constinit const std::array<placed_glyph, full_glyph_count> full_table = place_all(full_pictures);
constinit const std::array<std::int16_t, last_script - first_script + 1> script_codes = script_map;

std::int16_t full_code(char32_t c, bool raised) noexcept {
    if (c < map_size) {
        // The program's map, then what only the full repertoire draws.
        const std::int16_t code = (raised ? char_map_raised : char_map_base)[c];
        if (code != code_none) return code;
        if (c >= U'0' && c <= U'9') return static_cast<std::int16_t>(digit + static_cast<int>(c - U'0'));
        const auto k = ascii_symbols.find(static_cast<char>(c));
        return k == std::string_view::npos || c == 0 ? code_none : static_cast<std::int16_t>(symbol + static_cast<int>(k));
    }
    if (c >= first_script && c <= last_script) {
        const std::int16_t code = script_codes[c - first_script];
        return raised ? raised_variant(code) : code;
    }
    if (c == U'\u00D7') return symbol + 19;
    if (c == U'\u00F7') return symbol + 20;
    if (c == U'\u0110') return own_capital + 3;  // D with stroke is drawn as eth
    if (const auto k = own_small.find(c); k != std::u32string_view::npos) {
        return static_cast<std::int16_t>((raised ? own_raised : own_base) + static_cast<int>(k));
    }
    if (const auto k = own_capitals.find(c); k != std::u32string_view::npos) {
        return static_cast<std::int16_t>(own_capital + static_cast<int>(k));
    }
    return code_none;
}

}  // namespace longhand
