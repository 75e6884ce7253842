#pragma once
// The well's two aiming hands. Each stands on a table of its own (my_table):
// the right hand to the right of it like the classic hand, the left hand
// mirrored to its left. They handle the well's coin, fly every new coin in
// from the counter and never charge the counter (it holds the run's tries).
#include "engine/geometry.h"
#include "shot/hand.h"

namespace well {

// What both well hands share (not an object type of its own).
class well_hand : public shot::obj_n_joystick {
public:
    shot::obj_n_coin& create_coin_instance() override;
    // A well coin at the coin's creation point whose loss costs no try.
    shot::obj_n_coin& create_preview_instance() override;
    void start_supply_flight() override;
    // Where a new coin of this hand is made before it is put on the coin point.
    virtual engine::Vec2 coin_creation_point() const = 0;
    // The side of its table the supply flight ends on (1 right, 0 left).
    virtual int table_right() const = 0;

protected:
    void turn_end_pass() override;
};

class obj_n_joystick_right : public well_hand {
    OBJECT(obj_n_joystick_right, well_hand)
    engine::Vec2 coin_creation_point() const override { return {x + 152, y - 77}; }
    int table_right() const override { return 1; }
};

class obj_n_joystick_left : public well_hand {
    OBJECT(obj_n_joystick_left, well_hand)
    void on_create() override;
    engine::Vec2 coin_creation_point() const override { return {x + 300, y - 77}; }
    int table_right() const override { return 0; }
};

}  // namespace well
