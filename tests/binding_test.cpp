// The layer every binding shares: which values the settings take, the words
// of each refusal and failure, the memory kept, the missing-characters query.
#include "core/binding.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace longhand::binding {
namespace {

using namespace std::string_view_literals;

// A message writer's whole message, checked to be cut, not overrun, in a
// buffer one byte short.
template <typename Write>
std::string written(Write&& write) {
    // With no buffer and size 0 the writer only reports the length. The later calls must return
    // that same length, however little room they get.
    const std::size_t n = write(nullptr, 0);
    std::string whole(n, '\0');
    // The size passed is exactly n, so a writer that kept back a byte for a terminator would lose
    // the last character here.
    EXPECT_EQ(write(whole.data(), whole.size()), n);
    // An empty message, such as the one for status ok, has nothing to cut, and n - 1 would wrap
    // round to a huge size.
    if (n > 0) {
        // The string still holds n bytes while the writer is told n - 1, so an overrun lands on
        // the last '#' and shows, instead of leaving the buffer. No message expected in these
        // tests ends in '#'.
        std::string short_by_one(n, '#');
        // A cut message still returns the whole length, which is how a caller can tell that it was
        // cut.
        EXPECT_EQ(write(short_by_one.data(), n - 1), n);
        EXPECT_EQ(short_by_one.substr(0, n - 1), whole.substr(0, n - 1));
        EXPECT_EQ(short_by_one.back(), '#');
    }
    return whole;
}

// The value goes in as text, not as a number, so a refusal can quote what no integer type here
// holds, such as -1180591620717411303424, which is -2^70.
std::string refused(setting k, std::string_view value, const dialect& d) {
    return written([&](char* out, std::size_t size) { return refusal(k, value, d, out, size); });
}

TEST(binding, refusals_name_the_setting_its_range_and_the_value_as_written) {
    struct row {
        setting k;
        std::string_view value;
        const dialect* d;
        std::string_view message;
    };
    // The dialect decides the spelling of the name, the quotes, the words "an integer" and the top
    // of output_limit: 2^64 - 1 for python, 2^53 - 1 for javascript.
    const row rows[] = {
        {setting::letter_spacing, "-1", &python, "letter_spacing must be from 0 to 2147483647, not -1"},
        {setting::tail_length, "-1180591620717411303424", &python,
         "tail_length must be from 0 to 2147483647, not -1180591620717411303424"},
        {setting::width, "2147483648", &python, "width must be from 0 to 2147483647, not 2147483648"},
        {setting::output_limit, "0", &python, "output_limit must be from 1 to 18446744073709551615, not 0"},
        {setting::letter_spacing, "1.5", &javascript, "letterSpacing must be an integer from 0 to 2147483647, not 1.5"},
        {setting::tail_length, "null", &javascript, "tailLength must be an integer from 0 to 2147483647, not null"},
        {setting::output_limit, "-0", &javascript, "outputLimit must be an integer from 1 to 9007199254740991, not -0"},
        {setting::repertoire, "'Full'", &python, "repertoire must be 'full' or 'program', not 'Full'"},
        {setting::repertoire, "null", &javascript, "repertoire must be \"full\" or \"program\", not null"},
    };
    for (const row& r : rows) EXPECT_EQ(refused(r.k, r.value, *r.d), r.message);
}

TEST(binding, the_settings_take_whole_numbers_in_range_that_the_language_holds_exactly) {
    struct row {
        setting k;
        // Sign and magnitude are held apart, so -0 can be told from 0 and the whole unsigned
        // 64-bit range fits. The third member, set in the two width rows, gets even a magnitude of
        // 0 refused.
        whole value;
        const dialect* d;
        bool taken;
    };
    // The largest signed 32-bit value, held in 64 bits so that most + 1 is 2147483648 and does not
    // overflow.
    constexpr std::uint64_t most = 2147483647;
    // For javascript 9007199254740991 is taken and 9007199254740992 is not: from 2^53 on, a double
    // no longer tells every integer from its neighbour. As output_limit starts at 1, -0 is refused
    // there although letter_spacing takes it.
    const row rows[] = {
        {setting::letter_spacing, {false, 0}, &python, true},
        {setting::letter_spacing, {true, 0}, &python, true},  // -0 is 0
        {setting::letter_spacing, {true, 1}, &python, false},
        {setting::tail_length, {false, most}, &python, true},
        {setting::tail_length, {false, most + 1}, &python, false},
        {setting::width, {false, 0, true}, &python, false},
        {setting::width, {true, 0, true}, &python, false},
        {setting::output_limit, {false, 0}, &python, false},
        {setting::output_limit, {true, 0}, &javascript, false},
        {setting::output_limit, {false, 1}, &javascript, true},
        {setting::output_limit, {false, UINT64_MAX}, &python, true},
        {setting::output_limit, {false, 9007199254740991}, &javascript, true},
        {setting::output_limit, {false, 9007199254740992}, &javascript, false},
        {setting::repertoire, {false, 0}, &python, false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(accepts(r.k, r.value, *r.d), r.taken)
            << name_of(r.k, *r.d) << " " << (r.value.negative ? "-" : "") << r.value.magnitude;
    }
    // Each field gets a different number, so a value stored in the wrong field shows. UINT64_MAX
    // would also show a limit narrowed on its way.
    settings s;
    store(setting::letter_spacing, 3, s);
    store(setting::tail_length, 4, s);
    store(setting::width, 5, s);
    store(setting::output_limit, UINT64_MAX, s);
    EXPECT_EQ(s.letter_spacing, 3);
    EXPECT_EQ(s.tail_length, 4);
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.output_limit, UINT64_MAX);
}

TEST(binding, the_repertoires_by_name) {
    // Starting from program makes the first lookup change the value, so a find that returns true
    // without writing fails.
    repertoire r = repertoire::program;
    EXPECT_TRUE(find_repertoire("full", r));
    EXPECT_EQ(r, repertoire::full);
    EXPECT_TRUE(find_repertoire("program", r));
    EXPECT_EQ(r, repertoire::program);
    // Near misses by case, a missing letter, a trailing space, nothing at all and an extra letter.
    // A failed lookup must leave r as the last successful one set it.
    for (const std::string_view name : {"Full"sv, "ful"sv, "full "sv, ""sv, "programs"sv}) {
        EXPECT_FALSE(find_repertoire(name, r)) << name;
        EXPECT_EQ(r, repertoire::program) << name;
    }
}

TEST(binding, every_status_has_one_name_and_one_error) {
    std::set<std::string_view> names;
    std::set<std::string_view> errors;
    // The list is written by hand, so a new status has to be added here and to both counts below.
    for (const render_status st : {render_status::ok, render_status::out_of_memory, render_status::invalid_settings,
                                   render_status::too_large, render_status::too_narrow}) {
        EXPECT_EQ(info(st).status, st);
        names.insert(info(st).name);
        errors.insert(info(st).error);
    }
    // A set drops duplicates, so five entries mean that no two statuses share a name.
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_EQ(info(render_status::too_narrow).name, "too_narrow");
    EXPECT_EQ(info(render_status::too_narrow).error, "WIDTH_TOO_SMALL");
    EXPECT_EQ(info(render_status::too_large).error, "OUTPUT_LIMIT");
}

TEST(binding, each_failure_in_the_words_of_the_core) {
    // Nothing is rendered in this test: the status is handed in directly, and these two settings
    // supply the 5 and the 1 quoted in the messages.
    settings s;
    s.output_limit = 5;
    s.width = 1;
    const auto said = [&](render_status st, std::string_view text, const dialect& d) {
        return written([&](char* out, std::size_t size) { return status_message(st, text, s, d, out, size); });
    };
    EXPECT_EQ(said(render_status::ok, "Hello", python), "");
    EXPECT_EQ(said(render_status::too_large, "Hello", python), "the output would take more than output_limit, 5 bytes");
    EXPECT_EQ(said(render_status::too_large, "Hello", javascript), "the output would take more than outputLimit, 5 bytes");
    EXPECT_EQ(said(render_status::out_of_memory, "", python), "out of memory (the text or the settings are too large)");
    // "H" is 7 columns wide, its tail within them.
    EXPECT_EQ(said(render_status::too_narrow, "Hello", python), "width 1 is too narrow: the narrowest that fits is 7, for \"H\"");
}

TEST(binding, a_lettering_past_the_kept_size_or_from_a_failed_call_is_given_back) {
    lettering out;
    ASSERT_EQ(render_text("Hello", {}, layout::message, out), render_status::ok);
    // Kept to see whether the storage survives: the same address after settling means the small
    // text was neither freed nor moved.
    const char* small = out.text().data();
    settle(out, render_status::ok);
    EXPECT_EQ(out.text().data(), small);
    // The text is still the small one, so only the failed status can be the reason it is given
    // back.
    settle(out, render_status::too_narrow);
    EXPECT_TRUE(out.text().empty());
    // Rows of some 2,000,000 columns.
    settings wide;
    wide.letter_spacing = 2000000;
    ASSERT_EQ(render_text("ab", wide, layout::message, out), render_status::ok);
    // Guards the premise: were kept_bytes raised above this size, the check after settling would
    // no longer test the limit.
    ASSERT_GT(out.text().size(), kept_bytes);
    settle(out, render_status::ok);
    EXPECT_TRUE(out.text().empty());
}

TEST(binding, the_missing_characters_need_only_the_repertoire) {
    lettering out;
    // The letters are not missing, the second 1 is not repeated and the line break is not
    // reported, which leaves 1, % and 2 in the order they first appear.
    ASSERT_EQ(missing_characters("a1%b1\n2", repertoire::program, out), render_status::ok);
    EXPECT_EQ(out.missing(), U"1%2");
    // The four escaped bytes are the UTF-8 form of one character, so they must come back as a
    // single code point. The 1 and % missing above are present in the full repertoire.
    ASSERT_EQ(missing_characters("a1%\xF0\x9F\x9A\x80", repertoire::full, out), render_status::ok);
    EXPECT_EQ(out.missing(), U"\U0001F680");
    // A long line, read in chunks as input mode reads it.
    ASSERT_EQ(missing_characters(std::string(100000, 'W') + "~", repertoire::program, out), render_status::ok);
    // The one missing character is the last of 100001, so a reader that stopped early or dropped
    // its final chunk would report nothing.
    EXPECT_EQ(out.missing(), U"~");
}

}  // namespace
}  // namespace longhand::binding
