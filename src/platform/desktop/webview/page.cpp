/*
 * Shows one advert address in an offscreen WebKitGTK view and hands the result to a callback. The
 * constructor builds the engine context, view and window around one State, which the signal
 * handlers and the picture timer receive as their raw pointer. Damage to the window leads through
 * schedule and its timer to take_picture, which sends pixels that differ from the last ones sent.
 * Navigation, redirect, failure and crash signals end in say, which sends a single closing message
 * and sets finished. From then on pictures, taps and navigations are dropped. Pictures and taps
 * also wait for the page to be committed.
 */
#include "platform/desktop/webview/page.hpp"

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace webview {

namespace {

using advert_channel::Message;
using clock = std::chrono::steady_clock;

// 34 ms gives about 29.4 pictures a second; 33 ms would give 30.3 and pass the limit.
constexpr auto kPictureInterval = std::chrono::milliseconds(34);  // at most 30 a second

// A null address is refused. Each rfind with position 0 is a starts-with test, so a scheme name
// further along the address does not count.
bool loadable(const char* uri) {
    if (!uri) return false;
    std::string u = uri;
    return advert_channel::web_address(u) || u.rfind("about:", 0) == 0 || u.rfind("data:", 0) == 0 ||
           u.rfind("blob:", 0) == 0;
}

// Makes engine or page text fit for a message: null becomes empty, the length is cut to max bytes,
// and control characters, line breaks among them, become question marks.
std::string printable(const char* s, std::size_t max = advert_channel::kMaxText) {
    std::string out = s ? s : "";
    if (out.size() > max) out.resize(max);
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed, and
    // UTF-8 letters would be taken for control characters.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

// Lives on the heap behind Page's unique_ptr, so its address stays the same for as long as
// handlers and the timer hold it.
struct Page::State {
    advert_channel::Request request;
    Send send;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    double scale = 1;
    int width = 1, height = 1;  // pixels
    bool committed = false;     // the advert page is in: its pictures count
    bool finished = false;      // a location change or a failure was sent
    // Empty means that no navigation has been asked for yet; on_decide relies on that to recognise
    // the first one.
    std::string first;          // the address of the first navigation, as the engine writes it
    bool main_seen = false;     // its response has come
    // The GLib source id of the waiting picture timer, 0 when none waits.
    guint capture = 0;
    // Starts at the clock's epoch, so the first picture has no interval to wait out.
    clock::time_point last_sent{};
    // The pixels of the last picture sent; empty forces the next one out.
    std::vector<std::uint32_t> last;
    double pointer_x = -1, pointer_y = -1;

    // Sends the closing message, once. finished is set before anything else because stopping a
    // load makes WebKit report it as failed, which comes back here through on_failed and must not
    // produce a second message.
    void say(Message::Kind kind, const std::string& text) {
        if (finished) return;
        finished = true;
        Message m;
        m.kind = kind;
        m.text = printable(text.c_str());
        send(m);
        if (view) webkit_web_view_stop_loading(view);
    }
    void moved(const char* to) { say(Message::Location, to ? to : ""); }

    // Applies the current request size and scale to the view, the window and the pictures. Runs at
    // construction and again on every change of scale.
    void resize() {
        width = advert_channel::pixels_across(request.width, scale);
        height = advert_channel::pixels_across(request.height, scale);
        gtk_widget_set_size_request(GTK_WIDGET(view), width, height);
        gtk_window_resize(GTK_WINDOW(window), width, height);
        // Laid out at the strip's size in CSS pixels, drawn at the window's.
        webkit_web_view_set_zoom_level(view, scale);
        // The vector knows no dimensions: a white 300 by 50 picture and a white 150 by 100 one are
        // both 15000 equal pixels, and the second would be held back as unchanged.
        last.clear();
        schedule();
    }

    // Arms one timer for any number of damage events. With the last picture sent 10 ms ago the
    // wait is 24 ms; sent 100 ms ago it is -66, raised to 0, since a negative number turned into
    // guint would be an enormous delay.
    void schedule() {
        if (capture || finished || !committed) return;
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(last_sent + kPictureInterval - clock::now());
        capture = g_timeout_add(guint(std::max<long long>(0, wait.count())), on_capture, this);
    }

    static gboolean on_capture(gpointer p) {
        auto* s = static_cast<State*>(p);
        // Cleared first, because returning G_SOURCE_REMOVE ends the source: a stale id would block
        // schedule for good and make the destructor remove a source that is gone.
        s->capture = 0;
        s->take_picture();
        return G_SOURCE_REMOVE;
    }

    // Copies the window's surface into an image of its own and packs that into a message. The
    // surface belongs to the offscreen window, so it is not destroyed here; it is null while the
    // window has none.
    void take_picture() {
        if (finished) return;
        cairo_surface_t* shown = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(window));
        if (!shown) return;
        cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(img);
        // White lies under the page, so transparent parts, or an edge the window's surface does
        // not reach yet, come out white instead of black.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_surface(cr, shown, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Cairo requires a flush before the image's memory is read directly.
        cairo_surface_flush(img);
        Message m;
        m.kind = Message::Picture;
        m.width = width, m.height = height, m.scale = scale;
        m.pixels.resize(std::size_t(width) * height);
        const unsigned char* data = cairo_image_surface_get_data(img);
        int stride = cairo_image_surface_get_stride(img);
        for (int y = 0; y < height; ++y) {
            // The stride counts bytes and may include padding, while the message's pixels are
            // packed. With a width of 300 and a stride of 1200, row 2 starts at byte 2400 and goes
            // to pixel 600. The mask clears the top byte, which RGB24 leaves undefined and which
            // could make equal pictures compare as different.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < width; ++x) m.pixels[std::size_t(y) * width + x] = row[x] & 0xffffff;
        }
        cairo_surface_destroy(img);
        if (m.pixels == last) return;  // only changes are sent
        last = m.pixels;
        last_sent = clock::now();
        send(m);
    }

    // GTK and WebKit signals.
    static gboolean on_damage(GtkWidget*, GdkEvent*, gpointer p) {
        // FALSE lets GTK go on with its own handling of the event.
        static_cast<State*>(p)->schedule();
        return FALSE;
    }

    // Judges navigations before they start and responses before they are shown. TRUE means that
    // the decision was made here, FALSE leaves it to WebKit's default. The first navigation is
    // recorded, then its response is compared with that record.
    static gboolean on_decide(WebKitWebView*, WebKitPolicyDecision* d, WebKitPolicyDecisionType type, gpointer p) {
        auto* s = static_cast<State*>(p);
        if (s->finished) {
            webkit_policy_decision_ignore(d);
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            auto* r = WEBKIT_RESPONSE_POLICY_DECISION(d);
            // Responses for frames and for the page's parts are not judged here.
            if (!webkit_response_policy_decision_is_main_frame_main_resource(r)) return FALSE;
            const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(r));
            // The top level holds the advert page and nothing else: a second
            // document there, or the first one come through a redirect, is
            // the page going somewhere.
            if (s->main_seen || s->first != (uri ? uri : "")) {
                webkit_policy_decision_ignore(d);
                s->moved(uri);
                return TRUE;
            }
            // From here on any further main response counts as the page moving, and on_load stops
            // treating redirects as the advert's own.
            s->main_seen = true;
            auto* response = webkit_response_policy_decision_get_response(r);
            guint status = webkit_uri_response_get_status_code(response);
            // A 404, for example, is reported as a failure instead of showing the server's error
            // page in the strip.
            if (status >= 400) {
                webkit_policy_decision_ignore(d);
                s->say(Message::Failed, "the advert server answered " + std::to_string(status));
                return TRUE;
            }
            if (!webkit_response_policy_decision_is_mime_type_supported(r)) {
                webkit_policy_decision_ignore(d);  // never a download
                s->say(Message::Failed, "the advert address holds no page");
                return TRUE;
            }
            return FALSE;
        }
        // The cast holds for new-window decisions too: WebKit uses the same decision class for
        // both.
        auto* n = WEBKIT_NAVIGATION_POLICY_DECISION(d);
        auto* action = webkit_navigation_policy_decision_get_navigation_action(n);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (s->first.empty()) {
            // This is the load the constructor started. The engine's spelling is kept, not the
            // request's, because the response is compared with it and the engine may normalise an
            // address, for instance by adding a final slash.
            s->first = uri ? uri : "";
            return FALSE;
        }
        // A new window, a followed link or a form, or an address no frame
        // may load: a location change, decided by the main program.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || webkit_navigation_action_is_user_gesture(action) ||
            !loadable(uri)) {
            webkit_policy_decision_ignore(d);
            s->moved(uri);
            return TRUE;
        }
        return FALSE;  // a frame's own load; the top level is checked at its response
    }

    static void on_load(WebKitWebView* v, WebKitLoadEvent e, gpointer p) {
        auto* s = static_cast<State*>(p);
        // The view's address is already the redirect's target here, so that is what gets reported.
        if (e == WEBKIT_LOAD_REDIRECTED && !s->main_seen) return s->moved(webkit_web_view_get_uri(v));
        if (e == WEBKIT_LOAD_COMMITTED) {
            // Damage before this point belonged to the blank view and was ignored by schedule, so
            // a picture is asked for now instead of waiting for the next damage.
            s->committed = true;
            s->schedule();
        }
    }

    // TRUE keeps WebKit from loading its own error page into the view.
    static gboolean on_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer p) {
        auto* s = static_cast<State*>(p);
        s->say(Message::Failed, std::string("the page did not load: ") + (error ? error->message : "?"));
        return TRUE;
    }

    static void on_gone(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer p) {
        static_cast<State*>(p)->say(Message::Failed, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                                         ? "the page ran out of memory"
                                                         : "the page's process ended");
    }

    static gboolean on_permission(WebKitWebView*, WebKitPermissionRequest* r, gpointer) {
        webkit_permission_request_deny(r);
        return TRUE;
    }
    // Cancelled and marked as handled, so WebKit's own login dialog does not appear.
    static gboolean on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* r, gpointer) {
        webkit_authentication_request_cancel(r);
        return TRUE;
    }
    // Reads none of its arguments, as the signals it is connected to pass different ones; TRUE
    // reports them as handled.
    static gboolean refuse(GtkWidget*, gpointer) { return TRUE; }
    // With no view returned, the script's request for a window comes to nothing.
    static GtkWidget* no_window(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }
    static void on_download(WebKitWebContext*, WebKitDownload* d, gpointer) { webkit_download_cancel(d); }

    // Builds one pointer event in the view's pixels and dispatches it at once. It does nothing
    // until the view has a GdkWindow.
    void pointer(GdkEventType type, double x, double y) {
        GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(view));
        if (!w) return;
        GdkEvent* e = gdk_event_new(type);
        GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(w));
        gdk_event_set_device(e, gdk_seat_get_pointer(seat));
        // Event times are in milliseconds; the monotonic clock counts microseconds.
        guint32 t = guint32(g_get_monotonic_time() / 1000);
        if (type == GDK_MOTION_NOTIFY) {
            // The event owns a reference to its window, which gdk_event_free releases; without the
            // extra one the view's window would lose a reference with every tap.
            e->motion.window = GDK_WINDOW(g_object_ref(w));
            e->motion.send_event = TRUE;
            e->motion.time = t;
            e->motion.x = x, e->motion.y = y;
        } else {
            e->button.window = GDK_WINDOW(g_object_ref(w));
            e->button.send_event = TRUE;
            e->button.time = t;
            e->button.x = x, e->button.y = y;
            e->button.button = 1;
            // The state tells what was held just before the event: button 1 for a release, nothing
            // for the press.
            if (type == GDK_BUTTON_RELEASE) e->button.state = GDK_BUTTON1_MASK;
        }
        gtk_main_do_event(e);
        gdk_event_free(e);
    }
};

// Handlers are connected and the size is set before the load starts, so the first navigation is
// recorded and the first layout has the strip's size.
Page::Page(const advert_channel::Request& request, const std::string& proxy, Send send)
    : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.request = request;
    s.send = std::move(send);
    s.scale = request.scale;

    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    // The null list of hosts to ignore means that no host bypasses the proxy.
    WebKitNetworkProxySettings* via = webkit_network_proxy_settings_new(proxy.c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, via);
    webkit_network_proxy_settings_free(via);
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, 512);  // MB, the page's process
    // Both properties can be given only at construction, hence g_object_new instead of setters.
    WebKitWebContext* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                                "memory-pressure-settings", memory, nullptr));
    webkit_memory_pressure_settings_free(memory);
    g_object_unref(data);
    // Must come before the context starts a web process, so before the view is made.
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    g_signal_connect(context, "download-started", G_CALLBACK(State::on_download), &s);

    WebKitSettings* settings = webkit_settings_new();
    struct Switch {
        const char* name;
        gboolean on;
    };
    // Scripts, and nothing a banner has no business with.
    for (const Switch& sw : std::initializer_list<Switch>{{"enable-javascript", TRUE},
                                                          {"javascript-can-open-windows-automatically", FALSE},
                                                          {"javascript-can-access-clipboard", FALSE},
                                                          {"enable-html5-local-storage", FALSE},
                                                          {"enable-html5-database", FALSE},
                                                          {"enable-page-cache", FALSE},
                                                          {"enable-developer-extras", FALSE},
                                                          {"enable-write-console-messages-to-stdout", FALSE},
                                                          {"enable-media-stream", FALSE},
                                                          {"enable-webrtc", FALSE},
                                                          {"enable-webaudio", FALSE},
                                                          {"enable-webgl", FALSE},
                                                          {"enable-encrypted-media", FALSE},
                                                          {"enable-fullscreen", FALSE},
                                                          {"enable-back-forward-navigation-gestures", FALSE},
                                                          {"enable-dns-prefetching", FALSE},
                                                          {"allow-file-access-from-file-urls", FALSE},
                                                          {"allow-universal-access-from-file-urls", FALSE},
                                                          {"allow-modal-dialogs", FALSE},
                                                          {"enable-smooth-scrolling", FALSE},
                                                          {"media-playback-requires-user-gesture", TRUE}})
        g_object_set(settings, sw.name, sw.on, nullptr);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    // The strip cannot be scrolled: no scroll bars drawn over a page taller than it.
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The two null lists leave the style sheet without address limits.
    WebKitUserStyleSheet* no_bars = webkit_user_style_sheet_new("::-webkit-scrollbar{width:0;height:0}",
                                                                WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                                WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, no_bars);
    webkit_user_style_sheet_unref(no_bars);
    // The new view has a floating reference, which the window takes over when the view is added to
    // it. That is why the view is not unreferenced here and goes with the window.
    s.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                          "user-content-manager", content, nullptr));
    g_object_unref(content);
    g_object_unref(settings);
    g_object_unref(context);  // the view holds it
    g_signal_connect(s.view, "decide-policy", G_CALLBACK(State::on_decide), &s);
    g_signal_connect(s.view, "load-changed", G_CALLBACK(State::on_load), &s);
    g_signal_connect(s.view, "load-failed", G_CALLBACK(State::on_failed), &s);
    g_signal_connect(s.view, "web-process-terminated", G_CALLBACK(State::on_gone), &s);
    g_signal_connect(s.view, "permission-request", G_CALLBACK(State::on_permission), &s);
    g_signal_connect(s.view, "authenticate", G_CALLBACK(State::on_authenticate), &s);
    g_signal_connect(s.view, "create", G_CALLBACK(State::no_window), &s);
    // Dialogs, menus, choosers, full screen, notifications and printing: handled by doing nothing.
    for (const char* sig : {"script-dialog", "context-menu", "run-file-chooser", "enter-fullscreen",
                            "show-notification", "print", "run-color-chooser", "show-option-menu"})
        g_signal_connect(s.view, sig, G_CALLBACK(State::refuse), &s);

    s.window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(s.window), GTK_WIDGET(s.view));
    g_signal_connect(s.window, "damage-event", G_CALLBACK(State::on_damage), &s);
    s.resize();
    gtk_widget_show_all(s.window);
    webkit_web_view_load_uri(s.view, request.url.c_str());
}

Page::~Page() {
    // The timer holds a pointer to the State, so it goes first. The window is destroyed while the
    // State still exists, since signals may fire during that.
    if (s_->capture) g_source_remove(s_->capture);
    if (s_->window) gtk_widget_destroy(s_->window);
}

void Page::scale(double s) {
    // An equal scale would otherwise empty the last picture and send the same one again.
    if (s == s_->scale) return;
    s_->scale = s;
    s_->resize();
}

// Takes strip coordinates and turns them into window pixels: (10, 20) at scale 1.5 becomes (15,
// 30). Points outside the picture are ignored, the far edges included.
void Page::tap(double x, double y) {
    State& s = *s_;
    if (!s.committed || s.finished) return;
    double px = x * s.scale, py = y * s.scale;
    if (px < 0 || py < 0 || px >= s.width || py >= s.height) return;
    // The motion comes first, so the page sees the pointer arrive before it is pressed, as with a
    // real mouse.
    s.pointer(GDK_MOTION_NOTIFY, px, py);
    s.pointer(GDK_BUTTON_PRESS, px, py);
    s.pointer(GDK_BUTTON_RELEASE, px, py);
}

}  // namespace webview
