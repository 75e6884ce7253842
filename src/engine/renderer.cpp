/*
 * Gives each renderer its own serial and supplies the default lazy texture path, along with a
 * renderer that keeps texture sizes but no pixels. NullRenderer's textures all come from make(),
 * which stamps them with that serial.
 */
#include "engine/renderer.h"

#include <atomic>

namespace engine {

namespace {
// Counting starts at 1, so a texture's default maker of 0 matches no renderer.
std::atomic<std::uint64_t> g_next_serial{1};
}

Renderer::Renderer() : serial_(g_next_serial.fetch_add(1)) {}

Texture* Renderer::create_lazy_texture(int w, int h, PixelSource make) {
    if (w <= 0 || h <= 0 || !make) return nullptr;
    RgbaImage img = make();
    // Callers lay out by the size they asked for, so a picture of another size is refused.
    if (img.width != w || img.height != h) return nullptr;
    return create_texture(img);
}

// ---------------------------------------------------------------- NullRenderer

Texture* NullRenderer::make(int w, int h, bool target) {
    if (w <= 0 || h <= 0) return nullptr;
    auto* t = new Texture;
    t->w = w;
    t->h = h;
    t->target = target;
    t->maker = serial();
    return t;
}

Texture* NullRenderer::create_texture(const RgbaImage& image) { return make(image.width, image.height, false); }
Texture* NullRenderer::create_target(int w, int h) { return make(w, h, true); }
Texture* NullRenderer::create_lazy_texture(int w, int h, PixelSource) { return make(w, h, false); }

void NullRenderer::destroy_texture(Texture* t) {
    if (!t) return;
    // Unbind first, or output_width() would read a deleted texture.
    if (target_ == t) target_ = nullptr;
    delete t;
}

void NullRenderer::set_target(Texture* target) {
    if (target && !target->target) return;
    target_ = target;
}

RgbaImage NullRenderer::read_pixels() {
    RgbaImage img;
    img.width = output_width();
    img.height = output_height();
    img.pixels.assign(std::size_t(img.width) * img.height * 4, 0);
    return img;
}

}  // namespace engine
