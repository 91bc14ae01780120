// How deep and how large a page is, judged on the tree the layout will
// build: enough to refuse a hostile page, never so strict that an ordinary
// one is refused.
#include <gtest/gtest.h>

#include "platform/desktop/htmlview/markup_check.hpp"

namespace {

using htmlview::measure_markup;

// Counted on the parser's own tree: html and body are two levels and,
// with head, three elements of every page.
TEST(Markup, DepthAndSizeAsTheParserBuildsThem) {
    struct Case {
        const char* name;
        std::string html;
        int depth, pieces;
    };
    const Case cases[] = {
        {"nested and closed", "<div><div><span>a b</span></div></div>", 5, 8},
        {"siblings do not deepen", "<div></div><div></div><div></div>", 3, 6},
        {"void elements hold nothing", "<div><img src=x><br><hr/><x-icon/></div>", 4, 8},
        {"paragraphs and items close themselves", "<ul><li>a<li>b<li>c</ul><p>x<p>y<p>z", 4, 16},
        {"comments and doctype hold nothing", "<!DOCTYPE html><!-- <div><div> --><div>a</div>", 3, 5},
        {"script and style text is not markup", "<script>if (a<b) '<div><div>'</script><STYLE>p{}</style>", 3, 9},
        {"an unclosed script swallows the rest", "<div><script><div><div>", 4, 6},
        {"a lone < is text", "a < b <3 <", 2, 8},
        {"a tag cut off at the end", "<div><div", 3, 4},
        {"stray closing tags", "</div></div><b>x</b>", 3, 5},
        {"binary junk", std::string("\x00<\xff\xfe<<\x01>>", 9), 2, 3},
        // Markup that a scan of the text reads otherwise than the parser.
        {"a comment ended with --!>", "<!-- x --!><div><div><div>", 5, 6},
        {"style inside svg", "<svg><style><div><div></style></svg>", 4, 7},
        {"self-closed elements that are not void", "<div/><div/><div/>", 5, 6},
        {"stray end tags of another element", "<b><b><b></i></i></i>x", 5, 7},
    };
    for (const auto& c : cases) {
        auto m = measure_markup(c.html);
        EXPECT_EQ(m.depth, c.depth) << c.name;
        EXPECT_EQ(m.pieces, c.pieces) << c.name;
    }
}

TEST(Markup, TheLimitsRefuseWithAReason) {
    htmlview::Limits limits;
    limits.max_depth = 5, limits.max_pieces = 9;
    EXPECT_TRUE(check_markup("<div><div><div>a</div></div></div>", limits).ok());
    auto deep = check_markup("<b><b><b><b>", limits);
    EXPECT_EQ(deep.error(), "nested 6 deep, more than 5");
    auto big = check_markup("a b c d e f g", limits);
    EXPECT_EQ(big.error(), "10 elements and words, more than 9");
}

}  // namespace
