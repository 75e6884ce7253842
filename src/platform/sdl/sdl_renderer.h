#pragma once
// The drawing backend over SDL_Renderer: a window's hardware renderer for
// players, or a software renderer into an image for headless runs.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

struct SdlTexture;

class SdlRenderer : public engine::Renderer {
public:
    // Headless: a software renderer drawing into a w × h image.
    static std::unique_ptr<SdlRenderer> offscreen(int w, int h);
    // A window of w × h pixels (resizable); nullptr when no window can open.
    static std::unique_ptr<SdlRenderer> windowed(int w, int h, const char* title);
    ~SdlRenderer() override;

    int output_width() const override;
    int output_height() const override;
    int screen_width() const override;
    int screen_height() const override;
    void begin_frame() override;
    void clear(engine::Color c, double alpha) override;
    void fill_rect(float x, float y, float w, float h, engine::Color c, double alpha, engine::BlendMode blend) override;
    void triangles(const std::vector<engine::Vertex>& v, engine::Texture* tex, engine::BlendMode blend) override;
    void texture_quad(engine::Texture* tex, float sx, float sy, float sw, float sh, float dx, float dy, float dw,
                      float dh, double angle, float pivot_x, float pivot_y, bool flip_x, bool flip_y,
                      engine::Color tint, double alpha, engine::BlendMode blend) override;
    void set_clip(bool on, int x, int y, int w, int h) override;
    void present() override;
    engine::Texture* create_texture(const engine::RgbaImage& image) override;
    engine::Texture* create_target(int w, int h) override;
    engine::Texture* create_lazy_texture(int w, int h, engine::PixelSource make) override;
    void warm(const std::vector<engine::Texture*>& textures) override;
    void destroy_texture(engine::Texture* t) override;
    int texture_width(const engine::Texture* t) const override;
    int texture_height(const engine::Texture* t) const override;
    void set_target(engine::Texture* target) override;
    engine::Texture* target() const override { return target_; }
    engine::RgbaImage read_pixels() override;
    bool headless() const override { return window_ == nullptr; }
    void set_screen_watched(bool watched) override;
    void set_picture_budget(std::size_t bytes) override;
    std::size_t picture_bytes() const override { return picture_bytes_; }

    SDL_Window* window() const { return window_; }
    // Called when the window's size changed.
    void refresh_size();

private:
    SdlRenderer();   // defined where Command is complete (clang needs it for the vector)
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;   // headless image
    // In a window every frame is drawn into this screen-sized texture and
    // copied to the window when presented, so the last frame can always be
    // read back (the blurred capture of the exit screen).
    SDL_Texture* screen_ = nullptr;
    void bind_screen();
    int screen_w_ = 0, screen_h_ = 0;
    engine::Texture* target_ = nullptr;

    // Lazy pictures: made when first drawn, let go least recently drawn first.
    SDL_Texture* resolve(engine::Texture* t);
    void upload(SdlTexture* t, const engine::RgbaImage& img);
    void evict(SdlTexture* t);
    void trim(const SdlTexture* keep);
    std::list<SdlTexture*> lru_;   // most recently drawn first
    std::size_t picture_budget_ = 0, picture_bytes_ = 0;

    // A screen frame nobody watches is noted down, not drawn; it is drawn
    // (replayed) when the screen is read back or drawn on for real.
    struct Command;
    bool recording() const { return !watched_ && !target_ && !replaying_; }
    void before_real_screen_work();
    void replay();
    void drop_record();
    bool watched_ = true, replaying_ = false;
    std::vector<Command> record_;
    std::vector<engine::Vertex> record_vertices_;
    std::vector<SdlTexture*> graveyard_;   // freed while the record still draws them
    std::uint64_t record_gen_ = 1;

    void real_clear(engine::Color c, double alpha);
    void real_fill_rect(float x, float y, float w, float h, engine::Color c, double alpha, engine::BlendMode blend);
    void real_triangles(const engine::Vertex* v, std::size_t n, engine::Texture* tex, engine::BlendMode blend);
    void real_texture_quad(engine::Texture* tex, float sx, float sy, float sw, float sh, float dx, float dy, float dw,
                           float dh, double angle, float pivot_x, float pivot_y, bool flip_x, bool flip_y,
                           engine::Color tint, double alpha, engine::BlendMode blend);
    void real_set_clip(bool on, int x, int y, int w, int h);
    void really_destroy(SdlTexture* t);
};

}  // namespace platform
