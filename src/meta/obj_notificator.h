#pragma once
// The achievement banner. It waits its turn behind the banners already
// shown (2 seconds each), slides in from the right near the top of the
// screen, and once in place completes its record's bookkeeping: the progress
// moves to -1 (a reward waits) or -2 (done), the games service hears of it and
// the analytics events go out. Then it holds a second and slides out. It does
// not save and ends with its room.
#include <string>

#include "engine/instance.h"
#include "engine/text.h"

namespace meta {

class obj_notificator : public engine::Instance {
    OBJECT(obj_notificator, engine::Instance)
public:
    // Set by ach_complete.
    int draw_notification = 0;   // 1 while the banner runs
    int ach_nmb = -1;            // index of the record in ach_struct
    std::string text;            // the record's reached text, line-broken for the banner

    // Own state.
    int queue = 1;               // banners in the room at its creation, itself included
    int count = 0;               // frames waited for its turn
    int steps = 0;               // 0 start, 1 slide in, 2 hold, 3 slide out
    int step_ = 0;               // speed of the current slide, or frames held
    int wait = 60;               // frames held in place
    double banner_y = 250;       // the banner's height on the screen
    double textscale = 1;        // the text's scale, at most 1
    engine::TextImage text_img;  // `text` rendered once; freed with the banner

    void on_create() override;
    void step() override;
    void draw() override {}
    void draw_gui() override;
    void room_end() override;
    void dump_fields(nlohmann::json& out) const override;

private:
    void arrive();
};

}  // namespace meta
