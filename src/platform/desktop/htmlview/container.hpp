// litehtml's document container on cairo: fonts, text, backgrounds,
// borders, pictures, clips and links for one page. Pictures are looked up
// in a table filled before layout; nothing here touches the network.
#pragma once

#include <litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/htmlview/fonts.hpp"
#include "platform/desktop/htmlview/image.hpp"

namespace htmlview {

class Container : public litehtml::document_container {
public:
    // Gives a style sheet's text, or nothing; called while the page is parsed.
    using StyleSource = std::function<std::optional<std::string>(const std::string& url)>;

    Container(PackFonts fonts, int width, int height, std::string base_url, StyleSource styles);
    virtual ~Container() = default;

    // Every picture the page asked for, as absolute addresses, in order.
    const std::vector<std::string>& wanted() const { return wanted_; }
    void add_image(const std::string& url, Surface s) { images_[url] = std::move(s); }
    // `ref` resolved against the page's base address.
    std::optional<std::string> absolute(const std::string& ref, const char* baseurl = nullptr) const;
    const std::string& base_url() const { return base_; }
    // A font the page brings, under its family name.
    bool add_font(const std::string& family, std::string bytes) { return fonts_.add(family, std::move(bytes)); }
    // Style sheets are read while the page is parsed, and not after.
    void close_styles() { styles_ = nullptr; }

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    // Links are found by point (Page::link_at), not through clicks.
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    Surface image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const;
    void apply_clips(cairo_t* cr) const;

    FontBook fonts_;
    int width_, height_;
    std::string page_url_, base_;
    StyleSource styles_;
    std::vector<std::string> wanted_;
    std::set<std::string> wanted_set_;
    std::map<std::string, Surface> images_;
    std::vector<std::pair<litehtml::position, litehtml::border_radiuses>> clips_;
};

}  // namespace htmlview
