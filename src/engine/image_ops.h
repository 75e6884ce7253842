#pragma once
// Pixel work on the CPU for what the renderer's blend modes cannot do: the
// grey and silhouette variants of a sprite, scaling a captured screen down,
// the soft blur behind the exit screen and erasing through a mask.
// Images are straight (not premultiplied) RGBA.
#include "engine/renderer.h"

namespace engine::image {

// Same picture in shades of grey (luminance), alpha kept: locked controls.
RgbaImage grey(const RgbaImage& src);
// White wherever the picture is, alpha kept: drawn tinted black it is a shadow.
RgbaImage silhouette(const RgbaImage& src);
// Scales to w × h by averaging the source pixels each target pixel covers
// (a box filter, so a large screen shrinks without shimmering).
RgbaImage resize(const RgbaImage& src, int w, int h);
// One pass of the 5-tap blur (weights 1 4 6 4 1) along x or y, taps `step`
// pixels apart (fractional steps interpolate); edges repeat the border pixel.
RgbaImage blur_x(const RgbaImage& src, double step);
RgbaImage blur_y(const RgbaImage& src, double step);
// Makes every pixel opaque (the capture is a picture of the screen).
void make_opaque(RgbaImage& img);
// target.alpha -= mask.alpha, pixel by pixel (same size), clamped at 0.
void subtract_alpha(RgbaImage& target, const RgbaImage& mask);
// Pastes src into a w × h transparent image at its top-left (crops or pads).
RgbaImage fit_canvas(const RgbaImage& src, int w, int h);

}  // namespace engine::image
