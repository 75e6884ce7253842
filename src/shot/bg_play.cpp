#include "shot/bg_play.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shot/decorations.h"
#include "shot/seams.h"

namespace shot {

REGISTER_OBJECT(obj_bg_play);

void obj_bg_play::on_create() {
    sprite_index = engine::sprites().get("spr_bg_play");
    image_speed = 0;
    depth = 100;
}

void obj_bg_play::room_start() {
    shell::fitToScreen();
    // The room skin; the background editor shows its own choice.
    const std::string& r = room().name();
    double frame = shell::gameProgress.num("current_room_skin");
    if (r == "room_bg_editor") frame = shell::G().select_env_room;
    if (r == "room_multiplayer_1" && !shell::G().game_with_bot)
        if (auto* mp = first_with<battle_client_fields>(room(), "obj_MP_srv")) frame = mp->opp_room;
    // A skin past the picture's frames shows (and decorates) the first one;
    // without drawn frames (no display) the skin number stands as it is.
    const engine::Sprite* pic = engine::sprites().at(sprite_index);
    const int frames = pic ? int(pic->frames.size()) : 0;
    image_index = frame >= 0 && (frames == 0 || frame < frames) ? std::floor(frame) : 0;
    // The skin's decorations, everywhere but the tutorial and the well.
    if (r == "room_study" || shell::is_well_room(r)) return;
    // A room entered straight away (before the menu loaded the tables) reads them here.
    if (shell::env_data.empty()) shell::load_level_and_decoration_tables();
    create_decorations(room(), int(image_index), shell::env_data);
}

void obj_bg_play::draw() {
    namespace gfx = engine::gfx;
    draw_self();
    // The soft light falling from the top of what is seen: from just above
    // the lower of the picture's and the view's top edges, twice the strip's
    // height tall, over the picture's whole width.
    const engine::SpriteId top = engine::sprites().get("spr_top_bg");
    if (const engine::Sprite* s = engine::sprites().at(top)) {
        const engine::Rect b = bbox();
        const double y0 = std::max(b.top, room().view.y) - 1;
        gfx::sprite_stretched(top, 0, b.left, y0, b.width(), 2.0 * s->height, engine::colors::white, 0.3);
    }
}

}  // namespace shot
