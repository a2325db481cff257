// render_text with a width: lines laid out as blocks of at most that many columns.
#include "core/line.hpp"

namespace longhand::engine {

render_status wrap(std::string_view text, const settings& s, lettering& out) noexcept {
    // Not yet laid out by width: one block per line.
    block& rows = block_access::rows(out);
    std::size_t at = 0;
    do {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const render_status status = draw(text.substr(at, end - at), s, rows, block_access::size(out));
        if (status != render_status::ok) return status;
        if (!append_block(out, rows)) return render_status::out_of_memory;
        at = end + 1;
    } while (at < text.size());
    return render_status::ok;
}

}  // namespace longhand::engine
