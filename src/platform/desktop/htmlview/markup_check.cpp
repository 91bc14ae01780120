#include "platform/desktop/htmlview/markup_check.hpp"

#include <strings.h>

#include <cctype>

namespace htmlview {

namespace {

// Elements that hold nothing, or that the parser closes by itself when
// the next of their kind starts: they add no depth.
bool flat(const std::string& name) {
    for (const char* n : {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                          "source", "track", "wbr", "p", "li", "td", "th", "tr", "option", "dt", "dd"})
        if (strcasecmp(name.c_str(), n) == 0) return true;
    return false;
}

// Elements whose content is raw text up to their end tag.
bool raw_text(const std::string& name) {
    for (const char* n : {"script", "style", "textarea", "title", "xmp", "noscript", "iframe", "noembed"})
        if (strcasecmp(name.c_str(), n) == 0) return true;
    return false;
}

}  // namespace

MarkupSize measure_markup(const std::string& html) {
    MarkupSize m;
    int depth = 0;
    bool in_word = false;
    const std::size_t n = html.size();
    for (std::size_t i = 0; i < n;) {
        char c = html[i];
        char next = i + 1 < n ? html[i + 1] : '\0';
        bool tag = c == '<' && (std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!' || next == '?');
        if (!tag) {  // text, a lone '<' included
            bool space = std::isspace(static_cast<unsigned char>(c));
            if (!space && !in_word) ++m.pieces;
            in_word = !space;
            ++i;
            continue;
        }
        in_word = false;
        if (html.compare(i, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? n : end + 3;
            continue;
        }
        bool closing = next == '/';
        std::size_t name_at = i + (closing ? 2 : 1);
        std::size_t j = name_at;
        while (j < n && std::isalnum(static_cast<unsigned char>(html[j]))) ++j;
        std::string name = html.substr(name_at, j - name_at);
        std::size_t end = html.find('>', j);
        if (end == std::string::npos) end = n;
        if (closing) {
            if (!flat(name) && depth > 0) --depth;
        } else if (!name.empty()) {
            ++m.pieces;
            bool self_closed = end > 0 && end < n && html[end - 1] == '/';
            if (raw_text(name)) {
                // Skip to its end tag, case aside.
                std::size_t k = end;
                for (; k < n; ++k)
                    if (html[k] == '<' && k + 1 < n && html[k + 1] == '/' &&
                        strncasecmp(html.c_str() + k + 2, name.c_str(), name.size()) == 0)
                        break;
                end = k > 0 ? k - 1 : k;
            } else if (!flat(name) && !self_closed) {
                ++depth;
                if (depth > m.depth) m.depth = depth;
            }
        }
        i = end + 1;
    }
    return m;
}

base::Result<void> check_markup(const std::string& html, const Limits& limits) {
    MarkupSize m = measure_markup(html);
    if (m.depth > limits.max_depth)
        return base::fail("nested " + std::to_string(m.depth) + " deep, more than " +
                              std::to_string(limits.max_depth));
    if (m.pieces > limits.max_pieces)
        return base::fail(std::to_string(m.pieces) + " elements and words, more than " +
                              std::to_string(limits.max_pieces));
    return base::done();
}

}  // namespace htmlview
