// The public interface of <longhand/render.hpp> as an embedding program uses
// it: moved and reused blocks and letterings, a text taken from the rows it is
// rendered into, chunking, both layouts of render_text, rejected settings, the
// output limit at its edge, and the report of characters without a glyph.
// Expected rows come from the reference in tests/reference.hpp or are written
// out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <longhand/render.hpp>

#include "tests/reference.hpp"

#if LONGHAND_VERSION_MAJOR < 3
#error "the version macros must be usable in #if"
#endif

namespace longhand {
namespace {

static_assert(std::is_nothrow_move_constructible_v<block> && std::is_nothrow_move_assignable_v<block>);
static_assert(std::is_nothrow_move_constructible_v<lettering> && std::is_nothrow_move_assignable_v<lettering>);
static_assert(!std::is_copy_constructible_v<block> && !std::is_copy_assignable_v<block>);
static_assert(!std::is_copy_constructible_v<lettering> && !std::is_copy_assignable_v<lettering>);
// Programs built against any 3.x header keep working: the size and alignment
// of the owning types are those of 3.0.0, on 64-bit and 32-bit targets.
static_assert(sizeof(block) == (sizeof(void*) == 8 ? 176 : 88) && alignof(block) == alignof(void*));
static_assert(sizeof(lettering) == (sizeof(void*) == 8 ? 232 : 116) && alignof(lettering) == alignof(void*));

// What the reference draws for `text`, six rows each with its newline.
std::string expected_block(std::string_view text, const settings& s = {}) { return reference::block_of(text, s); }

std::string expected_input(std::string_view text, const settings& s = {}) {
    return reference::blocks_of_input(text, s);
}

// The rows a block holds now, each with its newline.
std::string rows_of(const block& b) {
    std::string all;
    for (int r = 0; r < row_count; ++r) (all += b.row(r)) += '\n';
    return all;
}

bool all_rows_empty(const block& b) {
    for (int r = 0; r < row_count; ++r) {
        if (!b.row(r).empty()) return false;
    }
    return true;
}

std::string repeat(std::string_view piece, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += piece;
    return all;
}

#define LONGHAND_STRINGIFY(x) #x
#define LONGHAND_JOIN(major, minor, patch) LONGHAND_STRINGIFY(major.minor.patch)

TEST(api_version, the_macros_agree_with_each_other_and_with_the_project) {
    EXPECT_STREQ(LONGHAND_VERSION_STRING,
                 LONGHAND_JOIN(LONGHAND_VERSION_MAJOR, LONGHAND_VERSION_MINOR, LONGHAND_VERSION_PATCH));
    EXPECT_STREQ(LONGHAND_VERSION_STRING, LONGHAND_PROJECT_VERSION);
    EXPECT_EQ(LONGHAND_VERSION_MAJOR, 3) << "names changed in 3.0.0; a later major version adds a line here";
}

TEST(api_limits, the_constants_have_their_documented_values) {
    static_assert(row_count == 6);
    static_assert(max_setting == std::numeric_limits<std::int32_t>::max());
    static_assert(max_chunk == 254);
}

TEST(api_limits, max_setting_is_accepted_for_every_setting) {
    block b;
    // A lone glyph has no neighbour to be spaced from.
    settings spaced;
    spaced.letter_spacing = max_setting;
    ASSERT_EQ(render_rows("a", spaced, b), render_status::ok);
    EXPECT_EQ(rows_of(b), expected_block("a"));

    // A tail that long is refused by the limit before any memory is taken.
    settings tailed;
    tailed.tail_length = max_setting;
    tailed.output_limit = 1000;
    EXPECT_EQ(render_rows("a", tailed, b), render_status::too_large);
    EXPECT_TRUE(all_rows_empty(b));

    settings wide;
    wide.width = max_setting;
    lettering l;
    ASSERT_EQ(render_text("Hello world\nagain", wide, layout::message, l), render_status::ok);
    EXPECT_EQ(l.text(), expected_block("Hello world") + expected_block("again"));
}

// chunk_length: hand-counted cases, then every chunk of a long text against
// the reference's chunking.
TEST(api_chunks, a_chunk_ends_after_its_newline_or_after_max_chunk_bytes) {
    const std::string x253(253, 'x');
    const std::string x254(254, 'x');
    const struct {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"a", 1},
        {"\n", 1},
        {"\nabc", 1},
        {"ab\ncd", 3},
        {"\n\n", 1},
        {std::string(100, 'x'), 100},
        {x253, 253},
        {x253 + "\n", 254},       // the newline at 253 is the 254th byte
        {x253 + "\nrest", 254},
        {x254, 254},
        {x254 + "\n", 254},       // the newline at 254 starts the next chunk
        {x254 + "y", 254},
        {std::string(1000, 'x'), 254},  // no newline within 254 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chunk_length(c.text), c.length) << "text of " << c.text.size() << " bytes";
    }
}

TEST(api_chunks, walking_a_text_by_chunk_length_gives_the_reference_chunks) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += std::string(static_cast<std::size_t>(i * 37 % 600), static_cast<char>('a' + i % 26)) + "\n";
    text += std::string(300, 'z');
    std::vector<std::string> chunks;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = chunk_length(std::string_view(text).substr(at));
        ASSERT_GT(n, 0u);
        chunks.emplace_back(text, at, n);
        at += n;
    }
    EXPECT_EQ(chunks, reference::chunks_of(text));
}

// render_text against the reference, in both layouts and without a width.
TEST(api_text, message_is_one_block_and_input_one_block_per_chunk) {
    const std::string long_line = repeat("Pack my box with five dozen liquor jugs. ", 9);  // > 254 bytes
    const std::string texts[] = {
        "Hello, world",
        "ab\ncd\n",
        "line\n\nafter an empty line",
        "\n",
        long_line,
        long_line + "\n" + long_line + "\nend",
    };
    for (const std::string& t : texts) {
        lettering l;
        ASSERT_EQ(render_text(t, {}, layout::message, l), render_status::ok);
        EXPECT_EQ(l.text(), expected_block(t)) << '"' << t << '"';
        // The one block is render_rows' rows with their newlines.
        block b;
        ASSERT_EQ(render_rows(t, {}, b), render_status::ok);
        EXPECT_EQ(l.text(), rows_of(b));

        ASSERT_EQ(render_text(t, {}, layout::input, l), render_status::ok);
        EXPECT_EQ(l.text(), expected_input(t)) << '"' << t << '"';
    }
}

TEST(api_text, an_empty_text_is_one_block_of_empty_rows_as_a_message_and_nothing_as_input) {
    lettering l;
    ASSERT_EQ(render_text("", {}, layout::message, l), render_status::ok);
    EXPECT_EQ(l.text(), "\n\n\n\n\n\n");
    ASSERT_EQ(render_text("", {}, layout::input, l), render_status::ok);
    EXPECT_EQ(l.text(), "");
    EXPECT_TRUE(l.missing().empty());

    block b;
    ASSERT_EQ(render_rows("Hello", {}, b), render_status::ok);
    ASSERT_EQ(render_rows("", {}, b), render_status::ok);
    EXPECT_TRUE(all_rows_empty(b));
}

TEST(api_text, settings_reach_every_block) {
    const settings s{3, 4};
    lettering l;
    ASSERT_EQ(render_text("one two\nthree", s, layout::input, l), render_status::ok);
    EXPECT_EQ(l.text(), expected_block("one two\n", s) + expected_block("three", s));
}

// Settings out of range: the status, and nothing left of the last render.
settings with(void (*change)(settings&)) {
    settings s;
    change(s);
    return s;
}

const settings invalid_settings[] = {
    with([](settings& s) { s.letter_spacing = -1; }),
    with([](settings& s) { s.tail_length = -1; }),
    with([](settings& s) { s.width = -1; }),
    with([](settings& s) { s.letter_spacing = std::numeric_limits<std::int32_t>::min(); }),
    with([](settings& s) { s.repertoire = static_cast<repertoire>(2); }),
    with([](settings& s) { s.repertoire = static_cast<repertoire>(255); }),
};

TEST(api_invalid, render_rows_gives_invalid_settings_and_empties_the_block) {
    for (const settings& s : invalid_settings) {
        block b;
        ASSERT_EQ(render_rows("Hi 42%", {}, b), render_status::ok);
        ASSERT_FALSE(b.missing().empty());
        EXPECT_EQ(render_rows("Hi 42%", s, b), render_status::invalid_settings);
        EXPECT_TRUE(all_rows_empty(b));
        EXPECT_TRUE(b.missing().empty());
    }
}

TEST(api_invalid, render_text_gives_invalid_settings_and_empties_the_lettering) {
    for (const settings& s : invalid_settings) {
        for (const layout l : {layout::message, layout::input}) {
            lettering out;
            ASSERT_EQ(render_text("Hi 42%\nagain", {}, l, out), render_status::ok);
            ASSERT_FALSE(out.missing().empty());
            EXPECT_EQ(render_text("Hi 42%\nagain", s, l, out), render_status::invalid_settings);
            EXPECT_EQ(out.text(), "");
            EXPECT_TRUE(out.missing().empty());
        }
    }
}

// The output limit: a result of exactly N bytes passes with limit N and is
// too_large with N - 1.
TEST(api_limit, render_rows_counts_six_rows_and_six_newlines) {
    const std::string texts[] = {
        "", "a", "Hello, world", "Hello, world ",
        // Rows past the first reservation, so that the limit is met while they grow.
        repeat("Xo, ab ", 700),
    };
    for (const std::string& t : texts) {
        const settings base{t.size() > 1000 ? 20 : 1, 1};
        const std::string expected = expected_block(t, base);
        const std::uint64_t n = expected.size();
        settings s = base;
        block b;
        s.output_limit = n;
        ASSERT_EQ(render_rows(t, s, b), render_status::ok) << "limit " << n;
        EXPECT_EQ(rows_of(b), expected);
        for (const std::uint64_t limit : {n - 1, n / 2 + 1, std::uint64_t{1}}) {
            s.output_limit = limit;
            EXPECT_EQ(render_rows(t, s, b), render_status::too_large) << "limit " << limit << " of " << n;
            EXPECT_TRUE(all_rows_empty(b));
            EXPECT_TRUE(b.missing().empty());
        }
        // The block is still good for a render without a limit.
        ASSERT_EQ(render_rows(t, base, b), render_status::ok);
        EXPECT_EQ(rows_of(b), expected);
    }
}

TEST(api_limit, render_text_counts_the_whole_text_across_blocks) {
    const std::string t = "ab cd\nHello, world\nthe 3rd line\nend";
    settings wide;
    wide.width = max_setting;
    const struct {
        const char* name;
        layout l;
        settings s;
        std::string expected;
    } cases[] = {
        {"message", layout::message, {}, expected_block(t)},
        {"input", layout::input, {}, expected_input(t)},
        {"width", layout::message, wide,
         expected_block("ab cd") + expected_block("Hello, world") + expected_block("the 3rd line") +
             expected_block("end")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t n = c.expected.size();
        settings s = c.s;
        lettering out;
        s.output_limit = n;
        ASSERT_EQ(render_text(t, s, c.l, out), render_status::ok);
        EXPECT_EQ(out.text(), c.expected);
        // N - 1 fails on the last block; 6 leaves room for one block of empty
        // rows only.
        for (const std::uint64_t limit : {n - 1, n / 2, std::uint64_t{6}, std::uint64_t{5}}) {
            s.output_limit = limit;
            EXPECT_EQ(render_text(t, s, c.l, out), render_status::too_large) << "limit " << limit << " of " << n;
            EXPECT_EQ(out.text(), "");
            EXPECT_TRUE(out.missing().empty());
        }
        ASSERT_EQ(render_text(t, c.s, c.l, out), render_status::ok);
        EXPECT_EQ(out.text(), c.expected);
        EXPECT_EQ(out.missing(), U"3");
    }
}

// Characters without a glyph, in the program's repertoire.
TEST(api_missing, each_character_once_in_the_order_of_first_appearance) {
    const struct {
        std::string_view text;
        std::u32string_view missing;
    } cases[] = {
        {"Hello, world", U""},
        {"a1b%2c%1 d9", U"1%29"},
        {"100% & more @ 5", U"10%&@5"},
        // Controls are not listed, whether or not they have the top bit set.
        {std::string_view("a\tb\x01\x7f\n\r\0c", 9), U""},
        {"\x89 \xff", U""},
        // A byte with the top bit set is read as its low seven bits.
        {"\xb5\xa6x5", U"5&"},
    };
    for (const auto& c : cases) {
        block b;
        ASSERT_EQ(render_rows(c.text, {}, b), render_status::ok);
        EXPECT_EQ(b.missing(), c.missing) << '"' << c.text << '"';
        lettering l;
        ASSERT_EQ(render_text(c.text, {}, layout::message, l), render_status::ok);
        EXPECT_EQ(l.missing(), c.missing) << '"' << c.text << '"';
    }
}

TEST(api_missing, a_lettering_lists_each_character_once_across_its_blocks_and_a_rerender_starts_afresh) {
    lettering l;
    ASSERT_EQ(render_text("a1\nb2 1\n+\n2", {}, layout::input, l), render_status::ok);
    EXPECT_EQ(l.missing(), U"12+");
    ASSERT_EQ(render_text("2 then 1", {}, layout::input, l), render_status::ok);
    EXPECT_EQ(l.missing(), U"21");
    ASSERT_EQ(render_text("none", {}, layout::input, l), render_status::ok);
    EXPECT_EQ(l.missing(), U"");

    block b;
    ASSERT_EQ(render_rows("7 8 7", {}, b), render_status::ok);
    EXPECT_EQ(b.missing(), U"78");
    ASSERT_EQ(render_rows("8 7", {}, b), render_status::ok);
    EXPECT_EQ(b.missing(), U"87");
}

// Moves: the source is left empty and renders again, the target keeps what
// the source held, and the two never share memory afterwards.
TEST(api_moves, a_moved_from_block_is_empty_and_reusable) {
    block a;
    ASSERT_EQ(render_rows("Hello 1", {}, a), render_status::ok);
    block b = std::move(a);
    EXPECT_TRUE(all_rows_empty(a));  // documented as empty
    EXPECT_TRUE(a.missing().empty());
    EXPECT_EQ(a.row(3), "");
    EXPECT_EQ(rows_of(b), expected_block("Hello 1"));
    EXPECT_EQ(b.missing(), U"1");

    ASSERT_EQ(render_rows("ab 2", {}, a), render_status::ok);
    EXPECT_EQ(rows_of(a), expected_block("ab 2"));
    EXPECT_EQ(a.missing(), U"2");
    EXPECT_EQ(rows_of(b), expected_block("Hello 1"));
    EXPECT_EQ(b.missing(), U"1");
    // The target's list still knows what it holds: nothing listed twice.
    ASSERT_EQ(render_rows("1 1 3", {}, b), render_status::ok);
    EXPECT_EQ(b.missing(), U"13");
}

TEST(api_moves, move_assignment_either_way_between_full_and_empty_blocks) {
    block full;
    block other;
    ASSERT_EQ(render_rows("Hello", {}, full), render_status::ok);
    ASSERT_EQ(render_rows("xyz 9", {}, other), render_status::ok);

    other = std::move(full);  // full into full
    EXPECT_EQ(rows_of(other), expected_block("Hello"));
    EXPECT_TRUE(other.missing().empty());
    EXPECT_TRUE(all_rows_empty(full));

    block empty;
    other = std::move(empty);  // empty into full
    EXPECT_TRUE(all_rows_empty(other));
    EXPECT_TRUE(all_rows_empty(empty));

    ASSERT_EQ(render_rows("Wave", {}, other), render_status::ok);
    empty = std::move(other);  // full into empty
    EXPECT_EQ(rows_of(empty), expected_block("Wave"));

    for (block* b : {&full, &other, &empty}) {
        ASSERT_EQ(render_rows("again", {}, *b), render_status::ok);
        EXPECT_EQ(rows_of(*b), expected_block("again"));
    }
}

TEST(api_moves, a_block_moved_to_itself_keeps_its_rows) {
    block a;
    ASSERT_EQ(render_rows("Hello 4", {}, a), render_status::ok);
    block& same = a;
    a = std::move(same);
    EXPECT_EQ(rows_of(a), expected_block("Hello 4"));
    EXPECT_EQ(a.missing(), U"4");
    ASSERT_EQ(render_rows("ab", {}, a), render_status::ok);
    EXPECT_EQ(rows_of(a), expected_block("ab"));
}

TEST(api_moves, swapped_blocks_and_blocks_in_a_growing_vector_keep_their_rows) {
    block a;
    block b;
    ASSERT_EQ(render_rows("left", {}, a), render_status::ok);
    ASSERT_EQ(render_rows("right", {}, b), render_status::ok);
    std::swap(a, b);
    EXPECT_EQ(rows_of(a), expected_block("right"));
    EXPECT_EQ(rows_of(b), expected_block("left"));

    const std::string words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    std::vector<block> blocks;
    for (const std::string& w : words) {
        blocks.emplace_back();
        ASSERT_EQ(render_rows(w, {}, blocks.back()), render_status::ok);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(rows_of(blocks[i]), expected_block(words[i]));
}

TEST(api_moves, a_moved_from_lettering_is_empty_and_reusable) {
    const std::string t = "ab 1\ncd 2";
    lettering a;
    ASSERT_EQ(render_text(t, {}, layout::input, a), render_status::ok);
    lettering b = std::move(a);
    EXPECT_EQ(a.text(), "");  // documented as empty
    EXPECT_TRUE(a.missing().empty());
    EXPECT_EQ(b.text(), expected_input(t));
    EXPECT_EQ(b.missing(), U"12");

    ASSERT_EQ(render_text("Hello\nworld 3", {}, layout::input, a), render_status::ok);
    EXPECT_EQ(a.text(), expected_input("Hello\nworld 3"));
    EXPECT_EQ(a.missing(), U"3");
    EXPECT_EQ(b.text(), expected_input(t));

    lettering c;
    ASSERT_EQ(render_text("xyz", {}, layout::message, c), render_status::ok);
    c = std::move(b);  // full into full
    EXPECT_EQ(c.text(), expected_input(t));
    EXPECT_EQ(b.text(), "");
    lettering empty;
    c = std::move(empty);  // empty into full
    EXPECT_EQ(c.text(), "");
    EXPECT_TRUE(c.missing().empty());
    empty = std::move(a);  // full into empty
    EXPECT_EQ(empty.text(), expected_input("Hello\nworld 3"));

    lettering& same = empty;
    empty = std::move(same);
    EXPECT_EQ(empty.text(), expected_input("Hello\nworld 3"));
    EXPECT_EQ(empty.missing(), U"3");

    for (lettering* l : {&a, &b, &c, &empty}) {
        ASSERT_EQ(render_text(t, {}, layout::message, *l), render_status::ok);
        EXPECT_EQ(l->text(), expected_block(t));
        EXPECT_EQ(l->missing(), U"12");
    }
}

// A text that is a view of the rows it is rendered into.
TEST(api_aliasing, rendering_a_row_of_the_block_into_the_same_block) {
    const std::string fixtures[] = {
        "XoXoX. vv ov, Hello",
        // Rows longer than the reservation the first render made, so that the
        // second must grow them.
        repeat("XoX. oX, ", 200),
    };
    for (const std::string& fixture : fixtures) {
        block b;
        ASSERT_EQ(render_rows(fixture, {}, b), render_status::ok);
        ASSERT_EQ(rows_of(b), expected_block(fixture));
        const reference::rows6 source = reference::render_rows(fixture, {}).rows;
        bool drew_something = false;
        for (int r = 0; r < row_count; ++r) {
            ASSERT_EQ(render_rows(fixture, {}, b), render_status::ok);
            const std::string expected = expected_block(source[r]);
            drew_something = drew_something || expected.size() > 6;
            ASSERT_EQ(render_rows(b.row(r), {}, b), render_status::ok) << "row " << r;
            EXPECT_EQ(rows_of(b), expected) << "row " << r;
        }
        EXPECT_TRUE(drew_something) << "the fixture's rows hold no glyph";

        // Part of a row, from its middle.
        ASSERT_EQ(render_rows(fixture, {}, b), render_status::ok);
        const std::string part = source[2].substr(2, source[2].size() / 2);
        ASSERT_EQ(render_rows(b.row(2).substr(2, part.size()), {}, b), render_status::ok);
        EXPECT_EQ(rows_of(b), expected_block(part));
        // Reusable afterwards.
        ASSERT_EQ(render_rows("ab", {}, b), render_status::ok);
        EXPECT_EQ(rows_of(b), expected_block("ab"));
    }
}

TEST(api_aliasing, rendering_a_letterings_text_into_the_same_lettering) {
    const std::string t = "XoXoX. vv ov, Hello\nXoX. ab cd";
    lettering l;
    ASSERT_EQ(render_text(t, {}, layout::input, l), render_status::ok);
    const std::string first = expected_input(t);
    ASSERT_EQ(l.text(), first);

    // Every row of every block becomes a chunk of its own.
    ASSERT_EQ(render_text(l.text(), {}, layout::input, l), render_status::ok);
    EXPECT_EQ(l.text(), expected_input(first));
    ASSERT_EQ(render_text(t, {}, layout::input, l), render_status::ok);
    ASSERT_EQ(render_text(l.text().substr(10, 40), {}, layout::message, l), render_status::ok);
    EXPECT_EQ(l.text(), expected_block(first.substr(10, 40)));
    ASSERT_EQ(render_text("ab", {}, layout::message, l), render_status::ok);
    EXPECT_EQ(l.text(), expected_block("ab"));
}

}  // namespace
}  // namespace longhand
