/*
 * Pixel operations on RGBA images held in memory, four bytes per pixel and rows stored one after
 * another without padding. Most functions leave the source alone and return a new image, while
 * make_opaque() and subtract_alpha() change their target in place. Those that address pixels by
 * position check the buffer against the stated size first, and the results of averaging pass
 * through one rounding helper.
 */
#include "engine/image_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::image {

namespace {
// Byte offset of a pixel's first channel: in an image 10 wide, (3, 2) gives (2 * 10 + 3) * 4 = 92.
// The cast comes first so that large images are not multiplied in int.
std::size_t px(const RgbaImage& img, int x, int y) { return (std::size_t(y) * img.width + x) * 4; }
bool valid(const RgbaImage& img) {
    return img.width > 0 && img.height > 0 && img.pixels.size() >= std::size_t(img.width) * img.height * 4;
}
// Rounds to nearest before clamping, so 76.6 becomes 77; the long bounds match the type lround()
// returns.
std::uint8_t to8(double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// The 1 4 6 4 1 kernel over taps at -2s, -s, 0, s, 2s along one axis.
template <bool Horizontal>
RgbaImage blur(const RgbaImage& src, double step) {
    // An image with no usable pixels comes back unchanged.
    if (!valid(src)) return src;
    RgbaImage out = src;
    // The weights add up to 1, so an area of one colour keeps its value.
    static constexpr double weights[5] = {1 / 16.0, 4 / 16.0, 6 / 16.0, 4 / 16.0, 1 / 16.0};
    const int len = Horizontal ? src.width : src.height;
    const int other = Horizontal ? src.height : src.width;
    // One row or column copied out as doubles, so both directions share the sampling code below.
    std::vector<double> line(std::size_t(len) * 4);
    for (int o = 0; o < other; ++o) {
        for (int i = 0; i < len; ++i) {
            const std::size_t p = Horizontal ? px(src, i, o) : px(src, o, i);
            for (int c = 0; c < 4; ++c) line[std::size_t(i) * 4 + c] = src.pixels[p + c];
        }
        // Samples between pixels are interpolated linearly, as a filtered texture read would be.
        auto sample = [&](double pos, int c) {
            // Taps beyond the border read the edge pixel, so borders do not fade towards black or
            // transparent.
            pos = std::clamp(pos, 0.0, double(len - 1));
            const int i0 = int(std::floor(pos));
            const int i1 = std::min(i0 + 1, len - 1);
            const double t = pos - i0;
            return line[std::size_t(i0) * 4 + c] * (1 - t) + line[std::size_t(i1) * 4 + c] * t;
        };
        for (int i = 0; i < len; ++i) {
            const std::size_t p = Horizontal ? px(out, i, o) : px(out, o, i);
            for (int c = 0; c < 4; ++c) {
                double acc = 0;
                // With step 1.5, pixel 10 reads positions 7, 8.5, 10, 11.5 and 13. Alpha is
                // blurred like the colours, each channel on its own.
                for (int k = 0; k < 5; ++k) acc += weights[k] * sample(i + (k - 2) * step, c);
                out.pixels[p + c] = to8(acc);
            }
        }
    }
    return out;
}
}  // namespace

RgbaImage grey(const RgbaImage& src) {
    RgbaImage out = src;
    for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        // The weights add up to 1, so greys stay as they are; pure red gives 76.245, stored as 76.
        // Alpha is kept.
        const double y = 0.299 * out.pixels[i] + 0.587 * out.pixels[i + 1] + 0.114 * out.pixels[i + 2];
        out.pixels[i] = out.pixels[i + 1] = out.pixels[i + 2] = to8(y);
    }
    return out;
}

// Paints each pixel white and keeps alpha, so the shape survives only in the transparency.
RgbaImage silhouette(const RgbaImage& src) {
    RgbaImage out = src;
    for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) out.pixels[i] = out.pixels[i + 1] = out.pixels[i + 2] = 255;
    return out;
}

// Averages the source area under each target pixel, weighted by overlap. Shrinking 3 columns to 2
// makes the first target column cover 0 to 1.5: source column 0 counts fully and column 1 by half.
// Doubling the size simply repeats pixels. Unusable input or a target size of zero or less returns
// the image as constructed, without pixels added.
RgbaImage resize(const RgbaImage& src, int w, int h) {
    RgbaImage out;
    if (!valid(src) || w <= 0 || h <= 0) return out;
    out.width = w;
    out.height = h;
    out.pixels.resize(std::size_t(w) * h * 4);
    const double fx = double(src.width) / w, fy = double(src.height) / h;
    for (int y = 0; y < h; ++y) {
        // The source span this target row covers (at least one source row).
        const double sy0 = y * fy, sy1 = std::max(sy0 + 1e-9, (y + 1) * fy);
        for (int x = 0; x < w; ++x) {
            const double sx0 = x * fx, sx1 = std::max(sx0 + 1e-9, (x + 1) * fx);
            double acc[4] = {0, 0, 0, 0}, area = 0;
            for (int yy = int(sy0); yy < std::min(src.height, int(std::ceil(sy1))); ++yy) {
                const double wy = std::min(sy1, yy + 1.0) - std::max(sy0, double(yy));
                if (wy <= 0) continue;
                for (int xx = int(sx0); xx < std::min(src.width, int(std::ceil(sx1))); ++xx) {
                    const double wx = std::min(sx1, xx + 1.0) - std::max(sx0, double(xx));
                    if (wx <= 0) continue;
                    const std::size_t p = px(src, xx, yy);
                    for (int c = 0; c < 4; ++c) acc[c] += src.pixels[p + c] * wx * wy;
                    area += wx * wy;
                }
            }
            const std::size_t q = px(out, x, y);
            for (int c = 0; c < 4; ++c) out.pixels[q + c] = area > 0 ? to8(acc[c] / area) : 0;
        }
    }
    return out;
}

// Running blur_x() and then blur_y() blurs in both directions, at five taps per pixel in each pass
// instead of 25 in one.
RgbaImage blur_x(const RgbaImage& src, double step) { return blur<true>(src, step); }
RgbaImage blur_y(const RgbaImage& src, double step) { return blur<false>(src, step); }

void make_opaque(RgbaImage& img) {
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
}

void subtract_alpha(RgbaImage& target, const RgbaImage& mask) {
    // Images of different sizes leave the target untouched, since their pixels would not line up.
    if (!valid(target) || !valid(mask) || target.width != mask.width || target.height != mask.height) return;
    // Works in int so that the result stops at 0 instead of wrapping: 200 minus 50 gives 150, 100
    // minus 150 gives 0.
    for (std::size_t i = 3; i < target.pixels.size(); i += 4)
        target.pixels[i] = std::uint8_t(std::max(0, int(target.pixels[i]) - int(mask.pixels[i])));
}

// Crops or pads without scaling, keeping the top-left corner in place. A 10 by 10 source on a 16
// by 8 canvas loses its last 2 rows and gains 6 transparent columns on the right.
RgbaImage fit_canvas(const RgbaImage& src, int w, int h) {
    if (src.width == w && src.height == h) return src;
    RgbaImage out;
    out.width = std::max(0, w);
    out.height = std::max(0, h);
    out.pixels.assign(std::size_t(out.width) * out.height * 4, 0);
    if (!valid(src)) return out;
    const int cw = std::min(w, src.width), ch = std::min(h, src.height);
    for (int y = 0; y < ch; ++y)
        std::memcpy(out.pixels.data() + px(out, 0, y), src.pixels.data() + px(src, 0, y), std::size_t(cw) * 4);
    return out;
}

}  // namespace engine::image
