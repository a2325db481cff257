// Inside the library only: the characters without a glyph, as a block or a
// lettering lists them, each once, in the order they were added.
#pragma once

#include <string_view>

#include <longhand/render.hpp>

namespace longhand::detail {

// Adds c (U+FFFD for a value past U+10FFFF) unless the list holds it; false
// when memory ran out.
bool add_missing(missing_list& list, char32_t c) noexcept;
void clear_missing(missing_list& list) noexcept;
std::u32string_view missing_characters(const missing_list& list) noexcept;

}  // namespace longhand::detail
