#pragma once
// The font back end under text.h (SDL2_ttf with DejaVu Sans). All sizes are
// texture pixels; the text module turns them into room units. The fonts open
// on first use; a missing font file is logged once and the texts come out as
// empty pictures of the right height.
#include <string>

#include "engine/renderer.h"

namespace engine::fonts {

struct Metrics {
    int height = 0;      // ascent to descent of one line
    int line_skip = 0;   // distance from one line's top to the next
};

// Style: 0 regular, 1 bold (others are taken as regular by the caller).
Metrics metrics(int style, int pixel_size);
// Width of one line of UTF-8 text, in pixels.
int measure(int style, int pixel_size, const std::string& line);
// One line as white glyphs on transparent (alpha = coverage), one line high.
// An empty line, or no font, gives a transparent image.
RgbaImage render_line(int style, int pixel_size, const std::string& line);
// Closes the fonts (the next use opens them again).
void shutdown();

}  // namespace engine::fonts
