// render_text with a width, held to the wrapping rule worked out again here:
// a plain greedy layout that measures every candidate block from scratch with
// the reference renderer, and checks of its result against the rule itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <longhand/render.hpp>

#include "core/unicode.hpp"
#include "tests/reference.hpp"
#include "tests/reference_full.hpp"

namespace longhand::test {
namespace {

using rows6 = reference::rows6;

// The rows a block of `text` must have. The reference reads bytes as the
// program does, so the full repertoire is held to render_rows itself: each
// block is render_rows of its text either way.
rows6 expected_rows(std::string_view text, const settings& s) {
    rows6 rows;
    if (s.repertoire == repertoire::program) return reference::render_rows(text, s).rows;
    settings one = s;
    one.width = 0;
    one.output_limit = 0;
    block b;
    EXPECT_EQ(render_rows(text, one, b), render_status::ok);
    for (int r = 0; r < row_count; ++r) rows[r] = b.row(r);
    return rows;
}

std::size_t widest(const rows6& rows) {
    std::size_t w = 0;
    for (const std::string& r : rows) w = std::max(w, r.size());
    return w;
}

std::size_t widest(std::string_view text, const settings& s) { return widest(expected_rows(text, s)); }

bool fits(std::string_view text, const settings& s) { return widest(text, s) <= static_cast<std::size_t>(s.width); }

// ---- Characters and break opportunities, worked out again ------------------
//
// A character is a byte in the program's repertoire; in the full one a code
// point (decoded by the reference's own decoder) with the marks that follow
// it, unless it is a space or a separator. Classes are read from the
// generated table by a plain search; the rule below is the line breaking
// algorithm's for those classes, held to the UCD's own LineBreakTest.txt in
// text_layer_test.cpp.

using unicode::break_class;

break_class class_of(char32_t c) {
    for (const unicode::break_run& r : unicode::break_runs) {
        if (c >= r.first && c <= r.last) return r.kind;
    }
    return break_class::other;
}

struct character {
    std::size_t begin;
    std::size_t end;
    break_class kind;  // a lone mark counts as other
};

bool gap_like(break_class k) {
    return k == break_class::space || k == break_class::gap || k == break_class::mandatory;
}
// A mark after a space or a separator is a character of its own.
bool takes_no_marks(break_class k) { return k == break_class::space || k == break_class::mandatory; }

std::vector<character> characters_of(std::string_view line, const settings& s) {
    std::vector<character> out;
    if (s.repertoire == repertoire::program) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            const break_class k = c == ' '                ? break_class::space
                                  : c == '-'              ? break_class::hyphen
                                  : c >= '0' && c <= '9' ? break_class::number
                                                          : break_class::other;
            out.push_back({i, i + 1, k});
        }
        return out;
    }
    const std::vector<reference::code_point> cps = reference::decode_utf8(line);
    for (std::size_t k = 0; k < cps.size(); ++k) {
        const std::size_t end = k + 1 < cps.size() ? cps[k + 1].offset : line.size();
        const break_class c = cps[k].valid ? class_of(cps[k].value) : break_class::other;
        // every mark U+0300..U+036F is drawn on the letter before it
        const bool drawn_mark = cps[k].valid && cps[k].value >= 0x300 && cps[k].value <= 0x36F;
        if ((c == break_class::mark || drawn_mark) && !out.empty() && !takes_no_marks(out.back().kind)) {
            out.back().end = end;
            continue;
        }
        out.push_back({cps[k].offset, end, c == break_class::mark ? break_class::other : c});
    }
    return out;
}

// May a line break between characters of classes a and b?
bool may_break(break_class a, break_class b) {
    using enum break_class;
    // a tab or a wide space breaks as the algorithm's BA class
    if (a == gap) a = after;
    if (b == gap) b = after;
    if (a == mandatory) return true;                         // always after a separator
    if (b == space || b == mandatory) return false;          // never before spaces or separators
    if (a == joiner || b == joiner || a == glue) return false;
    if (b == glue) return a == space || a == after || a == hyphen;
    if (a == space) return true;
    if (b == after || b == hyphen) return false;
    if (a == hyphen) return b != number;
    return a == after;
}

// One character: a byte in the program's repertoire, a letter with its marks
// in the full one.
std::size_t character_end(std::string_view t, std::size_t i, const settings& s) {
    for (const character& c : characters_of(t.substr(i), s)) return i + c.end;
    return i;
}

// A block's text: line[begin, end).
struct piece {
    std::size_t begin;
    std::size_t end;
    bool inside_word;  // begins where a word too wide for any block was broken
    std::size_t part;  // which part of the line, between forced breaks
};

struct word_span {
    std::size_t begin;
    std::size_t end;
};

// A line between forced breaks: its words, each ending at a break
// opportunity less the spaces before it.
struct part {
    std::size_t begin;
    std::size_t end;
    std::vector<word_span> words;
};

struct line_layout {
    std::string line;
    std::vector<part> parts;
    std::vector<piece> pieces;
};

struct layout_result {
    render_status status = render_status::ok;
    std::vector<line_layout> lines;
};

std::vector<part> parts_of(std::string_view line, const settings& s) {
    const std::vector<character> cs = characters_of(line, s);
    std::vector<part> parts{{0, line.size(), {}}};
    std::size_t word_begin = 0;
    std::size_t word_end = 0;
    bool has_word = false;
    const auto end_word = [&] {
        if (has_word) parts.back().words.push_back({word_begin, word_end});
        has_word = false;
    };
    for (std::size_t k = 0; k < cs.size(); ++k) {
        if (k > 0 && may_break(cs[k - 1].kind, cs[k].kind)) {
            end_word();
            if (cs[k - 1].kind == break_class::mandatory) {
                parts.back().end = cs[k].begin;
                parts.push_back({cs[k].begin, line.size(), {}});
            }
        }
        if (gap_like(cs[k].kind)) continue;
        if (!has_word) word_begin = cs[k].begin;
        has_word = true;
        word_end = cs[k].end;
    }
    end_word();
    return parts;
}

// The words of line[b, e), as the line's own words cut to it.
std::vector<word_span> words_within(const line_layout& l, std::size_t b, std::size_t e) {
    std::vector<word_span> out;
    for (const part& p : l.parts) {
        for (const word_span w : p.words) {
            if (w.end > b && w.begin < e) out.push_back({std::max(w.begin, b), std::min(w.end, e)});
        }
    }
    return out;
}

// Only spaces and separators.
bool only_gaps(std::string_view t, const settings& s) {
    for (const character& c : characters_of(t, s)) {
        if (!gap_like(c.kind)) return false;
    }
    return true;
}

// The greedy layout of one part of a line, every candidate drawn whole.
render_status lay_out_part(const std::string& line, const part& pt, std::size_t index, const settings& s,
                           std::vector<piece>& pieces) {
    const std::vector<word_span>& words = pt.words;
    if (words.empty()) {
        pieces.push_back({pt.begin, pt.begin, false, index});
        return render_status::ok;
    }
    const auto text = [&](std::size_t b, std::size_t e) { return std::string_view(line).substr(b, e - b); };
    piece cur{0, 0, false, index};
    bool open = false;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const word_span w = words[k];
        if (open) {
            if (fits(text(cur.begin, w.end), s)) {
                cur.end = w.end;
                continue;
            }
            pieces.push_back(cur);
        }
        open = true;
        // the first word keeps the part's indent when both fit
        const std::size_t from = k == 0 ? pt.begin : w.begin;
        if (fits(text(from, w.end), s)) {
            cur = {from, w.end, false, index};
            continue;
        }
        if (from != w.begin && fits(text(w.begin, w.end), s)) {
            cur = {w.begin, w.end, false, index};
            continue;
        }
        // too wide alone: broken, the indent kept if the first character fits after it
        std::size_t b = w.begin;
        std::size_t x = w.begin;
        if (from != w.begin && fits(text(from, character_end(line, w.begin, s)), s)) {
            b = from;
            x = character_end(line, w.begin, s);
        }
        bool inside = false;
        while (x < w.end) {
            const std::size_t n = character_end(line, x, s);
            if (fits(text(b, n), s)) {
                x = n;
                continue;
            }
            if (x == b) return render_status::too_narrow;
            pieces.push_back({b, x, inside, index});
            b = x;
            inside = true;
        }
        cur = {b, w.end, inside, index};
    }
    pieces.push_back(cur);
    return render_status::ok;
}

layout_result lay_out(std::string_view text, const settings& s) {
    layout_result r;
    std::size_t at = 0;
    do {
        std::size_t end = std::min(text.find('\n', at), text.size());
        line_layout l{std::string(text.substr(at, end - at)), {}, {}};
        l.parts = parts_of(l.line, s);
        for (std::size_t k = 0; k < l.parts.size(); ++k) {
            r.status = lay_out_part(l.line, l.parts[k], k, s, l.pieces);
            if (r.status != render_status::ok) return r;
        }
        r.lines.push_back(std::move(l));
        at = end + 1;
    } while (at < text.size());
    return r;
}

std::vector<rows6> blocks_of(std::string_view out) {
    std::vector<rows6> blocks;
    rows6 rows;
    int r = 0;
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t nl = out.find('\n', i);
        if (nl == std::string_view::npos) {
            ADD_FAILURE() << "output does not end in a newline";
            break;
        }
        rows[r] = out.substr(i, nl - i);
        i = nl + 1;
        if (++r == row_count) {
            blocks.push_back(rows);
            r = 0;
        }
    }
    EXPECT_EQ(r, 0) << "output is not whole blocks";
    return blocks;
}

std::string shown(std::string_view t) { return testing::PrintToString(std::string(t)); }

bool starts_a_character(const line_layout& l, std::size_t at, const settings& s) {
    for (const character& c : characters_of(l.line, s)) {
        if (c.begin == at) return true;
    }
    return at == l.line.size();
}

// The layout's pieces against the rule, independently of how it found them.
void check_rule(const line_layout& l, const settings& s) {
    const std::string_view line = l.line;
    const auto text = [&](std::size_t b, std::size_t e) { return line.substr(b, e - b); };
    std::vector<std::string> joined;  // the words the pieces give back
    for (std::size_t k = 0; k < l.pieces.size(); ++k) {
        const piece& p = l.pieces[k];
        const std::string_view t = text(p.begin, p.end);
        SCOPED_TRACE("block " + std::to_string(k) + ": " + shown(t));
        EXPECT_LE(widest(t, s), static_cast<std::size_t>(s.width));
        const std::vector<character> cs = characters_of(t, s);
        if (!cs.empty()) {
            EXPECT_FALSE(gap_like(cs.back().kind));
            // only a part's indent starts a block with spaces
            if (gap_like(cs.front().kind)) {
                EXPECT_EQ(p.begin, l.parts[p.part].begin);
            }
        }
        EXPECT_TRUE(starts_a_character(l, p.begin, s)) << "a block starts inside a character";
        EXPECT_TRUE(starts_a_character(l, p.end, s)) << "a block ends inside a character";
        const std::vector<word_span> ws = words_within(l, p.begin, p.end);
        for (std::size_t i = 0; i < ws.size(); ++i) {
            const std::string w(text(ws[i].begin, ws[i].end));
            if (i == 0 && p.inside_word && !joined.empty()) {
                joined.back() += w;
            } else {
                joined.push_back(w);
            }
        }
        if (k == 0) continue;
        const piece& before = l.pieces[k - 1];
        if (p.inside_word) {
            EXPECT_EQ(before.end, p.begin);
            // the character that starts the block would not have fitted before it
            EXPECT_FALSE(fits(text(before.begin, character_end(line, p.begin, s)), s));
        } else {
            ASSERT_LE(before.end, p.begin);
            EXPECT_TRUE(only_gaps(text(before.end, p.begin), s)) << "only spaces are dropped at a break";
            // greedy: its first word, whole, would not have fitted on the block
            // before (the block may hold only the start of a word too wide for one)
            if (before.part == p.part) {
                const std::size_t first = words_within(l, p.begin, p.end).front().begin;
                for (const word_span w : l.parts[p.part].words) {
                    if (w.begin == first) {
                        EXPECT_FALSE(fits(text(before.begin, w.end), s));
                    }
                }
            }
        }
    }
    std::vector<std::string> words;
    for (const part& pt : l.parts) {
        for (const word_span w : pt.words) words.emplace_back(text(w.begin, w.end));
    }
    EXPECT_EQ(joined, words) << "the blocks give back the line's words";
    // a word is broken only when it is too wide for a block of its own
    for (std::size_t k = 1; k < l.pieces.size(); ++k) {
        if (!l.pieces[k].inside_word) continue;
        for (const part& pt : l.parts) {
            for (const word_span w : pt.words) {
                if (w.begin < l.pieces[k].begin && l.pieces[k].begin < w.end) {
                    EXPECT_FALSE(fits(text(w.begin, w.end), s)) << "broken word " << shown(text(w.begin, w.end));
                }
            }
        }
    }
}

// render_text with the width against the greedy layout and the rule, in both
// layouts; returns the output.
std::string check_wrap(std::string_view text, const settings& s) {
    SCOPED_TRACE("width " + std::to_string(s.width) + ", -i" + std::to_string(s.letter_spacing) + " -t" +
                 std::to_string(s.tail_length) + (s.repertoire == repertoire::full ? ", full" : ", program") +
                 ": " + shown(text.substr(0, 60)));
    const layout_result want = lay_out(text, s);
    lettering out;
    const render_status status = render_text(text, s, layout::message, out);
    EXPECT_EQ(status, want.status);
    if (status != render_status::ok || want.status != render_status::ok) {
        EXPECT_EQ(out.text(), "");
        EXPECT_TRUE(out.missing().empty());
        return {};
    }
    const std::vector<rows6> got = blocks_of(out.text());
    std::size_t n = 0;
    for (const line_layout& l : want.lines) {
        check_rule(l, s);
        for (const piece& p : l.pieces) {
            const std::string_view t = std::string_view(l.line).substr(p.begin, p.end - p.begin);
            if (n >= got.size()) {
                ADD_FAILURE() << "missing block for " << shown(t);
                return {};
            }
            const rows6 rows = expected_rows(t, s);
            EXPECT_EQ(got[n], rows) << "block " << n << " is not the rows of " << shown(t);
            for (const std::string& row : got[n]) EXPECT_LE(row.size(), static_cast<std::size_t>(s.width));
            // each block is what render_rows draws for its text
            settings one = s;
            one.width = 0;
            one.output_limit = 0;
            block b;
            EXPECT_EQ(render_rows(t, one, b), render_status::ok);
            for (int r = 0; r < row_count; ++r) EXPECT_EQ(b.row(r), rows[r]) << "render_rows of " << shown(t);
            ++n;
        }
    }
    EXPECT_EQ(got.size(), n);
    // input mode wraps the same way, but draws nothing for an empty text as
    // it does unwrapped; the text's missing characters are those it has
    // unwrapped
    lettering as_input;
    EXPECT_EQ(render_text(text, s, layout::input, as_input), render_status::ok);
    EXPECT_EQ(as_input.text(), text.empty() ? std::string_view() : out.text());
    settings unwrapped = s;
    unwrapped.width = 0;
    lettering whole;
    EXPECT_EQ(render_text(text, unwrapped, layout::message, whole), render_status::ok);
    EXPECT_EQ(std::u32string(out.missing()), std::u32string(whole.missing()));
    // Under a limit of exactly its size the layout is measured before it is
    // drawn, not drawn and taken back: the same bytes either way.
    settings limited = s;
    limited.output_limit = out.text().size();
    lettering measured;
    EXPECT_EQ(render_text(text, limited, layout::message, measured), render_status::ok);
    EXPECT_EQ(measured.text(), out.text()) << "measured and drawn layouts differ";
    EXPECT_EQ(std::u32string(measured.missing()), std::u32string(out.missing()));
    return std::string(out.text());
}

// 300 words of prose: capitals, punctuation, an occasional double space.
std::string paragraph() {
    const std::vector<std::string> vocabulary{
        "the",     "quick",  "brown",    "fox",      "jumps",   "over",   "lazy",  "dog.",     "Pack",
        "my",      "box",    "with",     "five",     "dozen",   "liquor", "jugs!", "How",      "vexingly",
        "daft",    "zebras", "whistle,", "waltzing", "nymphs?", "a",      "I",     "joined-up", "letters",
        "'quoted'", "Sphinx", "of",      "black",    "quartz:", "judge",  "vow;",  "handwriting"};
    std::uint64_t state = 7;
    std::string text;
    for (int k = 0; k < 300; ++k) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        if (k != 0) text += (state >> 60) == 0 ? "  " : " ";
        text += vocabulary[(state >> 33) % vocabulary.size()];
    }
    return text;
}

settings with(int width, int spacing = 1, int tail = 1, repertoire r = repertoire::program) {
    settings s{spacing, tail, r};
    s.width = width;
    return s;
}

TEST(wrap, a_paragraph_at_common_widths) {
    const std::string text = paragraph();
    for (const repertoire r : {repertoire::program, repertoire::full}) {
        for (const int width : {72, 80, 100, 120}) {
            const std::string out = check_wrap(text, with(width, 1, 1, r));
            // many blocks, and none of them empty
            EXPECT_GT(out.size(), std::size_t{0});
        }
    }
}

TEST(wrap, letter_spacing_and_tails) {
    const std::string text = paragraph().substr(0, 600);
    for (settings s : {with(80, 0, 0), with(80, 0, 1), with(80, 4, 1), with(80, 1, 6), with(60, 3, 12),
                       with(100, 2, 0)}) {
        check_wrap(text, s);
        s.repertoire = repertoire::full;
        check_wrap(text, s);
    }
}

TEST(wrap, lines_and_short_texts) {
    for (const std::string_view text : std::vector<std::string_view>{
             // an empty text and an empty line are one block of empty rows;
             // a final newline starts no line
             "", "\n", "a\n", "\n\nab\n\ncd\n", "ab\n\n\n", "oa\ncapital Letters\nJ_a",
             // spaces that end a line, and lines of spaces only
             "words at the end   ", "   \n  \nab", "a b c d e f g h i j k l m n o p",
             // spaces inside a block stay as typed
             "a  b   c", "how    wide  is   this    gap between  words",
             // words with no glyph, underscores, marks
             "abc 123 def 456 ghi 7 8 9", "a_____ b___ ____ c", "\"quoted\" it's: done; yes? no!",
             // bytes with the top bit set, and 0xA0, which draws as a space but is no break
             "\xe1\xe2\xe3 \xe1\xe2 caf\xa0\xe9 here",
             // indents: kept, and dropped when they alone do not fit
             "    Dear friend, how are you", "        indented", "\t tab first",
         }) {
        for (const int width : {12, 20, 30, 45, 80}) {
            check_wrap(text, with(width));
            check_wrap(text, with(width, 1, 1, repertoire::full));
        }
    }
}

TEST(wrap, long_words_are_broken_between_characters) {
    for (const std::string_view text : {
             "Floccinaucinihilipilification", "an antidisestablishmentarianism in a sentence",
             "    Pneumonoultramicroscopicsilicovolcanoconiosis after an indent",
             "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa b", "ooooooooooooooooooooooooooooooooooooo",
             "a1b2c3d4e5f6g7h8i9j0klmnopqrstuvwxyz",
             "Underscores_________________________after", "MMMMMMWWWWWWQQQQQQ"}) {
        for (const int width : {10, 14, 25, 40}) {
            check_wrap(text, with(width));
            check_wrap(text, with(width, 1, 1, repertoire::full));
        }
    }
    // broken into one letter per block once only one fits
    const std::string a = reference::block_of("a", {});
    EXPECT_EQ(check_wrap("aaa", with(static_cast<int>(widest("a", with(0))))), a + a + a);
}

TEST(wrap, the_full_repertoire_breaks_only_between_characters) {
    for (const std::string_view text : {
             // precomposed and combining diacritics, kept with their letters
             "caf\xc3\xa9 na\xc3\xafve \xc3\xa9t\xc3\xa9 r\xc3\xa9sum\xc3\xa9",
             "cafe\xcc\x81 nai\xcc\x88ve e\xcc\x81te\xcc\x81 Vie\xcc\xa3\xcc\x82t",
             "e\xcc\x81" "e\xcc\x81" "e\xcc\x81" "e\xcc\x81" "e\xcc\x81" "e\xcc\x81" "e\xcc\x81" "e\xcc\x81"
             "e\xcc\x81" "e\xcc\x81" "e\xcc\x81" "e\xcc\x81",
             "\xc3\xa9\xc3\xa8\xc3\xaa\xc3\xab\xc3\xa0\xc3\xa2\xc3\xa4\xc3\xa7\xc3\xb1\xc3\xb6\xc3\xbc",
             // no-break spaces hold their words together
             "10\xc2\xa0km to go, 5\xe2\x80\xaf%", "keep\xc2\xa0these\xc2\xa0words\xc2\xa0together please",
             // typographic punctuation and an invalid byte inside a word
             "\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x94 dash", "bad\xff" "byte word",
         }) {
        for (const int width : {12, 20, 30, 60}) check_wrap(text, with(width, 1, 1, repertoire::full));
    }
    check_wrap(paragraph(), with(80, 1, 1, repertoire::full));
}

// Most text is words of letters between single spaces, which wrapping
// draws in one pass until a word does not fit or something else comes: every
// way of leaving that pass, at every width.
TEST(wrap, plain_words_and_what_interrupts_them) {
    for (const std::string_view text : {
             // spaces then a word joiner: no break before it, so the words
             // on either side go to a block together
             "ab cd  \u2060ef gh ij kl mn", "ab cd \u2060ef\u2060gh ij",
             // no-break spaces, a separator, tabs, hyphens and digits
             "ab cd\u00a0ef gh ij\u00a0kl", "ab cd\u2028ef gh ij", "ab\tcd ef\t\tgh ij",
             "ab cd-ef gh-12 ij- kl", "1ab 2cd e3 f 4 gh",
             // marks inside a word, after a space, and outside U+0300..U+036F
             "ab c\u0301d ef gh", "ab cd \u0301ef gh", "ab a\u20dd cd ef", "\u043f\u0483 \u043f\u0430 \u043f",
             // two-byte letters drawn as they are and with their marks, and
             // two-byte characters of other classes
             "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440, \u043a\u0430\u043a \u0434\u0435\u043b\u0430?",
             "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5 \u03ac\u03bd\u03b8\u03c1\u03c9\u03c0\u03bf\u03b9",
             "caf\u00e9 cr\u00e8me \u00a1hola! \u00abtr\u00e8s\u00bb x\u00d7y \u00bd soft\u00adhyphen",
             // controls, DEL and a byte that is not UTF-8, which have no glyph
             "ab \x01" "cd ef", "ab cd\x7f ef gh", "ab\xff cd ef\xc3 gh",
             // underscores, spaces that end the line, a long word between short ones
             "x_y __ z_ _w", "ab cd ef   ", "   ab cd   \n  ef  ", "ab Floccinaucinihilipilification cd ef",
         }) {
        for (int width = 6; width <= 70; ++width) check_wrap(text, with(width, 1, 1, repertoire::full));
        check_wrap(text, with(40, 0, 0, repertoire::full));
        check_wrap(text, with(40, 3, 5, repertoire::full));
    }
}

TEST(wrap, too_narrow_when_a_character_alone_is_wider_than_the_width) {
    for (const char* c : {"a", "o", "M", "W", "l", "J", "\"", "."}) {
        for (const int tail : {0, 1, 5}) {
            const settings base = with(0, 1, tail);
            const int need = static_cast<int>(widest(c, base));
            const std::string word = std::string(c) + c + c;
            // at its own width the glyph stands alone; one column less is an error
            check_wrap(word, with(need, 1, tail));
            if (need < 2) continue;
            lettering out;
            EXPECT_EQ(render_text(word, with(need - 1, 1, tail), layout::message, out), render_status::too_narrow)
                << c << " -t" << tail;
            EXPECT_EQ(out.text(), "");
            check_wrap("ab " + word + " cd", with(need - 1, 1, tail));
        }
    }
    lettering out;
    EXPECT_EQ(render_text("fine until Here", with(3), layout::input, out), render_status::too_narrow);
    EXPECT_EQ(out.text(), "");
    // glyphless text draws nothing and fits any width
    EXPECT_EQ(render_text("12 34\n", with(1), layout::message, out), render_status::ok);
    EXPECT_EQ(out.text(), reference::block_of("", {}));
}

TEST(wrap, a_huge_letter_spacing_puts_each_letter_in_its_own_block) {
    // Measured against the width as the rows grow: the second letter of a
    // block would need a row of 2 GiB, so it is taken back long before.
    const settings s = with(20, max_setting, 1);
    lettering out;
    ASSERT_EQ(render_text("ab c", s, layout::message, out), render_status::ok);
    const settings one{max_setting, 1};
    EXPECT_EQ(out.text(), reference::block_of("a", one) + reference::block_of("b", one) + reference::block_of("c", one));
}

TEST(wrap, the_output_limit_counts_the_blocks_drawn_not_the_words_tried) {
    for (const std::string& text : {std::string("aaa bbb"), std::string("ab cd\nef"), paragraph()}) {
      for (const repertoire r : {repertoire::program, repertoire::full}) {
        settings s = with(text.size() < 20 ? 20 : 80, 1, 1, r);
        const std::string whole = check_wrap(text, s);
        ASSERT_FALSE(whole.empty());
        lettering out;
        s.output_limit = whole.size();
        EXPECT_EQ(render_text(text, s, layout::message, out), render_status::ok);
        EXPECT_EQ(out.text(), whole);
        s.output_limit = whole.size() - 1;
        EXPECT_EQ(render_text(text, s, layout::message, out), render_status::too_large);
        EXPECT_EQ(out.text(), "");
        EXPECT_TRUE(out.missing().empty());
      }
    }
    // "aaa" with a long tail, then a word that does not fit after it: tried
    // on the first block, where it would pad three rows out past the tail,
    // and taken back. The limit that the two blocks meet exactly must not
    // fire on the try, though the rows grow for it.
    const settings s = with(3000, 1, 2000);
    const std::string b20(20, 'b');
    const std::string text = "aaa " + b20;
    const std::string two = reference::block_of("aaa", s) + reference::block_of(b20, s);
    ASSERT_GT(reference::block_of(text, s).size(), two.size() + 4000);
    ASSERT_GT(widest(text, s), std::size_t{3000});
    settings limited = s;
    limited.output_limit = two.size();
    lettering out;
    EXPECT_EQ(render_text(text, limited, layout::message, out), render_status::ok);
    EXPECT_EQ(out.text(), two);
    // even six newlines do not fit
    limited.output_limit = 5;
    EXPECT_EQ(render_text("", limited, layout::message, out), render_status::too_large);
}

// A cedilla on an ideographic space, then a Han character, then the cedilla
// again: at a width where the space ends a block and is dropped, the text's
// missing characters are still in the order they first appear.
TEST(wrap, a_character_missing_from_a_dropped_gap_is_listed_where_it_stands) {
    const std::string text = "aaaa bbbb cccc dddd\xe3\x80\x80\xcc\xa7" "eeee ffff \xe4\xb8\xad gggg h\xcc\xa7";
    const std::u32string first_seen{0x0327, 0x4E2D};
    for (int width = 20; width <= 120; ++width) {
        lettering out;
        ASSERT_EQ(render_text(text, with(width, 1, 1, repertoire::full), layout::message, out), render_status::ok);
        EXPECT_EQ(std::u32string(out.missing()), first_seen) << "width " << width;
    }
}

TEST(wrap, a_reused_lettering_gives_the_same_bytes) {
    const std::string text = paragraph();
    lettering out;
    ASSERT_EQ(render_text(text, with(80), layout::message, out), render_status::ok);
    const std::string first(out.text());
    ASSERT_EQ(render_text("short", with(80), layout::message, out), render_status::ok);
    ASSERT_EQ(render_text(text, with(80), layout::message, out), render_status::ok);
    EXPECT_EQ(out.text(), first);
}

}  // namespace
}  // namespace longhand::test

namespace longhand::test {
namespace {

// Six rows of these widths pass the most wrapping draws before it knows a
// piece fits, so every piece is measured first: held to the same rule.
TEST(wrap, very_wide_blocks_are_measured_before_they_are_drawn) {
    for (const std::string_view text : {"ab cd ef gh ij", "joined-up words here", "aaaaaaaa", "a b\nc d"}) {
        check_wrap(text, with(200000, 60000, 1));
        check_wrap(text, with(300000, 1, 150000));
        check_wrap(text, with(250000, 40000, 100000, repertoire::full));
    }
}

}  // namespace
}  // namespace longhand::test
