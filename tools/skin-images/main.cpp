// skin-images: draws the images of the factory skin into a folder.
//
//   skin-images FOLDER
//
// Writes panel.png (the window's background), knob.png (a film strip of knob frames), bypass.png and
// shape.png (two-state strips), menu.png with its hover and pushed variants, undo.png and redo.png with their
// disabled variants. Exit status 0 when every file
// was written, 1 otherwise, 2 on a usage error.
//
// The panel's geometry matches the layout of the factory skin (Skins/default.xml): change both together.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace
{

struct SColor
{
    double r, g, b;
};

constexpr SColor Hex(unsigned value)
{
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

// The palette of the panel.
constexpr SColor kHeaderTop = Hex(0x1A1D22);
constexpr SColor kHeaderBottom = Hex(0x121418);
constexpr SColor kBodyTop = Hex(0x2A3038);
constexpr SColor kBodyBottom = Hex(0x1C2026);
constexpr SColor kSection = Hex(0x22272E);
constexpr SColor kSectionEdge = Hex(0x39414B);
constexpr SColor kAccent = Hex(0x45C4B0);
constexpr SColor kTrack = Hex(0x3A424C);
constexpr SColor kCapLight = Hex(0x505964);
constexpr SColor kCapDark = Hex(0x262B31);
constexpr SColor kPointer = Hex(0xF2F5F7);
constexpr SColor kButton = Hex(0x2B3036);
constexpr SColor kButtonEdge = Hex(0x4A535E);
constexpr SColor kBypassOn = Hex(0xE08A2E);
constexpr SColor kMuted = Hex(0x8A939C);

// Geometry shared with the skin's layout.
constexpr int kWidth = 652;
constexpr int kHeight = 240;
constexpr int kHeaderHeight = 50;
constexpr double kSectionTop = 64;
constexpr double kSectionHeight = 162;
constexpr double kSections[][2] = {{16, 232}, {260, 376}}; // left and width of "Mix" and "Modulation"
constexpr int kKnobSize = 64;
constexpr int kKnobFrames = 65;
constexpr int kBypassWidth = 44;
constexpr int kBypassHeight = 24;
constexpr int kMenuSize = 30;

void Set(cairo_t* cr, const SColor& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, const SColor& top, const SColor& bottom)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// Draws frames of w x h, one below the other, into one image written to path.
bool WriteStrip(const std::string& path, int w, int h, int frames, const std::function<void(cairo_t*, int)>& draw)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h * frames);
    cairo_t* cr = cairo_create(surface);
    for (int i = 0; i < frames; ++i)
    {
        cairo_save(cr);
        cairo_translate(cr, 0, h * i);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
        draw(cr, i);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written)
        std::fprintf(stderr, "skin-images: cannot write %s\n", path.c_str());
    return written;
}

void DrawPanel(cairo_t* cr, int)
{
    VerticalGradient(cr, kHeaderHeight, kHeight, kBodyTop, kBodyBottom);
    cairo_paint(cr);
    VerticalGradient(cr, 0, kHeaderHeight, kHeaderTop, kHeaderBottom);
    cairo_rectangle(cr, 0, 0, kWidth, kHeaderHeight);
    cairo_fill(cr);
    Set(cr, kAccent);
    cairo_rectangle(cr, 0, kHeaderHeight - 2, kWidth, 2);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    for (const auto& section : kSections)
    {
        RoundedRectangle(cr, section[0] + 0.5, kSectionTop + 0.5, section[1] - 1, kSectionHeight - 1, 8);
        Set(cr, kSection);
        cairo_fill_preserve(cr);
        Set(cr, kSectionEdge);
        cairo_stroke(cr);
        // A faint line under the section's title.
        Set(cr, kSectionEdge, 0.8);
        cairo_rectangle(cr, section[0] + 10, kSectionTop + 28, section[1] - 20, 1);
        cairo_fill(cr);
    }
}

// Frame i of the knob: a 270 degree track from the lower left, lit up to the value, over a round cap with a
// pointer.
void DrawKnob(cairo_t* cr, int frame)
{
    const double value = static_cast<double>(frame) / (kKnobFrames - 1);
    const double c = kKnobSize / 2.0;
    const double start = 0.75 * M_PI;
    const double end = start + 1.5 * M_PI * value;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 4);
    Set(cr, kTrack);
    cairo_arc(cr, c, c, 27, start, start + 1.5 * M_PI);
    cairo_stroke(cr);
    if (frame > 0)
    {
        Set(cr, kAccent);
        cairo_arc(cr, c, c, 27, start, end);
        cairo_stroke(cr);
    }
    // Shadow, then the cap lit from above.
    Set(cr, SColor{0, 0, 0}, 0.35);
    cairo_arc(cr, c, c + 1.5, 21, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_t* cap = cairo_pattern_create_linear(0, c - 20, 0, c + 20);
    cairo_pattern_add_color_stop_rgb(cap, 0, kCapLight.r, kCapLight.g, kCapLight.b);
    cairo_pattern_add_color_stop_rgb(cap, 1, kCapDark.r, kCapDark.g, kCapDark.b);
    cairo_set_source(cr, cap);
    cairo_arc(cr, c, c, 20, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(cap);
    cairo_set_line_width(cr, 1);
    Set(cr, SColor{0, 0, 0}, 0.6);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    Set(cr, kPointer);
    cairo_move_to(cr, c + 7 * std::cos(end), c + 7 * std::sin(end));
    cairo_line_to(cr, c + 17 * std::cos(end), c + 17 * std::sin(end));
    cairo_stroke(cr);
}

// Off: a dark pill with its knob on the left; on: lit, knob on the right.
void DrawBypass(cairo_t* cr, int frame)
{
    const bool on = frame == 1;
    const double r = kBypassHeight / 2.0;
    RoundedRectangle(cr, 0.5, 0.5, kBypassWidth - 1, kBypassHeight - 1, r - 0.5);
    Set(cr, on ? kBypassOn : kButton);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Set(cr, on ? kBypassOn : kButtonEdge);
    cairo_stroke(cr);
    Set(cr, on ? kPointer : kMuted);
    cairo_arc(cr, on ? kBypassWidth - r : r, r, r - 4, 0, 2 * M_PI);
    cairo_fill(cr);
}

// A button of the knob's size showing the LFO's waveform: a sine (frame 0) or a triangle (frame 1).
void DrawShape(cairo_t* cr, int frame)
{
    const double inset = 10;
    const double size = kKnobSize - 2 * inset;
    RoundedRectangle(cr, inset + 0.5, inset + 0.5, size - 1, size - 1, 6);
    Set(cr, kButton);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    Set(cr, kButtonEdge);
    cairo_stroke(cr);
    const double left = inset + 7;
    const double width = size - 14;
    const double middle = kKnobSize / 2.0;
    const double amplitude = size / 2 - 10;
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Set(cr, kAccent);
    if (frame == 0)
    {
        for (int i = 0; i <= 64; ++i)
        {
            const double t = i / 64.0;
            const double y = middle - amplitude * std::sin(2 * M_PI * t);
            i == 0 ? cairo_move_to(cr, left + width * t, y) : cairo_line_to(cr, left + width * t, y);
        }
    }
    else
    {
        cairo_move_to(cr, left, middle);
        cairo_line_to(cr, left + width * 0.25, middle - amplitude);
        cairo_line_to(cr, left + width * 0.75, middle + amplitude);
        cairo_line_to(cr, left + width, middle);
    }
    cairo_stroke(cr);
}

// Three lines on a rounded square; brightness tells normal, hover and pushed apart.
std::function<void(cairo_t*, int)> MenuButton(double light)
{
    return [light](cairo_t* cr, int)
    {
        RoundedRectangle(cr, 0.5, 0.5, kMenuSize - 1, kMenuSize - 1, 6);
        Set(cr, SColor{kButton.r * light, kButton.g * light, kButton.b * light});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        Set(cr, kButtonEdge);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Set(cr, light > 1 ? kPointer : kMuted);
        for (int i = -1; i <= 1; ++i)
        {
            const double y = kMenuSize / 2.0 + 6 * i;
            cairo_move_to(cr, 9, y);
            cairo_line_to(cr, kMenuSize - 9, y);
        }
        cairo_stroke(cr);
    };
}

// A curved arrow on a button of the menu button's size, pointing left (undo) or right (redo); dimmed when
// disabled.
std::function<void(cairo_t*, int)> HistoryButton(bool redo, bool enabled)
{
    return [redo, enabled](cairo_t* cr, int)
    {
        RoundedRectangle(cr, 0.5, 0.5, kMenuSize - 1, kMenuSize - 1, 6);
        Set(cr, kButton, enabled ? 1.0 : 0.5);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        Set(cr, kButtonEdge, enabled ? 1.0 : 0.5);
        cairo_stroke(cr);
        if (redo)
        {
            cairo_translate(cr, kMenuSize, 0);
            cairo_scale(cr, -1, 1);
        }
        const SColor ink = enabled ? kPointer : kMuted;
        Set(cr, ink, enabled ? 1.0 : 0.45);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        const double c = kMenuSize / 2.0;
        cairo_arc(cr, c + 1, c + 2, 7, M_PI, 2.2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, c - 10, c - 1);
        cairo_line_to(cr, c - 6, c + 5);
        cairo_line_to(cr, c - 2, c - 1);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: skin-images FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    bool written = WriteStrip(folder + "panel.png", kWidth, kHeight, 1, &DrawPanel);
    written = WriteStrip(folder + "knob.png", kKnobSize, kKnobSize, kKnobFrames, &DrawKnob) && written;
    written = WriteStrip(folder + "bypass.png", kBypassWidth, kBypassHeight, 2, &DrawBypass) && written;
    written = WriteStrip(folder + "shape.png", kKnobSize, kKnobSize, 2, &DrawShape) && written;
    written = WriteStrip(folder + "menu.png", kMenuSize, kMenuSize, 1, MenuButton(1.0)) && written;
    written = WriteStrip(folder + "menu_hover.png", kMenuSize, kMenuSize, 1, MenuButton(1.5)) && written;
    written = WriteStrip(folder + "menu_pushed.png", kMenuSize, kMenuSize, 1, MenuButton(0.7)) && written;
    for (const bool redo : {false, true})
    {
        const std::string name = folder + (redo ? "redo" : "undo");
        written = WriteStrip(name + ".png", kMenuSize, kMenuSize, 1, HistoryButton(redo, true)) && written;
        written = WriteStrip(name + "_disabled.png", kMenuSize, kMenuSize, 1, HistoryButton(redo, false)) &&
                  written;
    }
    return written ? 0 : 1;
}
