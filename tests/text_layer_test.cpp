// The one text layer: where a character ends, where a line may break, where
// an input chunk ends, held to the Unicode Character Database's own test files
// and to the faults each rule was written against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <longhand/render.hpp>

#include "core/canvas.hpp"
#include "core/unicode.hpp"
#include "tests/reference.hpp"
#include "tests/reference_full.hpp"

namespace longhand {
namespace {

using reference::utf8;

constexpr settings full{1, 1, repertoire::full};
const std::string ucd = "/usr/share/unicode/";

// Where the break finder allows a break in a line of the full repertoire,
// the line's end left out.
std::vector<std::size_t> breaks_in(std::string_view text) {
    engine::break_finder f{text, repertoire::full};
    std::vector<std::size_t> at;
    for (;;) {
        bool forced;
        std::size_t word_begin;
        std::size_t word_end;
        const std::size_t n = f.next(forced, word_begin, word_end);
        if (n >= text.size()) return at;
        at.push_back(n);
    }
}

settings wrapped(int width, repertoire r = repertoire::full) {
    settings s{1, 1, r};
    s.width = width;
    return s;
}

std::string text_of(render_status status, const lettering& l) {
    return status == render_status::ok ? std::string(l.text()) : "status " + std::to_string(static_cast<int>(status));
}

std::string wrap(std::string_view text, const settings& s, layout l = layout::message) {
    lettering out;
    const render_status status = render_text(text, s, l, out);
    return text_of(status, out);
}

std::u32string missing(std::string_view text, const settings& s = full, layout l = layout::message) {
    lettering out;
    EXPECT_EQ(render_text(text, s, l, out), render_status::ok);
    return std::u32string(out.missing());
}

// The blocks, one string each.
std::vector<std::string> blocks(std::string_view out) {
    std::vector<std::string> got;
    std::size_t rows = 0;
    std::string block;
    for (const char c : out) {
        block += c;
        if (c == '\n' && ++rows == row_count) {
            got.push_back(block);
            block.clear();
            rows = 0;
        }
    }
    return got;
}

// ---- The UCD's line breaking test, on the repertoire's characters ------------

// LineBreak.txt's class of every code point it lists.
std::map<char32_t, std::string> line_break_classes() {
    std::map<char32_t, std::string> classes;
    std::ifstream in(ucd + "LineBreak.txt");
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        const std::size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        const std::string points = line.substr(0, semi);
        std::string cls = line.substr(semi + 1);
        cls.erase(cls.find_last_not_of(' ') + 1);
        const std::size_t dots = points.find("..");
        const auto lo = static_cast<char32_t>(std::stoul(points.substr(0, dots), nullptr, 16));
        const auto hi = dots == std::string::npos ? lo : static_cast<char32_t>(std::stoul(points.substr(dots + 2), nullptr, 16));
        for (char32_t c = lo; c <= hi; ++c) classes[c] = cls;
    }
    return classes;
}

// A character of the repertoire: drawn, folded or ignored, never reported
// (a combining mark is tried on a letter).
bool in_repertoire(char32_t c) {
    block b;
    std::string text = utf8(c);
    if (c >= 0x300 && c <= 0x36F) text.insert(0, 1, 'o');
    return render_rows(text, full, b) == render_status::ok && b.missing().empty();
}

// The subset: lines of LineBreakTest.txt whose every character is of the
// repertoire and of a class wrapping tells apart: AL, NU, SP, BA, HY, GL, WJ,
// BK, NL and CM. Left out are the classes the repertoire has but wrapping
// takes as letters (quotes, brackets, prefixes, postfixes, infix separators:
// QU OP CL CP EX IS PR PO SY B2 ...), and ZW and ZWJ, which draw nothing.
TEST(line_break_test, the_ucd_cases_in_the_repertoire_break_where_the_file_says) {
    const std::map<char32_t, std::string> classes = line_break_classes();
    ASSERT_FALSE(classes.empty()) << "no " << ucd << "LineBreak.txt (Debian's unicode-data)";
    const std::set<std::string> modelled{"AL", "NU", "SP", "BA", "HY", "GL", "WJ", "BK", "NL", "CM"};
    std::map<char32_t, bool> eligible;
    const auto usable = [&](char32_t c) {
        const auto known = eligible.find(c);
        if (known != eligible.end()) return known->second;
        const auto cls = classes.find(c);
        const bool ok = cls != classes.end() && modelled.count(cls->second) != 0 && in_repertoire(c);
        eligible[c] = ok;
        return ok;
    };
    std::ifstream in(ucd + "auxiliary/LineBreakTest.txt");
    ASSERT_TRUE(in) << "no " << ucd << "auxiliary/LineBreakTest.txt (Debian's unicode-data)";
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string text;
        std::vector<std::size_t> want;  // byte offsets where a break is allowed, the end left out
        bool ok = true;
        for (std::string f; fields >> f;) {
            if (f == "\xC3\xB7") {  // ÷
                if (!text.empty()) want.push_back(text.size());
            } else if (f != "\xC3\x97") {  // ×
                const auto c = static_cast<char32_t>(std::stoul(f, nullptr, 16));
                ok = ok && usable(c);
                text += utf8(c);
            }
        }
        if (!ok) continue;
        if (!want.empty() && want.back() == text.size()) want.pop_back();
        EXPECT_EQ(breaks_in(text), want) << line;
        ++checked;
    }
    // The subset is large enough to mean something.
    EXPECT_GT(checked, 200);
    std::printf("LineBreakTest.txt: %d lines in the subset\n", checked);
}

// ---- The UCD's normalisation test: equivalent texts draw the same ------------

struct normalization_case {
    std::string columns[5];  // source, NFC, NFD, NFKC, NFKD
    std::string line;
};

std::vector<normalization_case> normalization_cases() {
    std::vector<normalization_case> cases;
    const std::string command = "bzcat " + ucd + "NormalizationTest.txt.bz2";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return cases;
    std::string data;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) data.append(buffer, n);
    std::istringstream in(data);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        normalization_case c;
        c.line = line.substr(0, line.find('#'));
        std::istringstream fields(c.line);
        for (std::string& column : c.columns) {
            std::string f;
            std::getline(fields, f, ';');
            std::istringstream points(f);
            for (std::string p; points >> p;) column += utf8(static_cast<char32_t>(std::stoul(p, nullptr, 16)));
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

struct drawn {
    std::string rows;
    std::u32string missing;
    bool operator==(const drawn&) const = default;
};

drawn draw(std::string_view text) {
    lettering out;
    EXPECT_EQ(render_text(text, full, layout::message, out), render_status::ok);
    return {std::string(out.text()), std::u32string(out.missing())};
}

// Source, NFC and NFD are canonically equivalent, and so are NFKC and NFKD:
// each group draws the same rows, every case of the file. Each is drawn after
// a letter too, so that a leading mark has a glyph to sit on. What is
// reported missing is compared too where the decomposed form's characters
// other than the combining marks U+0300..U+036F are all drawn: where a base
// has no glyph, the precomposed character is named as it was typed.
TEST(normalization_test, canonically_equivalent_texts_draw_and_report_alike) {
    const std::vector<normalization_case> cases = normalization_cases();
    ASSERT_GT(cases.size(), 10000u) << "no " << ucd << "NormalizationTest.txt.bz2 (Debian's unicode-data) or bzcat";
    std::map<char32_t, bool> known;
    const auto drawn_bases = [&](std::string_view text) {
        for (const reference::code_point& cp : reference::decode_utf8(text)) {
            if (cp.value >= 0x300 && cp.value <= 0x36F) continue;
            const auto k = known.find(cp.value);
            const bool ok = k != known.end() ? k->second : (known[cp.value] = in_repertoire(cp.value));
            if (!ok) return false;
        }
        return true;
    };
    // The font draws the marks U+0300..U+036F only: a case with another
    // combining mark (class CM) is left out, since that mark ends the run of
    // marks a letter takes, and reordering across it is not drawn alike.
    const std::map<char32_t, std::string> classes = line_break_classes();
    const auto other_marks = [&](const normalization_case& c) {
        for (const std::string& column : c.columns) {
            for (const reference::code_point& cp : reference::decode_utf8(column)) {
                const auto k = classes.find(cp.value);
                if ((cp.value < 0x300 || cp.value > 0x36F) && k != classes.end() && k->second == "CM") return true;
            }
        }
        return false;
    };
    int failures = 0;
    int compared = 0;
    for (const normalization_case& c : cases) {
        if (other_marks(c)) continue;
        for (const std::string prefix : {"", "o"}) {
            for (const auto& group : {std::vector<int>{0, 1, 2}, std::vector<int>{3, 4}}) {
                const drawn first = draw(prefix + c.columns[group[0]]);
                const bool reports = drawn_bases(c.columns[group.back()]);
                for (std::size_t k = 1; k < group.size(); ++k) {
                    const drawn other = draw(prefix + c.columns[group[k]]);
                    ++compared;
                    const bool same = first.rows == other.rows && (!reports || first.missing == other.missing);
                    if (!same && ++failures <= 20) {
                        ADD_FAILURE() << "columns " << group[0] + 1 << " and " << group[k] + 1 << " of " << c.line
                                      << (prefix.empty() ? "" : " after o") << " differ";
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0) << "of " << compared << " comparisons";
}

// The cases of canonical equivalence the table once missed.
TEST(normalization, singletons_and_symbols_with_marks_draw_as_their_decompositions) {
    const std::vector<std::pair<std::string, std::string>> equivalent{
        {"a\u037E", "a;"}, {"a\u0374", "a\u02B9"}, {"l\u0387l", "l\u00B7l"}, {"a\u1FEF", "a`"},
        {"a\u1FFD", "a\u00B4"}, {"1 \u2260 2", "1 =\u0338 2"}, {"1 \u226E 2", "1 <\u0338 2"},
        {"2 \u226F 1", "2 >\u0338 1"}, {"o\u0344", "o\u0308\u0301"}, {"a\u0340", "a\u0300"}};
    for (const auto& [composed, decomposed] : equivalent) {
        EXPECT_EQ(draw(composed), draw(decomposed)) << composed;
    }
    EXPECT_EQ(draw("a\u037E").missing, U"");
    EXPECT_EQ(draw("\u2260").missing, U"\u0338");
    // On a capital I the acute of U+0344 is drawn, its diaeresis is not.
    EXPECT_EQ(draw("I\u0344").missing, U"\u0308");
    EXPECT_EQ(draw("I\u0344"), draw("I\u0308\u0301"));
}

// Compatibility ligatures of two letters fold to those letters, and the
// caron of DZ with caron sits on its Z as typed (DZ, Z with caron: D, Z, and
// U+030C), with any mark that follows it; the other ligatures of the block
// alike, without marks.
TEST(normalization, ligatures_fold_to_their_letters_with_their_marks) {
    const std::vector<std::pair<std::string, std::string>> equivalent{
        {"\u01C4", "DZ\u030C"},           {"\u01C5", "Dz\u030C"},           {"\u01C6", "dz\u030C"},
        {"a\u01C4b", "aDZ\u030Cb"},       {"o\u01C6o", "odz\u030Co"},       {"\u01C6 \u01C5", "dz\u030C Dz\u030C"},
        {"\u01C6\u0301", "dz\u030C\u0301"}, {"\u01C5\u0323", "Dz\u0323\u030C"}, {"\u01C4", "D\u017D"},
        {"\u01C7", "LJ"},                 {"\u01C8", "Lj"},                 {"\u01C9", "lj"},
        {"\u01F1", "DZ"},                 {"\u01F2", "Dz"},                 {"\u01F3", "dz"},
    };
    for (const auto& [ligature, letters] : equivalent) {
        const drawn got = draw(ligature);
        EXPECT_EQ(got, draw(letters)) << testing::PrintToString(ligature);
        EXPECT_EQ(got.missing, U"") << testing::PrintToString(ligature);
    }
}

// ---- Characters and chunks -----------------------------------------------------

TEST(chunks, a_character_across_the_254th_byte_goes_whole_to_the_next_chunk) {
    // Each was cut in half and lost, reported as U+FFFD.
    EXPECT_EQ(missing(std::string(252, 'x') + "\u65E5\u672C", full, layout::input), U"\u65E5\u672C");
    const std::string e_acute = std::string(253, 'a') + "\u00E9b";
    EXPECT_EQ(missing(e_acute, full, layout::input), U"");
    // The chunks are those of the text cut before the é.
    EXPECT_EQ(wrap(e_acute, full, layout::input),
              wrap(std::string(253, 'a'), full, layout::message) + wrap("\u00E9b", full, layout::message));
    // A letter and its combining mark stay together.
    const std::string marked = std::string(253, 'a') + "e\u0301b";
    EXPECT_EQ(wrap(marked, full, layout::input),
              wrap(std::string(253, 'a'), full, layout::message) + wrap("e\u0301b", full, layout::message));
    EXPECT_EQ(chunk_length(marked, repertoire::full), 253u);
}

TEST(chunks, the_programs_repertoire_keeps_its_byte_rule) {
    for (const std::string& text : {std::string(252, 'x') + "\u65E5\u672C", std::string(253, 'a') + "e\u0301b",
                                    std::string(300, 'a'), std::string(10, 'a') + "\n" + std::string(300, 'b')}) {
        EXPECT_EQ(chunk_length(text, repertoire::program), chunk_length(text));
        const std::size_t newline = text.find('\n');
        EXPECT_EQ(chunk_length(text),
                  std::min<std::size_t>({text.size(), max_chunk, newline == std::string::npos ? text.size() : newline + 1}));
    }
}

// Every chunk of the full repertoire ends where a character does, by the
// reference's decoder: on a code point boundary and not before a mark.
void check_chunks(const std::string& text) {
    const std::vector<reference::code_point> cps = reference::decode_utf8(text);
    std::set<std::size_t> boundaries{text.size()};
    for (std::size_t k = 0; k < cps.size(); ++k) {
        const bool mark_next = k + 1 < cps.size() && cps[k + 1].valid && cps[k + 1].value >= 0x300 &&
                               cps[k + 1].value <= 0x36F && cps[k].value != ' ';
        if (!mark_next) boundaries.insert(k + 1 < cps.size() ? cps[k + 1].offset : text.size());
    }
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = chunk_length(std::string_view(text).substr(at), repertoire::full);
        ASSERT_GT(n, 0u);
        ASSERT_LE(n, max_chunk);
        EXPECT_EQ(boundaries.count(at + n), 1u) << "a chunk ends at byte " << at + n << " of "
                                                << testing::PrintToString(text);
        at += n;
    }
}

// The ill-formed forms of the Unicode standard's table of maximal subparts,
// and truncated well-formed sequences.
const std::vector<std::string> ill_formed{
    "\x80",         "\xBF",         "\xC0\x80",     "\xC1\xBF",         "\xC2",         "\xDF",
    "\xE0\x80\x80", "\xE0\x9F\xBF", "\xE0\xA0",     "\xED\xA0\x80",     "\xED\xBF\xBF", "\xEF\xBF",
    "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF", "\xF0\x90\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
    "\xF8\x88\x80\x80\x80", "\xFE",     "\xFF",         "\xF1\x80\x80",     "\xE1\x80",
};

TEST(chunks, ill_formed_utf8_at_a_chunk_boundary_is_one_report_and_never_split) {
    for (const std::string& bad : ill_formed) {
        for (std::size_t before = 248; before <= 255; ++before) {
            const std::string text = std::string(before, 'a') + bad + "b\u00E9";
            check_chunks(text);
            // What the whole text reports, every ill-formed part as U+FFFD.
            EXPECT_EQ(missing(text, full, layout::input), U"\uFFFD") << testing::PrintToString(text);
        }
    }
}

TEST(chunks, a_letter_with_a_hundred_marks_at_byte_253) {
    std::string text(253, 'a');
    text += 'e';
    for (int k = 0; k < 100; ++k) text += "\u0301";
    text += "b";
    check_chunks(text);
    EXPECT_EQ(chunk_length(text, repertoire::full), 253u);
    // Longer than a chunk alone: cut between its code points, never inside one.
    std::string huge = "e";
    for (int k = 0; k < 200; ++k) huge += "\u0301";
    const std::size_t n = chunk_length(huge, repertoire::full);
    EXPECT_EQ(n, 253u);
    lettering out;
    EXPECT_EQ(render_text(huge, full, layout::input, out), render_status::ok);
    for (const char32_t c : out.missing()) EXPECT_NE(c, U'\uFFFD');
}

// ---- Break opportunities in wrapping ----------------------------------------------

TEST(breaks, every_kind_of_space_breaks_as_a_space_does) {
    const std::string spaced = wrap("abcd efgh", wrapped(26));
    ASSERT_EQ(blocks(spaced).size(), 2u);
    EXPECT_EQ(spaced, wrap("abcd", full) + wrap("efgh", full));
    for (const std::string gap : {"\t", "\u2003", "\u3000", "\u2002", "\u205F", "  \t "}) {
        EXPECT_EQ(wrap("abcd" + gap + "efgh", wrapped(26)), spaced) << testing::PrintToString(gap);
    }
}

TEST(breaks, a_separator_forces_a_break_and_is_dropped) {
    for (const std::string sep : {"\u2028", "\u2029", "\u0085", "\f", "\v"}) {
        EXPECT_EQ(wrap("ab" + sep + "cd", wrapped(1000)), wrap("ab", full) + wrap("cd", full))
            << testing::PrintToString(sep);
        // What follows a separator starts as a line does, its indent kept.
        EXPECT_EQ(wrap("ab" + sep + "  cd", wrapped(1000)), wrap("ab", full) + wrap("  cd", full));
    }
    // Unwrapped, a separator is a space.
    EXPECT_EQ(wrap("ab\u2028cd", full), wrap("ab cd", full));
}

TEST(breaks, a_hyphen_may_end_a_block) {
    std::size_t joined = 0;
    std::istringstream rows(wrap("joined-", full));
    for (std::string row; std::getline(rows, row);) joined = std::max(joined, row.size());
    for (const repertoire r : {repertoire::program, repertoire::full}) {
        // Room for "joined-" and a little more, not for "joined-up".
        const settings s = wrapped(static_cast<int>(joined + 4), r);
        settings one = s;
        one.width = 0;
        const std::string got = wrap("joined-up", s);
        EXPECT_EQ(got, wrap("joined-", one) + wrap("up", one));
    }
    // U+2010 HYPHEN too.
    EXPECT_EQ(blocks(wrap("joined\u2010up", wrapped(static_cast<int>(joined + 4)))).size(), 2u);
    // A hyphen before a digit is a minus sign and holds.
    EXPECT_EQ(breaks_in("take-5"), std::vector<std::size_t>{});
    EXPECT_EQ(breaks_in("take-a"), std::vector<std::size_t>{5});
    EXPECT_EQ(breaks_in("a -5"), std::vector<std::size_t>{2});
}

TEST(breaks, no_break_spaces_and_joiners_hold) {
    for (const std::string glue : {"\u00A0", "\u2007", "\u202F", "\u2060", " \u2060", "\u00A0\u0301"}) {
        const std::string text = "abcd" + glue + "efgh";
        // Too wide as one word at 26 columns: broken between letters, so the
        // first block holds more than "abcd".
        const std::vector<std::string> got = blocks(wrap(text, wrapped(26)));
        ASSERT_FALSE(got.empty()) << testing::PrintToString(glue);
        EXPECT_NE(got.front(), wrap("abcd", full)) << testing::PrintToString(glue);
        const std::string alone = wrap(text, wrapped(1000));
        EXPECT_EQ(alone, wrap(text, full)) << testing::PrintToString(glue);
    }
}

TEST(breaks, the_table_reports_a_bracket_it_has_no_glyph_for) {
    // U+3010 is a bracket: reported, drawn as nothing, no word gap.
    EXPECT_EQ(missing("a\u3010b"), U"\u3010");
    EXPECT_EQ(wrap("a\u3010b", full), wrap("ab", full));
}

// ---- Wrapping reads only the line it is given -------------------------------------

TEST(wrap_input, a_sequence_cut_by_the_end_of_the_text_is_read_within_it) {
    // Exactly sized on the heap, so that a read past the end is caught by
    // AddressSanitizer; a wrap width that breaks the word.
    for (const std::string& bad : ill_formed) {
        const std::string text = "aaaaaaaa" + bad;
        const std::unique_ptr<char[]> heap(new char[text.size()]);
        std::memcpy(heap.get(), text.data(), text.size());
        const std::string_view view(heap.get(), text.size());
        for (const int width : {6, 12, 40}) {
            lettering out;
            ASSERT_EQ(render_text(view, wrapped(width), layout::message, out), render_status::ok);
            EXPECT_EQ(std::u32string(out.missing()), U"\uFFFD");
        }
    }
    const std::string cut = "aaaaaaaa\xE2\x80";
    const std::unique_ptr<char[]> heap(new char[cut.size()]);
    std::memcpy(heap.get(), cut.data(), cut.size());
    EXPECT_EQ(blocks(wrap(std::string_view(heap.get(), cut.size()), wrapped(6))).size(),
              blocks(wrap("aaaaaaaa", wrapped(6))).size());
}

// Every entry point, with and without a width, reads only the bytes it is
// given: a text ending in a cut sequence or in the lead byte of a combining
// mark (0xCC, 0xCD), exactly sized on the heap, where AddressSanitizer sees
// a read past its end. An ill-formed end draws nothing and is reported; a
// letter of two bytes that may take marks ends a text well.
TEST(wrap_input, every_entry_point_reads_within_the_text) {
    // Each end, and what of it is drawn.
    std::vector<std::pair<std::string, std::string>> ends;
    for (const std::string& bad : ill_formed) ends.emplace_back(bad, "");
    for (const std::string bad : {"\xCC", "\xCD", "\xCE", "\xD0"}) ends.emplace_back(bad, "");
    ends.emplace_back("e\xCC", "e");
    ends.emplace_back("\xCF\x80\xCD", "\xCF\x80");
    for (const std::string letter : {"\u00DF", "\u00F8", "\u00E6", "\u03C0", "\u0430", "\u0436", "\u03C9", "e\u0301"}) {
        ends.emplace_back(letter, letter);
    }
    for (const auto& [end, drawn_part] : ends) {
        for (const std::string& before : {std::string("a"), std::string("ab cd "), std::string(253, 'a')}) {
            const std::string text = before + end;
            const std::string clean = before + drawn_part;
            const std::unique_ptr<char[]> heap(new char[text.size()]);
            std::memcpy(heap.get(), text.data(), text.size());
            const std::string_view view(heap.get(), text.size());
            const std::string trace = testing::PrintToString(text.substr(before.size())) + " after " +
                                      std::to_string(before.size()) + " bytes";
            const std::u32string reported = clean == text ? U"" : U"\uFFFD";
            block b;
            ASSERT_EQ(render_rows(view, full, b), render_status::ok) << trace;
            EXPECT_EQ(std::u32string(b.missing()), reported) << trace;
            for (const int width : {0, 6, 1000}) {
                EXPECT_EQ(wrap(view, wrapped(width)), wrap(clean, wrapped(width))) << trace << " width " << width;
                lettering out;
                ASSERT_EQ(render_text(view, wrapped(width), layout::input, out), render_status::ok) << trace;
                EXPECT_EQ(std::u32string(out.missing()), reported) << trace << " width " << width;
            }
            std::size_t at = 0;
            while (at < view.size()) at += chunk_length(view.substr(at), repertoire::full);
            EXPECT_EQ(at, view.size()) << trace;
            EXPECT_EQ(narrowest_width(view, full).width, narrowest_width(clean, full).width) << trace;
            char got[200];
            char want[200];
            const std::size_t n = too_narrow_message(view, wrapped(1), got, sizeof got);
            ASSERT_EQ(n, too_narrow_message(clean, wrapped(1), want, sizeof want)) << trace;
            EXPECT_EQ(std::string_view(got, n), std::string_view(want, n)) << trace;
        }
    }
}

TEST(wrap_input, ill_formed_utf8_at_a_wrap_point_is_one_character) {
    for (const std::string& bad : ill_formed) {
        for (const std::string& text : {"aaaa " + bad + "bbbb", "aaaa" + bad + " bbbb", "aaaaaaaa" + bad + "bbbbbbbb"}) {
            for (const int width : {8, 12, 20, 30}) {
                lettering out;
                const render_status status = render_text(text, wrapped(width), layout::message, out);
                ASSERT_TRUE(status == render_status::ok || status == render_status::too_narrow);
                if (status != render_status::ok) continue;
                // One bad sequence is one report, and no block holds a part of it.
                EXPECT_EQ(std::u32string(out.missing()), U"\uFFFD") << testing::PrintToString(text);
            }
        }
    }
}

}  // namespace
}  // namespace longhand

namespace longhand {
namespace {

// ---- One output budget per render -------------------------------------------------

TEST(output_limit, a_result_of_exactly_the_limit_is_drawn) {
    // A lone letter's tail is the last growth of its row, and asks for
    // exactly the bytes the limit has left.
    const std::string texts[] = {"a", "ab cd\nef"};
    for (const repertoire r : {repertoire::program, repertoire::full}) {
        for (const std::int32_t width : {0, 200000, max_setting}) {
            settings s{1, 100000, r};
            s.width = width;
            for (const layout l : {layout::message, layout::input}) {
                for (const std::string& text : texts) {
                    lettering whole;
                    ASSERT_EQ(render_text(text, s, l, whole), render_status::ok);
                    const std::string want(whole.text());
                    s.output_limit = want.size();
                    EXPECT_EQ(wrap(text, s, l), want) << "width " << width << " text " << text;
                    s.output_limit = want.size() - 1;
                    EXPECT_EQ(wrap(text, s, l), "status 3") << "width " << width << " text " << text;
                    s.output_limit = 0;
                }
            }
            // render_rows: the six rows and their newlines.
            settings one{1, 100000, r};
            block b;
            ASSERT_EQ(render_rows("ab", one, b), render_status::ok);
            std::size_t size = row_count;
            for (int k = 0; k < row_count; ++k) size += b.row(k).size();
            one.output_limit = size;
            EXPECT_EQ(render_rows("ab", one, b), render_status::ok);
            one.output_limit = size - 1;
            EXPECT_EQ(render_rows("ab", one, b), render_status::too_large);
        }
    }
}

TEST(output_limit, input_layout_stops_at_the_first_chunk_past_the_limit) {
    // The middle line alone passes the limit; the lines around it fit.
    for (const repertoire r : {repertoire::program, repertoire::full}) {
        for (const std::int32_t width : {0, 1000}) {
            settings s{1, 1, r};
            s.width = width;
            const std::string small = wrap("a\n", s, layout::input);
            s.output_limit = 3 * small.size();
            const std::string text = "a\n" + std::string(200, 'm') + "\nc\n";
            lettering out;
            EXPECT_EQ(render_text(text, s, layout::input, out), render_status::too_large) << "width " << width;
            EXPECT_EQ(out.text(), "");
            EXPECT_TRUE(out.missing().empty());
        }
    }
}

// Widths 1, 2 and the largest with tails and spacings up to the largest,
// under a limit: a status, never a crash, out_of_memory or a result past it.
TEST(output_limit, extreme_settings_under_a_limit) {
    const std::vector<std::int32_t> big{0, 1, 7, 100000, 100000000, max_setting};
    for (const std::int32_t width : {1, 2, max_setting}) {
        for (const std::int32_t spacing : big) {
            for (const std::int32_t tail : big) {
                for (const repertoire r : {repertoire::program, repertoire::full}) {
                    settings s{spacing, tail, r};
                    s.width = width;
                    s.output_limit = 1 << 16;
                    lettering out;
                    const render_status status = render_text("ab c\u00E9 x-y", s, layout::message, out);
                    EXPECT_TRUE(status == render_status::ok || status == render_status::too_large ||
                                status == render_status::too_narrow)
                        << static_cast<int>(status);
                    EXPECT_LE(out.text().size(), s.output_limit);
                    // Below a width's worth of spacing and tail, the largest width is never too narrow.
                    if (width == max_setting && spacing < (1 << 29) && tail < (1 << 29)) {
                        EXPECT_NE(status, render_status::too_narrow);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace longhand

namespace longhand {
namespace {

// ---- Too narrow: the narrowest width that fits, and why -----------------------------

TEST(too_narrow, names_the_narrowest_width_that_fits) {
    for (const repertoire r : {repertoire::program, repertoire::full}) {
        for (const std::string& text : {std::string("ii"), std::string("fine until Here"), std::string("Wo ma"),
                                        std::string("caf\u00E9 \u00C5ngstr\u00F6m")}) {
            for (const std::int32_t tail : {0, 1, 5, 40}) {
                settings s{1, tail, r};
                const narrowest_fit fit = narrowest_width(text, s);
                ASSERT_GT(fit.width, 0u) << text;
                s.width = static_cast<std::int32_t>(fit.width);
                lettering out;
                EXPECT_EQ(render_text(text, s, layout::message, out), render_status::ok) << text << " -t " << tail;
                if (fit.width == 1) continue;  // width 0 is no wrapping
                s.width = static_cast<std::int32_t>(fit.width - 1);
                EXPECT_EQ(render_text(text, s, layout::message, out), render_status::too_narrow)
                    << text << " -t " << tail;
            }
        }
    }
}

TEST(too_narrow, blames_the_tail_when_the_tail_does_not_fit) {
    settings s{1, 5};
    s.width = 1;
    const narrowest_fit fit = narrowest_width("i", s);
    EXPECT_EQ(fit.character, U'i');
    EXPECT_EQ(fit.tail, 5u);
    settings no_tail{1, 0};
    EXPECT_EQ(narrowest_width("i", no_tail).width + 5, fit.width);
    EXPECT_EQ(narrowest_width("i", no_tail).tail, 0u);
    char buffer[200];
    const std::size_t n = too_narrow_message("i", s, buffer, sizeof buffer);
    ASSERT_LT(n, sizeof buffer);
    const std::string message(buffer, n);
    EXPECT_EQ(message, "width 1 is too narrow: the narrowest that fits is " + std::to_string(fit.width) +
                           ", for \"i\" and its tail of 5 columns");
    // Cut at the buffer's end, the length still the whole message's.
    EXPECT_EQ(too_narrow_message("i", s, buffer, 5), n);
    EXPECT_EQ(std::string(buffer, 5), "width");
    // A huge tail is measured, not drawn.
    settings huge{1, max_setting};
    huge.width = 1;
    EXPECT_EQ(narrowest_width("i", huge).tail, static_cast<std::uint64_t>(max_setting));
    settings full_text{1, 0, repertoire::full};
    full_text.width = 1;
    char wide[64];
    const std::size_t k = too_narrow_message("\u00C5", full_text, wide, sizeof wide);
    EXPECT_NE(std::string(wide, k).find("U+00C5"), std::string::npos) << std::string(wide, k);
}

}  // namespace
}  // namespace longhand
