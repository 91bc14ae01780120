// How deep and how large a page is, judged before it is parsed: enough to
// refuse a hostile page, never so strict that an ordinary one is refused.
#include <gtest/gtest.h>

#include "platform/desktop/htmlview/markup_check.hpp"

namespace {

using htmlview::measure_markup;

TEST(Markup, DepthAndSizeAsTheTagsSayThem) {
    struct Case {
        const char* name;
        std::string html;
        int depth, pieces;
    };
    const Case cases[] = {
        {"nested and closed", "<div><div><span>a b</span></div></div>", 3, 5},
        {"siblings do not deepen", "<div></div><div></div><div></div>", 1, 3},
        {"void and self-closed elements", "<div><img src=x><br><hr/><x-icon/></div>", 1, 5},
        {"paragraphs and items close themselves", "<ul><li>a<li>b<li>c</ul><p>x<p>y<p>z", 1, 13},
        {"comments and doctype hold nothing", "<!DOCTYPE html><!-- <div><div> --><div>a</div>", 1, 2},
        {"script and style text is not markup", "<script>if (a<b) '<div><div>'</script><STYLE>p{}</style>", 0, 2},
        {"an unclosed script swallows the rest", "<div><script><div><div>", 1, 2},
        {"a lone < is text", "a < b <3 <", 0, 5},
        {"a tag cut off at the end", "<div><div", 2, 2},
        {"stray closing tags", "</div></div><b>x</b>", 1, 2},
        {"binary junk is one long word", std::string("\x00<\xff\xfe<<\x01>>", 9), 0, 1},
    };
    for (const auto& c : cases) {
        auto m = measure_markup(c.html);
        EXPECT_EQ(m.depth, c.depth) << c.name;
        EXPECT_EQ(m.pieces, c.pieces) << c.name;
    }
}

TEST(Markup, TheLimitsRefuseWithAReason) {
    htmlview::Limits limits;
    limits.max_depth = 3, limits.max_pieces = 6;
    EXPECT_TRUE(check_markup("<div><div><div>a</div></div></div>", limits).ok());
    auto deep = check_markup("<b><b><b><b>", limits);
    EXPECT_EQ(deep.error(), "nested 4 deep, more than 3");
    auto big = check_markup("a b c d e f g", limits);
    EXPECT_EQ(big.error(), "7 elements and words, more than 6");
}

}  // namespace
