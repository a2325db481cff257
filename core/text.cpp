// The full repertoire: UTF-8 text in, glyphs out.
#include "core/line.hpp"

namespace longhand::engine {

bool feed_full(line& st, std::string_view text) noexcept {
    // Until the wider glyph set lands, the full repertoire draws what the
    // program's does.
    return feed_program(st, text);
}

}  // namespace longhand::engine
