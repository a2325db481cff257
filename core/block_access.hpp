// Inside the library only: the parts of a block that the renderer fills and
// the program's row writer reads.
#pragma once

#include <longhand/render.hpp>

namespace longhand {

struct block_access {
    static auto& data(block& b) noexcept { return b.data_; }
    static auto& size(block& b) noexcept { return b.size_; }
    static auto& capacity(block& b) noexcept { return b.capacity_; }
    // After render_rows returned ok, every row has room for at least one more
    // byte past its end, so a newline can be added without growing it.
    static char* row_end(block& b, int r) noexcept { return b.data_[r].get() + b.size_[r]; }
};

}  // namespace longhand
