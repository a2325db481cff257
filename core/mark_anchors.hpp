// Mark anchors: where the diacritics go on each glyph of the full repertoire,
// worked out from its picture when the library is built. Private to the
// library.
#pragma once

#include <array>
#include <cstdint>

#include "core/font.hpp"

namespace longhand {

// The anchors as stored: every field fits in four bits, so that a glyph's
// takes five bytes rather than eight.
struct stored_anchor {
    std::int8_t above_row : 4;
    std::uint8_t above_col : 4;  // up to 8, where a mark cannot go
    std::int8_t below_row : 4;
    std::int8_t below_col : 4;
    std::int8_t hook_col : 4;
    std::int8_t horn_row : 4;
    std::int8_t horn_col : 4;
    bool stacks : 1;
    bool capital : 1;
    std::uint8_t caron_col : 4;
};

// full_table's anchors, index for index.
extern const std::array<stored_anchor, full_glyph_count> mark_anchors;

}  // namespace longhand
