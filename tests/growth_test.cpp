// Rows and letterings grow geometrically, so that rendering a text takes a
// number of allocations logarithmic in its length, and time linear in it.
// Counted, not timed: this binary replaces the array allocation functions
// with counting ones, so it is kept apart from the other tests.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>
#include <string>

#include <longhand/render.hpp>

#include "tests/reference.hpp"
#include "tests/tools/counted_arrays.hpp"

namespace longhand::test {
namespace {

// A text that draws in every row: capitals, ascenders, descenders, marks.
std::string text_of(std::size_t size) {
    const std::string piece = "Jagged fox, quickly jumps by the Big Zebra! ";
    std::string s;
    while (s.size() < size) s += piece;
    s.resize(size);
    return s;
}

template <typename Render>
std::size_t allocations(Render render) {
    counted::allocations = 0;
    counted::counting = true;
    render();
    counted::counting = false;
    return counted::allocations;
}

// From 1 KiB to 4 MiB of text (rows of up to about 30 MB), every quadrupling
// of the length adds at most two doublings per row: 12 allocations for the
// six rows, and the same again for the lettering that gathers them. Growth by
// a fixed amount would add more allocations at every step than the one before.
TEST(growth, allocations_stay_logarithmic_in_the_length_of_a_message) {
    std::size_t before = 0;
    for (std::size_t size = 1024; size <= (std::size_t{4} << 20); size *= 4) {
        const std::string text = text_of(size);
        block b;
        // Checked here, not in the lambda: a failed size stops the test.
        render_status status{};
        const std::size_t rows = allocations([&] { status = render_rows(text, settings{}, b); });
        ASSERT_EQ(status, render_status::ok) << size;
        if (size <= 4096) {
            const reference::rendered want = reference::render_rows(text, settings{});
            for (int r = 0; r < row_count; ++r) ASSERT_EQ(b.row(r), want.rows[r]) << size;
        }
        if (before != 0) {
            // Stop at the first size that fails: the next would take far longer.
            ASSERT_LE(rows, before + 2 * row_count) << "a text of " << size << " bytes";
        }
        before = rows;
    }
}

TEST(growth, a_lettering_grows_by_doubling_too) {
    std::size_t before = 0;
    for (std::size_t size = 1024; size <= (std::size_t{4} << 20); size *= 4) {
        const std::string text = text_of(size);
        lettering l;
        render_status status{};
        const std::size_t all = allocations([&] { status = render_text(text, settings{}, layout::message, l); });
        ASSERT_EQ(status, render_status::ok) << size;
        ASSERT_EQ(l.text().size(), reference::block_of(text, settings{}).size()) << size;
        // Six rows and the lettering's buffer, each doubling.
        if (before != 0) {
            ASSERT_LE(all, before + 2 * (row_count + 1)) << "a text of " << size << " bytes";
        }
        before = all;
    }
}

// One output budget per render: whatever the width, the spacing and the
// tail, the memory a render holds at its peak stays within a small multiple
// of the output limit, and a result past the limit is too_large, never
// out_of_memory (on a 32-bit target too, where the rows could not be held).
TEST(growth, the_output_limit_bounds_the_memory_of_every_render) {
    const std::uint64_t limit = 1 << 20;
    // The fixed part: six rows' first reservations, each of which may double
    // once before the limit stops it; two sets of missing characters (the
    // block's and the lettering's); the lettering's first buffer. Then the
    // rows and the lettering, each at most twice what the limit lets them
    // hold, and a copy while one grows.
    const std::size_t fixed = 6 * (2 * 64 * 1024 + 64) + 2 * (0x110000 / 8 + 64 * sizeof(char32_t)) + 16384;
    const std::vector<std::int32_t> big{0, 1, 2, 1000, 1 << 20, 100000000, max_setting};
    for (const std::int32_t width : {1, 2, 26, 1000, 1 << 20, max_setting}) {
        for (const std::int32_t spacing : big) {
            for (const std::int32_t tail : big) {
                for (const repertoire r : {repertoire::program, repertoire::full}) {
                    for (const layout l : {layout::message, layout::input}) {
                        settings s{spacing, tail, r};
                        s.width = width;
                        s.output_limit = limit;
                        lettering out;
                        counted::peak_bytes = counted::live_bytes;
                        const std::size_t base = counted::live_bytes;
                        const render_status status = render_text("ab cd\tef-gh\nij\u2028kl", s, l, out);
                        const std::size_t peak = counted::peak_bytes - base;
                        EXPECT_TRUE(status == render_status::ok || status == render_status::too_large ||
                                    status == render_status::too_narrow)
                            << static_cast<int>(status) << " at width " << width << " -i " << spacing << " -t " << tail;
                        EXPECT_LE(peak, 6 * limit + fixed)
                            << "width " << width << " -i " << spacing << " -t " << tail;
                        if (status == render_status::ok) {
                            EXPECT_LE(out.text().size(), limit);
                        }
                    }
                }
            }
        }
    }
}

// A reused block stops allocating: the memory of the longest text is kept.
TEST(growth, a_reused_block_allocates_nothing_for_shorter_texts) {
    block b;
    ASSERT_EQ(render_rows(text_of(100000), settings{}, b), render_status::ok);
    const std::size_t n = allocations([&] {
        for (std::size_t size = 1; size < 100000; size = size * 3 + 1) {
            ASSERT_EQ(render_rows(text_of(size), settings{}, b), render_status::ok);
        }
    });
    EXPECT_EQ(n, 0u);
}

}  // namespace
}  // namespace longhand::test
