#pragma once
// The play background: the room skin's picture behind everything. Its
// bounding box is the visible area the interface anchors to (mantain). At
// its room start it makes the skin's decorations (decorations.h).
#include "engine/instance.h"

namespace shot {

class obj_bg_play : public engine::Instance {
    OBJECT(obj_bg_play, engine::Instance)
    void on_create() override;
    void room_start() override;
    void draw() override;
};

}  // namespace shot
