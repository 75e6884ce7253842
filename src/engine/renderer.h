#pragma once
// The drawing backend. One implementation draws with SDL_Renderer into a
// window; the same implementation over a software renderer draws into an
// image when headless. Game code never sees this interface directly: it draws
// through gfx.h in room or GUI units.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// A texture owned by the renderer (sprite frames, text images, surfaces).
struct Texture;

enum class BlendMode { Normal, Additive, None, Multiply };

struct Vertex {
    float x, y;            // output pixels
    Color color;
    float alpha = 1;       // 0..1
    float u = 0, v = 0;    // texture coordinates 0..1
};

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, row-major, 4 bytes a pixel
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Size of the current output (window, headless image, or the bound surface).
    virtual int output_width() const = 0;
    virtual int output_height() const = 0;
    // Size of the main output (the screen), whatever target is bound.
    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;

    virtual void begin_frame() = 0;
    virtual void clear(Color c, double alpha = 1) = 0;
    virtual void fill_rect(float x, float y, float w, float h, Color c, double alpha, BlendMode blend = BlendMode::Normal) = 0;
    // Triangles (every three vertices one triangle), optionally textured.
    virtual void triangles(const std::vector<Vertex>& v, Texture* tex = nullptr, BlendMode blend = BlendMode::Normal) = 0;
    // A textured quad: src in texture pixels, dst centre/size in output pixels,
    // turned by `angle` degrees counterclockwise around (pivot_x, pivot_y) of the dst box.
    virtual void texture_quad(Texture* tex, float sx, float sy, float sw, float sh,
                              float dx, float dy, float dw, float dh,
                              double angle, float pivot_x, float pivot_y, bool flip_x, bool flip_y,
                              Color tint, double alpha, BlendMode blend = BlendMode::Normal) = 0;
    virtual void set_clip(bool on, int x = 0, int y = 0, int w = 0, int h = 0) = 0;
    virtual void present() = 0;

    // Textures.
    virtual Texture* create_texture(const RgbaImage& image) = 0;
    virtual Texture* create_target(int w, int h) = 0;     // drawable surface
    virtual void destroy_texture(Texture* t) = 0;
    virtual int texture_width(const Texture* t) const = 0;
    virtual int texture_height(const Texture* t) const = 0;
    // Draw into a surface (nullptr: back to the screen).
    virtual void set_target(Texture* target) = 0;
    virtual Texture* target() const = 0;
    // Reads the current output back (for screenshots and the blurred capture).
    virtual RgbaImage read_pixels() = 0;

    virtual bool headless() const = 0;
};

// Writes an image as PNG (SDL2_image); false on failure.
bool save_png(const RgbaImage& image, const std::string& path);
// Reads a PNG (or any image SDL2_image knows); an empty image on failure.
RgbaImage load_image(const std::string& path);

}  // namespace engine
