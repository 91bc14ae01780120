// The style every page starts from: how the HTML elements the strip knows
// are shown before the page's own rules. Elements that would run or embed
// something are never shown.
#pragma once

namespace htmlview {

// Gives the layout engine a base style sheet as one CSS string: it sorts elements into block,
// list, table and hidden boxes, then sets margins, fonts and decorations. An element may appear in
// several rules whose declarations add up, so pre is a block from the first, monospace from a
// later one and keeps its spaces through another. Sizes in em follow the element's own font: with
// a 16 pixel parent, h1 is 32 pixels and its 0.67em margin about 21. Everything between the raw
// string's delimiters reaches the CSS parser, so C++ comments cannot go inside.
inline const char* kDefaultStyle = R"(
html, address, blockquote, body, center, dd, div, dl, dt, fieldset, form, frameset,
h1, h2, h3, h4, h5, h6, header, footer, section, article, aside, nav, main, figure,
figcaption, hr, menu, ol, p, pre, ul { display: block; }
head, script, style, title, meta, link, noscript, template, iframe, object, embed,
applet, frame, noframes, input, button, select, textarea, audio, video, canvas { display: none; }
li { display: list-item; }
table { display: table; border-spacing: 2px; }
tr { display: table-row; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
td, th { display: table-cell; padding: 1px; }
th { font-weight: bold; text-align: center; }
caption { display: table-caption; text-align: center; }
body { margin: 8px; }
p, blockquote, dl, ul, ol { margin-top: 1em; margin-bottom: 1em; }
ul, ol { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }
b, strong { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
center { text-align: center; }
hr { border: 1px inset #888; margin: 0.5em auto; }
a:link, a[href] { color: #0000ee; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
br { display: block; }
)";

}  // namespace htmlview
