// Rendering in the test process, as the oracle for what longhand must print.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include <longhand/render.hpp>

namespace longhand::test {

using rows6 = std::array<std::string, ROW_COUNT>;

inline rows6 render(std::string_view text, int spacing = 1, int tail = 1) {
    block b;
    EXPECT_EQ(render_rows(text, settings{spacing, tail}, b), render_status::OK);
    rows6 rows;
    for (int r = 0; r < ROW_COUNT; ++r) rows[r] = b.row(r);
    return rows;
}

// The rows with their newlines, as the program writes them.
inline std::string block_of(std::string_view text, int spacing = 1, int tail = 1) {
    std::string all;
    for (const auto& row : render(text, spacing, tail)) (all += row) += '\n';
    return all;
}

inline std::string block_of(std::string_view text, const settings& s) {
    return block_of(text, s.letter_spacing, s.tail_length);
}

}  // namespace longhand::test
