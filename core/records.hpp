// Inside the library only: the records that block and lettering hold, and
// the list of characters without a glyph.
#pragma once

#include <longhand/render.hpp>

namespace longhand::detail {

inline block_state& state(block& b) noexcept { return b.state_; }
inline const block_state& state(const block& b) noexcept { return b.state_; }
inline lettering_state& state(lettering& l) noexcept { return l.state_; }
inline const lettering_state& state(const lettering& l) noexcept { return l.state_; }

// Adds c (U+FFFD for a value past U+10FFFF) unless the list holds it; false
// when memory ran out.
bool add_missing(missing_list& list, char32_t c) noexcept;
void clear_missing(missing_list& list) noexcept;

}  // namespace longhand::detail
