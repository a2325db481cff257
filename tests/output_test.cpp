// Comment styles and the SVG writer: the bytes the page made before they
// moved into the library, written out by hand.
#include <gtest/gtest.h>

#include <string>

#include <longhand/output.hpp>

namespace {

// The size is asked for first and the buffer made exactly that long, so the two library calls have
// to agree: a size too large leaves '\0' bytes at the end and the comparison fails.
std::string commented(std::string_view text, longhand::comment_style style) {
    std::string out(longhand::commented_size(text, style), '\0');
    longhand::write_commented(text, style, out.data());
    return out;
}

// Works like commented. The default picture carries the colours the two-row test below expects,
// #1f1d1a on #fdfcf8.
std::string svg(std::string_view text, const longhand::picture& p = {}) {
    std::string out(static_cast<std::size_t>(longhand::svg_size(text, p)), '\0');
    longhand::write_svg(text, p, out.data());
    return out;
}

TEST(comment, every_style_wraps_and_trims) {
    using longhand::comment_style;
    // A blank row, a row of spaces, a row with inner and trailing spaces.
    const std::string_view rows = "\n   \n a  b  \n";
    // Leading spaces are part of the drawing and stay; trailing ones go, and a blank row loses the
    // space after its marker too. With hash, " a  b  " becomes "#  a  b" and "   " becomes "#".
    // The style none copies the text unchanged; markup trims but puts nothing before a row.
    const struct {
        comment_style style;
        std::string_view want;
    } cases[] = {
        {comment_style::none, "\n   \n a  b  \n"},
        {comment_style::hash, "#\n#\n#  a  b\n"},
        {comment_style::slash, "//\n//\n//  a  b\n"},
        {comment_style::dash, "--\n--\n--  a  b\n"},
        {comment_style::semicolon, ";\n;\n;  a  b\n"},
        {comment_style::block, "/*\n *\n *\n *  a  b\n */\n"},
        {comment_style::markup, "<!--\n\n\n a  b\n-->\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commented(rows, c.style), c.want) << static_cast<int>(c.style);
        // An empty text stays empty: no lone opening and closing lines.
        EXPECT_EQ(commented("", c.style), "") << static_cast<int>(c.style);
    }
    // A last row without a newline is still a row.
    EXPECT_EQ(commented("x \ny", comment_style::hash), "# x\n# y\n");
}

// The row goes in without its newline and comes out with one: the prefix " * ", the trimmed " _/"
// and the newline make 7 bytes.
TEST(comment, rows_one_at_a_time_match_the_whole) {
    const std::string_view row = " _/ ";
    const auto style = longhand::comment_style::block;
    std::string out(longhand::comment_row_size(row, style), '\0');
    longhand::write_comment_row(row, style, out.data());
    EXPECT_EQ(out, " *  _/\n");
    EXPECT_EQ(std::string(longhand::comment_open(style)) + out + std::string(longhand::comment_close(style)),
              commented(" _/ \n", style));
}

TEST(comment, names) {
    using longhand::comment_style;
    const struct {
        std::string_view name;
        comment_style want;
    } cases[] = {
        {"#", comment_style::hash},        {"hash", comment_style::hash},       {"//", comment_style::slash},
        {"slash", comment_style::slash},   {"--", comment_style::dash},         {"dash", comment_style::dash},
        {";", comment_style::semicolon},   {"/*", comment_style::block},        {"block", comment_style::block},
        {"<!--", comment_style::markup},   {"markup", comment_style::markup},   {"none", comment_style::none},
    };
    for (const auto& c : cases) {
        // Starts as a style other than the wanted one, so a lookup that returns true without
        // storing anything is caught.
        comment_style got = comment_style::none;
        if (c.want == comment_style::none) got = comment_style::hash;
        EXPECT_TRUE(longhand::find_comment_style(c.name, got)) << c.name;
        EXPECT_EQ(got, c.want) << c.name;
    }
    // Names match whole and in exact case: no trimming, no closing markers, no half of a
    // two-character symbol. A failed lookup must also leave got as it was.
    for (const std::string_view bad : {"", " #", "#!", "*/", "-->", "HASH", "/", "-"}) {
        comment_style got = comment_style::dash;
        EXPECT_FALSE(longhand::find_comment_style(bad, got)) << bad;
        EXPECT_EQ(got, comment_style::dash) << bad;
    }
}

TEST(comment, hazards) {
    using longhand::comment_hazard;
    using longhand::comment_style;
    const struct {
        std::string_view row;
        comment_style style;
        comment_hazard want;
    } cases[] = {
        {" */ ", comment_style::block, comment_hazard::ends_comment},
        {" * / ", comment_style::block, comment_hazard::none},
        {"*/", comment_style::slash, comment_hazard::none},
        {"a -->", comment_style::markup, comment_hazard::ends_comment},
        {"--!>", comment_style::markup, comment_hazard::ends_comment},
        {"-- >", comment_style::markup, comment_hazard::none},
        {"-->", comment_style::block, comment_hazard::none},
        {" \\  ", comment_style::slash, comment_hazard::continues_line},  // trailing spaces are trimmed
        {"\\ x", comment_style::slash, comment_hazard::none},
        {" \\", comment_style::hash, comment_hazard::none},
        {" \\", comment_style::none, comment_hazard::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(longhand::find_comment_hazard(c.row, c.style), c.want) << c.row;
    }
    EXPECT_TRUE(longhand::comment_hazard_message(comment_hazard::none, comment_style::block).empty());
    EXPECT_NE(longhand::comment_hazard_message(comment_hazard::ends_comment, comment_style::block).find("*/"),
              std::string_view::npos);
    EXPECT_NE(longhand::comment_hazard_message(comment_hazard::ends_comment, comment_style::markup).find("-->"),
              std::string_view::npos);
}

// The first row has 4 characters before escaping, so textLength is 40 at 10 a column, and 10 on
// each side makes the width 60. Two rows of 18 plus 20 make the height 56. The empty row keeps its
// place but has no textLength.
TEST(svg, two_rows_with_an_empty_one_and_markup_escaped) {
    const std::string want =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"56\" viewBox=\"0 0 60 56\">\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#fdfcf8\"/>\n"
        "<g fill=\"#1f1d1a\" font-family='\"DejaVu Sans Mono\", ui-monospace, monospace' font-size=\"16\">\n"
        "<text x=\"10\" y=\"24\" xml:space=\"preserve\" textLength=\"40\" lengthAdjust=\"spacingAndGlyphs\">"
        "&lt;&amp;&gt; </text>\n"
        "<text x=\"10\" y=\"42\" xml:space=\"preserve\"></text>\n"
        "</g>\n</svg>\n";
    EXPECT_EQ(svg("<&> \n\n"), want);
}

// With no rows just the margins remain, 20 by 20. An empty background leaves out the rect element.
TEST(svg, no_background_and_no_rows) {
    const std::string want =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">\n"
        "<g fill=\"red\" font-family='\"DejaVu Sans Mono\", ui-monospace, monospace' font-size=\"16\">\n"
        "</g>\n</svg>\n";
    EXPECT_EQ(svg("", {"red", ""}), want);
    // A last row without a newline is drawn.
    EXPECT_NE(svg("ab", {"red", ""}).find(">ab</text>"), std::string::npos);
}

TEST(svg, colours) {
    for (const std::string_view good : {"#abc", "#ABCD", "#012345", "#0123456f", "red", "RebeccaPurple"}) {
        EXPECT_TRUE(longhand::valid_colour(good)) << good;
    }
    // The colour goes into a quoted attribute, so a quote, a space or brackets must not get
    // through. Hex digit counts of 0, 2, 5 and 7 are refused, and so is a name of 33 letters.
    for (const std::string_view bad : {"", "#", "#ab", "#abcde", "#abcdefg", "#ggg", "red blue", "\"red",
                                       "rgb(1,2,3)", "abcdefghijklmnopqrstuvwxyzabcdefg", "r3d"}) {
        EXPECT_FALSE(longhand::valid_colour(bad)) << bad;
    }
}

}  // namespace
