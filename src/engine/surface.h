#pragma once
// Off-screen surfaces (render targets) and the blurred capture of the screen.
//
// A surface is w × h pixels. While it is the drawing target, drawing units
// are its pixels: (0, 0) is its top-left corner and one unit is one pixel.
// Targets nest: surface_set_target pushes, surface_reset_target goes back to
// whatever was the target before (another surface or the screen) with that
// target's drawing space.
//
// Surfaces are textures of the renderer: free them before the renderer goes.
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/sprite.h"

namespace engine {

using SurfaceId = int;
inline constexpr SurfaceId no_surface = -1;

// A new transparent surface; no_surface when there is no game or the size is not positive.
SurfaceId surface_create(int w, int h);
bool surface_exists(SurfaceId id);
int surface_width(SurfaceId id);    // 0 for an unknown surface
int surface_height(SurfaceId id);
// Frees the surface and sets id to no_surface (an unknown id is logged).
// A surface that is still a drawing target stops being one first.
void surface_free(SurfaceId& id);

// Makes the surface the drawing target with its pixel mapping; false (and
// nothing changes) for an unknown surface.
bool surface_set_target(SurfaceId id);
// Back to the previous target and drawing space.
void surface_reset_target();
// Clears a surface (not necessarily the current target) to a colour.
void surface_clear(SurfaceId id, Color c = colors::black, double alpha = 0);

// Draws the surface as a picture in the current drawing space: its top-left
// at (x, y), one pixel one unit, or stretched to w × h units; tinted and
// faded like a sprite.
void draw_surface(SurfaceId id, double x, double y, Color tint = colors::white, double alpha = 1);
void draw_surface_stretched(SurfaceId id, double x, double y, double w, double h, Color tint = colors::white,
                            double alpha = 1);

// The surface's pixels (straight RGBA).
RgbaImage surface_read(SurfaceId id);
// A new image sprite of the surface's pixels, origin at its top-left corner,
// `scale` pixels per room unit. The caller owns it (delete_image_sprite).
SpriteId surface_to_sprite(SurfaceId id, double scale = 1);

// Erases through a mask: draws frame `frame` of `mask` at (x, y) in the
// surface's pixels (origin, scale and angle as for a sprite) and subtracts
// that picture's alpha from the surface's alpha; colours stay. The blend
// modes of the renderer cannot do this, so it runs on the CPU: one read-back
// of the surface a call, meant for occasional strokes rather than every
// pixel of every frame. False for an unknown surface or sprite.
bool surface_erase_with(SurfaceId target, SpriteId mask, double frame, double x, double y, double xscale = 1,
                        double yscale = 1, double angle = 0);

// The soft picture behind the exit screen: the screen as it stands (see
// below) scaled down to w × h pixels (h = w × screen height / screen width),
// made opaque, then blurred twice along x and then y with a 5-tap blur
// (weights 1 4 6 4 1). Across, the taps are one pixel apart; down, they are
// h / w pixels apart: the step is 1/w of the picture on both axes, which on
// a tall screen softens a little more vertically, as the exit screen was
// tuned. The result is a new image sprite of w × h room units with its
// origin at the top-left; the caller owns it (delete_image_sprite).
// no_sprite when there is no screen to read.
//
// What is read is the screen's current contents: with the software renderer
// (headless, or a window without acceleration) that is the frame drawn so
// far while drawing, else the last presented frame. An accelerated window's
// back buffer is undefined once presented, so there the capture is only
// reliable when made while drawing.
SpriteId get_blur_back(int w);

}  // namespace engine
