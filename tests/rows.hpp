// The tests' oracle for what longhand must print: the plain reference renderer
// in tests/reference.hpp, never the code under test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include <longhand/render.hpp>

#include "tests/reference.hpp"

namespace longhand::test {

using rows6 = std::array<std::string, row_count>;

// The library under test, in a fresh block: for tests of the library itself.
inline rows6 library_rows(std::string_view text, const settings& s) {
    block b;
    EXPECT_EQ(render_rows(text, s, b), render_status::ok);
    rows6 rows;
    for (int r = 0; r < row_count; ++r) rows[r] = b.row(r);
    return rows;
}

// The reference's rows. The library is checked against them on the way, so a
// test comparing the result with rows written out by hand pins both.
inline rows6 render(std::string_view text, int spacing = 1, int tail = 1) {
    const settings s{spacing, tail};
    const reference::rendered expected = reference::render_rows(text, s);
    EXPECT_EQ(expected.status, render_status::ok);
    EXPECT_EQ(library_rows(text, s), expected.rows) << "the library and the reference differ";
    return expected.rows;
}

// The rows with their newlines, as the program writes them; reference only.
inline std::string block_of(std::string_view text, const settings& s) { return reference::block_of(text, s); }

inline std::string block_of(std::string_view text, int spacing = 1, int tail = 1) {
    return block_of(text, settings{spacing, tail});
}

}  // namespace longhand::test
