// The full repertoire's text pipeline: UTF-8 decoding, folding, letters with
// diacritics, and what is reported missing. Rows written out here were worked
// out by hand from the glyph pictures in core/font/longhand.glyphs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <longhand/render.hpp>

#include "core/font.hpp"
#include "core/unicode.hpp"
#include "tests/reference_full.hpp"

namespace longhand {
namespace {

using rows6 = std::array<std::string, row_count>;
using reference::utf8;

constexpr settings full{1, 1, repertoire::full};

struct drawn {
    render_status status;
    rows6 rows;
    std::u32string missing;
    bool operator==(const drawn&) const = default;
};

drawn library(std::string_view text, const settings& s = full) {
    block b;
    drawn d{render_rows(text, s, b), {}, std::u32string(b.missing())};
    for (int r = 0; r < row_count; ++r) d.rows[r] = b.row(r);
    return d;
}

// The library's result, checked against the reference on the way.
drawn render(std::string_view text, const settings& s = full) {
    const drawn got = library(text, s);
    const reference::full_rendered want = reference::render_full(text, s);
    EXPECT_EQ(got, (drawn{want.status, want.rows, want.missing})) << "the library and the reference differ";
    return got;
}

bool empty(const rows6& rows) {
    for (const std::string& r : rows) {
        if (!r.empty()) return false;
    }
    return true;
}

// ---- Rows worked out by hand ---------------------------------------------------

struct hand_case {
    std::string_view text;
    rows6 rows;
    std::u32string missing;
};

void PrintTo(const hand_case& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.text)); }

class hand_rows : public testing::TestWithParam<hand_case> {};

TEST_P(hand_rows, give_the_rows_worked_out_by_hand) {
    const hand_case& c = GetParam();
    const drawn d = render(c.text);
    EXPECT_EQ(d.status, render_status::ok);
    EXPECT_EQ(d.rows, c.rows);
    EXPECT_EQ(d.missing, c.missing);
}

// a leaves on row 3; ' takes no join and starts one column after a's widest
// row (4 + letter spacing 1), its row-3 space two columns past a's "(_/|".
const rows6 a_quote{"     o", "     '", " __.", "(_/|  ", "", ""};
// a, its tail, three columns of word gap and one of spacing, then a again.
const rows6 a_space_a{"", "", " __.      __.", "(_/|_    (_/|_", "", ""};
// e alone: its tail on row 3.
const rows6 e_alone{"", "", " _", "(/_", "", ""};

INSTANTIATE_TEST_SUITE_P(
    folded_and_composed, hand_rows,
    testing::Values(
        hand_case{"a'", a_quote, U""},
        hand_case{"a\u2019", a_quote, U""},  // right single quotation mark
        hand_case{"a\u2018", a_quote, U""},  // left single quotation mark
        hand_case{"a\u2032", a_quote, U""},  // prime
        hand_case{"a a", a_space_a, U""},
        hand_case{"a\u00A0a", a_space_a, U""},  // no-break space
        hand_case{"a\u3000a", a_space_a, U""},  // ideographic space
        hand_case{"a\ta", a_space_a, U""},
        hand_case{"a\u00ADa\u200B", {"", "", " __.  __.", "(_/|_(_/|_", "", ""}, U""},  // soft hyphen, zero width space
        // Three full stops, each a column after the one before.
        hand_case{"...", {"", "", "", "o o o", "", ""}, U""},
        hand_case{"\u2026", {"", "", "", "o o o", "", ""}, U""},
        hand_case{"\u2014", {"", "", "--", "  ", "", ""}, U""},  // em dash
        hand_case{"\uFF0D", {"", "", "--", "  ", "", ""}, U""},  // fullwidth hyphen-minus
        // A letter with a mark, precomposed or not: the acute on row 1, a
        // column right of e's top as the script leans.
        hand_case{"e", e_alone, U""},
        hand_case{"\u00E9", {"", "  '", " _", "(/_", "", ""}, U""},
        hand_case{"e\u0301", {"", "  '", " _", "(/_", "", ""}, U""},
        // A digit between letters: it takes no join and leaves none, so the
        // second a is entered on its base row, unjoined.
        hand_case{"a1a", {"    /|", "     |", " __. |  __.", "(_/| | (_/|_", "", ""}, U""},
        // After o, which leaves on row 2, the raised e takes the join and its
        // acute sits where the base e's does, two columns into the glyph.
        hand_case{"o\u00E9", {"", "      '", " _____", "(_) (/_", "", ""}, U""},
        hand_case{"oe\u0301", {"", "      '", " _____", "(_) (/_", "", ""}, U""},
        // A capital's mark goes on its top row, right of the cap stroke.
        hand_case{"\u00C9", {"   __ '", "  /  `", " /--", "(___,", "", ""}, U""},
        hand_case{"E\u0301", {"   __ '", "  /  `", " /--", "(___,", "", ""}, U""},
        // A mark after a space follows no glyph.
        hand_case{" \u0301e", {"", "", "    _", "   (/_", "", ""}, U"\u0301"},
        hand_case{"\xE2\x82" "e", e_alone, U"\uFFFD"},  // a truncated sequence does not swallow the e
        hand_case{"e\xCC", e_alone, U"\uFFFD"}));

// ---- Decoding ------------------------------------------------------------------

struct decode_case {
    std::string_view bytes;
    std::u32string code_points;  // U+FFFD for each maximal subpart of an ill-formed sequence
};

void PrintTo(const decode_case& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.bytes)); }

class decoding : public testing::TestWithParam<decode_case> {};

std::u32string library_decode(std::string_view bytes) {
    std::u32string out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = p[i];
        const std::size_t n = p[i] < 0x80 ? 1 : unicode::decode(p + i, bytes.size() - i, c);
        EXPECT_GE(n, 1u);
        EXPECT_LE(n, bytes.size() - i) << "read past the view";
        out += c == unicode::invalid ? U'\uFFFD' : c;
        i += n;
    }
    return out;
}

std::u32string reference_decode(std::string_view bytes) {
    std::u32string out;
    for (const reference::code_point& c : reference::decode_utf8(bytes)) out += c.value;
    return out;
}

TEST_P(decoding, replaces_each_maximal_subpart_once) {
    const decode_case& c = GetParam();
    EXPECT_EQ(library_decode(c.bytes), c.code_points);
    EXPECT_EQ(reference_decode(c.bytes), c.code_points);
}

INSTANTIATE_TEST_SUITE_P(
    utf8, decoding,
    testing::Values(
        decode_case{"a\xC3\xA9z", U"a\u00E9z"},
        decode_case{"\xE2\x80\x99", U"\u2019"},
        decode_case{"\xF0\x9F\x98\x80", U"\U0001F600"},
        decode_case{"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        decode_case{"\xEF\xBF\xBD", U"\uFFFD"},
        decode_case{"\xF0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},  // F0 needs 90..BF next
        decode_case{"\xE2\x82", U"\uFFFD"},                  // truncated at the end
        decode_case{"\xE2\x82z", U"\uFFFDz"},
        decode_case{"\xC0\xAF", U"\uFFFD\uFFFD"},  // overlong
        decode_case{"\xC1\xBF", U"\uFFFD\uFFFD"},
        decode_case{"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        decode_case{"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        decode_case{"\xED\x9F\xBF", U"\uD7FF"},
        decode_case{"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        decode_case{"\xF5\xFF\xFE", U"\uFFFD\uFFFD\uFFFD"},
        decode_case{"\x80\xBF", U"\uFFFD\uFFFD"},
        decode_case{"\xF1\x80\x80", U"\uFFFD"},
        // The Unicode standard's own example of maximal subparts.
        decode_case{"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                    U"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"}));

// ---- What is missing -------------------------------------------------------------

TEST(full_missing, lists_each_character_without_a_glyph_once_in_first_appearance_order) {
    // snowman, Armenian ayb, an invalid byte, the snowman again, a combining
    // mark after a space, a character past the BMP, U+FFFD itself.
    const drawn d = render("\u2603a\u0561\xFF\u2603 \u0301\U0001F600\uFFFDa\xFF\u0561");
    EXPECT_EQ(d.missing, U"\u2603\u0561\uFFFD\u0301\U0001F600");
}

TEST(full_missing, leaves_out_controls_nul_and_ignored_characters) {
    static constexpr char text[] = "\0\x01\x1F\x7F\xC2\x80\xC2\x9F\n\r\t\u00AD\u200D\uFEFF\u034F\uFE0F";
    const drawn d = render(std::string_view(text, sizeof text - 1));
    EXPECT_TRUE(d.missing.empty());
    EXPECT_TRUE(empty(d.rows));
}

TEST(full_missing, names_a_folded_character_whose_text_has_no_glyph) {
    // One half folds to 1/2: until the font draws digits and the slash, the
    // fraction is reported, not the characters it folds to.
    const drawn half = render("\u00BD");
    const drawn ascii = render("1/2");
    EXPECT_EQ(half.rows, ascii.rows);
    if (!ascii.missing.empty()) {
        EXPECT_EQ(half.missing, U"\u00BD");
    }
}

TEST(full_missing, lettering_gathers_the_blocks_missing_characters) {
    lettering out;
    ASSERT_EQ(render_text("\u2603a\n\u0561\u2603\n\xFF", full, layout::input, out), render_status::ok);
    EXPECT_EQ(out.missing(), U"\u2603\u0561\uFFFD");
}

// ---- The program's characters -------------------------------------------------

TEST(full_repertoire, draws_the_programs_characters_as_the_program_does) {
    std::string every;
    for (int c = 0; c < 128; ++c) {
        if (char_map_base[c] >= 0 || char_map_base[c] == code_space || char_map_base[c] == code_underline) {
            every += static_cast<char>(c);
        }
    }
    std::vector<std::string> texts{every};
    for (const char x : every) {
        for (const char y : every) texts.push_back(std::string{'a', x, y, 'o', x});
    }
    for (const std::string& t : texts) {
        for (const settings& s : {settings{1, 1}, settings{0, 0}, settings{3, 7}}) {
            settings f = s;
            f.repertoire = repertoire::full;
            const drawn program = library(t, s);
            const drawn got = library(t, f);
            ASSERT_EQ(got.rows, program.rows) << t;
            ASSERT_TRUE(got.missing.empty()) << t;
        }
    }
}

// ---- Every table entry ----------------------------------------------------------

TEST(unicode_table, draws_every_letter_and_combining_mark_it_lists) {
    for (const unicode::table_entry& e : unicode::table_entries) {
        if (e.kind != unicode::entry_kind::letter || full_code(e.base, false) < 0) continue;
        const std::string text = utf8(e.code_point);
        const drawn d = render(text);
        EXPECT_FALSE(empty(d.rows)) << std::hex << static_cast<unsigned>(e.code_point);
        // Decomposed, it looks the same.
        std::string nfd = utf8(e.base);
        for (const char16_t m : e.marks) {
            if (m != 0) nfd += utf8(m);
        }
        EXPECT_EQ(render(nfd).rows, d.rows) << std::hex << static_cast<unsigned>(e.code_point);
    }
    for (char32_t m = unicode::first_combining; m <= unicode::last_combining; ++m) {
        std::string text = utf8(m);
        text.insert(0, 1, 'o');
        const drawn d = render(text);
        EXPECT_FALSE(empty(d.rows));
    }
}

// Within one run of text, a letter drawn before is drawn again, and in both
// variants: each two-byte letter after a glyph that leaves on row 2 and after
// one that does not, many letters between its turns.
TEST(unicode_table, draws_its_two_byte_letters_alike_each_time_they_recur) {
    std::string letters;
    for (const unicode::table_entry& e : unicode::table_entries) {
        const std::string text = utf8(e.code_point);
        if (e.kind == unicode::entry_kind::letter && text.size() == 2) letters += "o" + text + "a" + text;
    }
    ASSERT_GT(letters.size(), 1000u);
    const std::string text = letters + " " + letters;
    for (const settings& s : {full, settings{0, 0, repertoire::full}}) {
        const drawn d = render(text, s);
        EXPECT_FALSE(empty(d.rows));
    }
}

TEST(unicode_table, draws_every_fold_as_its_ascii_text) {
    for (const unicode::table_entry& e : unicode::table_entries) {
        const std::string c = utf8(e.code_point);
        if (e.kind == unicode::entry_kind::ignore) {
            const drawn d = render("a" + c + "b");
            EXPECT_EQ(d.rows, render("ab").rows) << std::hex << static_cast<unsigned>(e.code_point);
            EXPECT_TRUE(d.missing.empty());
            continue;
        }
        if (e.kind != unicode::entry_kind::fold) continue;
        for (const std::string& around : {std::string("x"), std::string("ab"), std::string("o ")}) {
            // With the combining marks of its last letter, if it has any.
            std::string text(e.text);
            for (const char16_t m : e.marks) {
                if (m != 0) text += utf8(m);
            }
            const drawn folded = render(around + c + around);
            const drawn ascii = render(around + text + around);
            EXPECT_EQ(folded.rows, ascii.rows) << std::hex << static_cast<unsigned>(e.code_point);
            EXPECT_EQ(folded.missing.empty(), ascii.missing.empty());
        }
        // Non-empty whenever its text draws anything.
        if (!empty(render(std::string(e.text)).rows)) {
            EXPECT_FALSE(empty(render(c).rows));
        }
    }
}

// ---- The generated table is the generator's output ----------------------------------

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(unicode_table, is_what_the_generator_makes_of_unicode_data) {
    const char* data = "/usr/share/unicode/UnicodeData.txt";
    const char* python = "/usr/bin/python3";
    // The build needs both (Debian's unicode-data and python3): a table that
    // cannot be checked is a failure, not a pass.
    ASSERT_TRUE(std::ifstream(data)) << "no " << data << " (Debian's unicode-data)";
    ASSERT_TRUE(std::ifstream(python)) << "no " << python;
    const std::string source = LONGHAND_SOURCE_DIR;
    const std::string command = std::string(python) + " " + source + "/core/tools/make_unicode_table.py " + data;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string made;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) made.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(made, read_file(source + "/core/unicode_table.inc"))
        << "regenerate core/unicode_table.inc with core/tools/make_unicode_table.py";
}

}  // namespace
}  // namespace longhand
