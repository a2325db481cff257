// Both repertoires on generated UTF-8 texts against the plain references:
// tests/reference_full.hpp for the full repertoire, tests/reference.hpp for
// the program's. A difference is shrunk, code point by code point, to the
// shortest text that still shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <longhand/render.hpp>

#include "core/font.hpp"
#include "core/unicode.hpp"
#include "tests/reference.hpp"
#include "tests/reference_full.hpp"

namespace longhand {
namespace {

using reference::utf8;

// SplitMix64: the state steps by a fixed odd constant and next() returns a scrambled copy of it,
// so the seed fixes the whole sequence. One draw more or fewer shifts the cases generated after
// it.
struct prng {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // n must not be zero, and so pick() needs a vector with at least one element.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    template <typename T>
    const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }
};

// Pieces of text, each a few bytes, by what the pipeline does with them.
struct pieces {
    std::vector<std::string> letters;    // ASCII letters, the table's letters, the font's own
    std::vector<std::string> marks;      // combining marks, drawable or not
    std::vector<std::string> folds;      // the table's folds and ignored characters
    std::vector<std::string> ascii;      // every ASCII byte
    std::vector<std::string> others;     // characters without a glyph
    std::vector<std::string> ill_formed; // bytes no UTF-8 decoder accepts
};

pieces make_pieces() {
    pieces p;
    for (char c = 'a'; c <= 'z'; ++c) {
        p.letters.push_back(std::string(1, c));
        p.letters.push_back(std::string(1, static_cast<char>(c - 'a' + 'A')));
    }
    // Entries of kind letter join the letters and entries of any other kind go to the folds, so
    // each table entry is tried at least once.
    for (const unicode::table_entry& e : unicode::table_entries) {
        (e.kind == unicode::entry_kind::letter ? p.letters : p.folds).push_back(utf8(e.code_point));
    }
    for (const char32_t c : {0xDF, 0xE6, 0xF8, 0x0131, 0x0142, 0x0111, 0x0127, 0x0153, 0xFE, 0xF0, 0x014B, 0x0138}) {
        p.letters.push_back(utf8(c));
    }
    for (char32_t m = unicode::first_combining; m <= unicode::last_combining; ++m) p.marks.push_back(utf8(m));
    // Built by count and not from a C string, so that the zero byte becomes a piece of one
    // character and not an empty one.
    for (int c = 0; c < 128; ++c) p.ascii.push_back(std::string(1, static_cast<char>(c)));
    for (const char32_t c : {0x80, 0x9F, 0xA2, 0xB0, 0x0370, 0x03B1, 0x0416, 0x05D0, 0x2603, 0x20AC, 0x4E2D, 0xFFFD,
                             0xFFFF, 0x1F600, 0x1F44D, 0x10FFFF, 0x20D7, 0x1DC0, 0xFE20}) {
        p.others.push_back(utf8(c));
    }
    // Stray continuation bytes, overlong forms, a surrogate (ED A0 80), a value above U+10FFFF (F4
    // 90), bytes that never occur in UTF-8, and sequences cut short. A cut one may still be
    // completed by what follows it in words(): C2 and then 80 is a well-formed U+0080.
    for (const char* b : {"\x80", "\xBF", "\xC0\x80", "\xC1", "\xC2", "\xCC", "\xCD", "\xE0\x80", "\xE2\x82", "\xED\xA0\x80",
                          "\xF0\x80\x80", "\xF0\x9F\x98", "\xF4\x90", "\xF5", "\xFE", "\xFF"}) {
        p.ill_formed.push_back(b);
    }
    return p;
}

struct text_case {
    std::string text;
    settings s;
};

// Adds pieces until the text has at least `length` bytes, so the last piece may carry it past
// that, and a length of 0 gives an empty text. Of the 16 equally likely draws, seven are a plain
// letter, two a mark, and one a letter with two marks stacked on it.
std::string words(prng& rng, const pieces& p, std::size_t length) {
    std::string t;
    while (t.size() < length) {
        switch (rng.below(16)) {
            case 0: t += ' '; break;
            case 1: t += '_'; break;
            case 2: case 3: t += rng.pick(p.marks); break;
            case 4: t += rng.pick(p.folds); break;
            case 5: t += rng.pick(p.ascii); break;
            case 6: t += rng.pick(p.others); break;
            case 7: t += rng.pick(p.ill_formed); break;
            case 8: t += rng.pick(p.letters) + rng.pick(p.marks) + rng.pick(p.marks); break;
            default: t += rng.pick(p.letters); break;
        }
    }
    return t;
}

// The seed is fixed, so a failing case number means the same case when the same build runs again.
// Within the braces of each push_back the text is made before small() draws its settings, because
// a braced list is evaluated from left to right.
std::vector<text_case> generated_cases() {
    prng rng{20261219};
    const pieces p = make_pieces();
    const std::vector<std::int32_t> spacing{0, 1, 2, 3, 5, 9};
    const std::vector<std::int32_t> tail{0, 1, 2, 7};
    const auto small = [&] { return settings{rng.pick(spacing), rng.pick(tail)}; };
    std::vector<text_case> cases;
    // Every piece alone, between letters that join, and doubled.
    for (const auto* group : {&p.letters, &p.marks, &p.folds, &p.ascii, &p.others, &p.ill_formed}) {
        for (const std::string& piece : *group) {
            // For the piece CC, a lead byte with nothing after it, this gives CC alone, o CC a, ab
            // CC c and CC CC v: at the end of the text, before a letter and before another lead
            // byte.
            for (const std::string& t : {piece, "o" + piece + "a", "ab" + piece + "c", piece + piece + "v"}) {
                cases.push_back({t, small()});
            }
        }
    }
    // Letters with one to four marks.
    for (int k = 0; k < 2000; ++k) {
        std::string t = "b" + rng.pick(p.letters);
        // below(4) is 0 to 3, so there are one to four marks.
        const std::size_t marks = 1 + rng.below(4);
        for (std::size_t m = 0; m < marks; ++m) t += rng.pick(p.marks);
        cases.push_back({t + "e", small()});
    }
    for (int k = 0; k < 2000; ++k) cases.push_back({words(rng, p, rng.below(40)), small()});
    for (int k = 0; k < 30; ++k) cases.push_back({words(rng, p, 300 + rng.below(2000)), small()});
    // Any bytes at all.
    for (int k = 0; k < 500; ++k) {
        std::string t;
        const std::size_t n = rng.below(30);
        for (std::size_t j = 0; j < n; ++j) t += static_cast<char>(rng.below(256));
        cases.push_back({t, small()});
    }
    return cases;
}

// Two outcomes are equal only when the status, all six rows and the missing characters agree. The
// missing ones are compared as a string, so their order counts too.
struct outcome {
    render_status status;
    reference::rows6 rows;
    std::u32string missing;
    bool operator==(const outcome&) const = default;
};

// Each call renders into a new block, so nothing of an earlier text can carry over into the
// result.
outcome library(std::string_view text, const settings& s) {
    block b;
    // The order inside the braces matters: render_rows fills b first, and only then is b.missing()
    // read. It is copied into a string of its own because b ends with this function.
    outcome o{render_rows(text, s, b), {}, std::u32string(b.missing())};
    for (int r = 0; r < row_count; ++r) o.rows[r] = b.row(r);
    return o;
}

// The full reference reports missing characters itself. The plain one returns only a status and
// rows, so for the program's repertoire the missing characters are worked out here.
outcome expected(std::string_view text, const settings& s) {
    if (s.repertoire == repertoire::full) {
        const reference::full_rendered r = reference::render_full(text, s);
        return {r.status, r.rows, r.missing};
    }
    const reference::rendered r = reference::render_rows(text, s);
    outcome o{r.status, r.rows, {}};
    // The program's repertoire: each byte by its low 7 bits, printable ones
    // without a glyph reported.
    for (const char byte : text) {
        // The byte E9, for example, counts as 69, the letter i. Without the cast, a char that is
        // signed would rely on the masking of a negative value.
        const int c = static_cast<unsigned char>(byte) & 0x7F;
        const int code = char_map_base[c];
        // A negative code means no glyph, but space and underline have negative codes of their own
        // and are handled by the renderer. The search keeps one entry for each character, in order
        // of first appearance.
        if (code < 0 && code != code_space && code != code_underline && c >= 0x20 && c != 0x7F &&
            o.missing.find(static_cast<char32_t>(c)) == std::u32string::npos) {
            o.missing += static_cast<char32_t>(c);
        }
    }
    return o;
}

bool differs(const std::string& text, const settings& s) { return library(text, s) != expected(text, s); }

// Drops ever smaller runs of whole code points (ill-formed bytes one by one)
// while the difference stays.
std::string shrink(std::string text, const settings& s) {
    // A cap on the texts tried, since each try renders twice. When it is used up the loops run out
    // and the shortest text so far is returned. The given text must differ already; each
    // replacement is tested before it is taken, so the result differs too.
    int budget = 5000;
    // The run length counts code points but starts from the byte count, which is never too small;
    // runs longer than the text simply find no start. At length 1 the passes repeat until no
    // single code point can be dropped.
    for (std::size_t piece = text.size(); piece > 0; piece /= 2) {
        for (bool dropped = true; dropped;) {
            dropped = false;
            // Decoded again after every drop, because the offsets have moved and the bytes on
            // either side of the gap may now form a different character.
            std::vector<std::size_t> starts;
            for (const reference::code_point& c : reference::decode_utf8(text)) starts.push_back(c.offset);
            starts.push_back(text.size());
            // The end of the text is the last entry of starts, so a run may reach it. For abc,
            // starts is 0, 1, 2, 3: runs of two begin at k = 0, leaving c, and at k = 1, leaving
            // a.
            for (std::size_t k = 0; k + piece < starts.size() && budget-- > 0; ++k) {
                const std::string t = text.substr(0, starts[k]) + text.substr(starts[k + piece]);
                if (differs(t, s)) {
                    text = t;
                    dropped = true;
                    break;
                }
            }
        }
    }
    return text;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Through unsigned char, so that a high byte prints as two hex digits and not as a
        // sign-extended int. Backslash and quote are escaped as well, which keeps the quoted
        // output unambiguous.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && c != '\\' && c != '"') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return out;
}

// Renders the text both ways once more and lists all six rows, equal or not, with the settings
// written as the program's options.
std::string describe(const std::string& text, const settings& s) {
    const outcome got = library(text, s);
    const outcome want = expected(text, s);
    std::string d = "text \"" + escaped(text) + "\" -i " + std::to_string(s.letter_spacing) + " -t " +
                    std::to_string(s.tail_length) + (s.repertoire == repertoire::full ? " full\n" : " program\n");
    for (int r = 0; r < row_count; ++r) {
        d += "  row " + std::to_string(r) + " library \"" + escaped(got.rows[r]) + "\" reference \"" +
             escaped(want.rows[r]) + "\"\n";
    }
    const auto list = [](const std::u32string& m) {
        std::string l;
        for (const char32_t c : m) l += " U+" + std::to_string(static_cast<unsigned long>(c));
        return l;
    };
    d += "  missing library" + list(got.missing) + ", reference" + list(want.missing) + "\n";
    return d;
}

void check_all(repertoire which) {
    const std::vector<text_case> cases = generated_cases();
    // Guards against a generator that yields too little to prove anything. The random loops give
    // 2000 + 2000 + 30 + 500 = 4530 cases, and the pieces listed in make_pieces() add four each,
    // 512 of them from the ASCII bytes alone.
    ASSERT_GT(cases.size(), 5000u);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        settings s = cases[k].s;
        s.repertoire = which;
        if (!differs(cases[k].text, s)) continue;
        ADD_FAILURE() << "case " << k << " differs; the shortest such text found:\n"
                      << describe(shrink(cases[k].text, s), s);
        // Stops at the first difference, so shrink() runs at most once for each repertoire.
        return;
    }
}

TEST(full_differential, the_full_repertoire_gives_the_reference_result_for_every_generated_text) {
    check_all(repertoire::full);
}

// The same texts as above, but here every byte is read by its low 7 bits: the two bytes C3 A9 of
// one accented letter are drawn as C and a closing parenthesis, if the font has them.
TEST(full_differential, the_programs_repertoire_gives_the_reference_result_for_every_generated_text) {
    check_all(repertoire::program);
}

}  // namespace
}  // namespace longhand
