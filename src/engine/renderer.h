#pragma once
// The drawing backend. One implementation draws with SDL_Renderer into a
// window; the same implementation over a software renderer draws into an
// image when headless. Game code never sees this interface directly: it draws
// through gfx.h in room or GUI units.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// A texture owned by the renderer (sprite frames, text images, surfaces).
// Backends derive their own; game code only passes the pointer around.
struct Texture {
    virtual ~Texture() = default;
    int w = 0, h = 0;
    bool target = false;         // a drawable surface
    std::uint64_t maker = 0;     // serial of the renderer that made it
};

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

// Makes a picture's pixels when a renderer first needs them.
using PixelSource = std::function<RgbaImage()>;

class Renderer {
public:
    Renderer();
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
    // A w × h texture whose pixels `make` gives when it is first drawn. A
    // renderer may let such pixels go when its picture cache is over budget
    // and ask `make` again the next time (so `make` must give the same
    // pixels every time, and may run on any thread that draws). The default
    // makes the pixels at once.
    virtual Texture* create_lazy_texture(int w, int h, PixelSource make);
    // Makes the pixels of lazy textures now, on worker threads, so the frame
    // that first draws them does not wait (a room's pictures on entry).
    virtual void warm(const std::vector<Texture*>& textures) { (void)textures; }
    // Frees a texture. One made by another renderer (gone since) is only
    // forgotten: its pixels went with that renderer.
    virtual void destroy_texture(Texture* t) = 0;
    virtual int texture_width(const Texture* t) const = 0;
    virtual int texture_height(const Texture* t) const = 0;
    // Draw into a surface (nullptr: back to the screen).
    virtual void set_target(Texture* target) = 0;
    virtual Texture* target() const = 0;
    // Reads the current output back (for screenshots and the blurred capture).
    virtual RgbaImage read_pixels() = 0;

    virtual bool headless() const = 0;

    // Whether anybody looks at the screen frame being drawn. A frame nobody
    // looks at may skip the pixel work: the renderer then only notes what was
    // drawn and draws it for real should the screen be read back. Starts on.
    virtual void set_screen_watched(bool watched) { (void)watched; }

    // The byte budget of the pictures a renderer keeps for lazy textures
    // (0: no limit), and what it holds now.
    virtual void set_picture_budget(std::size_t bytes) { (void)bytes; }
    virtual std::size_t picture_bytes() const { return 0; }

    // The serial stamped on this renderer's textures.
    std::uint64_t serial() const { return serial_; }
    bool made_here(const Texture* t) const { return t && t->maker == serial_; }

private:
    std::uint64_t serial_;
};

// Draws nothing: a game without a screen (tests, tools, the solver) runs its
// draw events against it. Textures keep their sizes; lazy ones never make
// their pixels; the screen reads back as transparent black.
class NullRenderer : public Renderer {
public:
    NullRenderer(int w, int h) : w_(w), h_(h) {}
    void resize(int w, int h) { w_ = w, h_ = h; }
    int output_width() const override { return target_ ? target_->w : w_; }
    int output_height() const override { return target_ ? target_->h : h_; }
    int screen_width() const override { return w_; }
    int screen_height() const override { return h_; }
    void begin_frame() override {}
    void clear(Color, double) override {}
    void fill_rect(float, float, float, float, Color, double, BlendMode) override {}
    void triangles(const std::vector<Vertex>&, Texture*, BlendMode) override {}
    void texture_quad(Texture*, float, float, float, float, float, float, float, float, double, float, float, bool,
                      bool, Color, double, BlendMode) override {}
    void set_clip(bool, int, int, int, int) override {}
    void present() override {}
    Texture* create_texture(const RgbaImage& image) override;
    Texture* create_target(int w, int h) override;
    Texture* create_lazy_texture(int w, int h, PixelSource make) override;
    void destroy_texture(Texture* t) override;
    int texture_width(const Texture* t) const override { return t ? t->w : 0; }
    int texture_height(const Texture* t) const override { return t ? t->h : 0; }
    void set_target(Texture* target) override;
    Texture* target() const override { return target_; }
    RgbaImage read_pixels() override;
    bool headless() const override { return true; }

private:
    Texture* make(int w, int h, bool target);
    int w_, h_;
    Texture* target_ = nullptr;
};

// Writes an image as PNG (SDL2_image); false on failure.
bool save_png(const RgbaImage& image, const std::string& path);
// Reads a PNG (or any image SDL2_image knows); an empty image on failure.
RgbaImage load_image(const std::string& path);

}  // namespace engine
