// Rendering from a static constructor in another file, which may run before
// any of the library's own: the font and its tables must already be in place.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <longhand/render.hpp>

namespace {

struct rendered_early {
    rendered_early() {
        longhand::block b;
        status = longhand::render_rows("Hello", longhand::settings{}, b);
        for (int r = 0; r < longhand::row_count; ++r) rows[r] = b.row(r);
    }
    longhand::render_status status;
    std::array<std::string, longhand::row_count> rows;
};

const rendered_early early;

TEST(static_init, a_text_rendered_before_main_has_its_glyphs) {
    EXPECT_EQ(early.status, longhand::render_status::ok);
    const std::array<std::string, longhand::row_count> hello{
        " _    _     _  _",
        "( /   /    // //",
        " /---/ _  // // __",
        "/   /_(/_(/_(/_(_)",
        "",
        "",
    };
    EXPECT_EQ(early.rows, hello);
}

}  // namespace
