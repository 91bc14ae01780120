/*
 * Measures a page's parsed tree and refuses it when it is too deep or has too many pieces. The
 * tree is walked with an explicit stack carrying each node's depth, and check_markup compares the
 * totals with the limits.
 */
#include "platform/desktop/htmlview/markup_check.hpp"

#include <gumbo.h>

#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace htmlview {

namespace {

// Counts runs of non-space characters, so "  two words " gives 2 and a null or blank text 0.
int words(const char* text) {
    int n = 0;
    bool in_word = false;
    for (const char* p = text; p && *p; ++p) {
        bool space = std::isspace(static_cast<unsigned char>(*p));
        if (!space && !in_word) ++n;
        in_word = !space;
    }
    return n;
}

}  // namespace

MarkupSize measure_markup(const std::string& html) {
    MarkupSize m;
    // The same call the layout makes, on the same bytes.
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, html.c_str(), std::strlen(html.c_str()));
    if (!out) return m;
    // Iterative: the tree is outside input and may be deep.
    std::vector<std::pair<const GumboNode*, int>> stack{{out->root, 1}};
    while (!stack.empty()) {
        // Copied out before the pop, since the pop and the pushes below would leave a reference
        // dangling.
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            ++m.pieces;
            // The root element counts as depth 1; text adds pieces but no depth.
            if (depth > m.depth) m.depth = depth;
            const GumboVector& kids = node->v.element.children;
            for (unsigned i = 0; i < kids.length; ++i)
                stack.emplace_back(static_cast<const GumboNode*>(kids.data[i]), depth + 1);
        } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA ||
                   node->type == GUMBO_NODE_WHITESPACE) {
            m.pieces += words(node->v.text.text);
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, out);
    return m;
}

base::Result<void> check_markup(const std::string& html, const Limits& limits) {
    MarkupSize m = measure_markup(html);
    // A page exactly at a limit passes: with the default 256, depth 257 is the first refused.
    if (m.depth > limits.max_depth)
        return base::fail("nested " + std::to_string(m.depth) + " deep, more than " +
                              std::to_string(limits.max_depth));
    if (m.pieces > limits.max_pieces)
        return base::fail(std::to_string(m.pieces) + " elements and words, more than " +
                              std::to_string(limits.max_pieces));
    return base::done();
}

}  // namespace htmlview
