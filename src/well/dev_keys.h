#pragma once
// The developers' keys of the well's own objects (the run controller, the
// camera mover and the bonus-well timer). Each call does nothing unless the
// build is a developers' build; the owners call them once a frame.
namespace well {

class obj_well_controller;
class well_cam_mover;
class obj_well_bonus_timer;

// keypad + held: a shot more; keypad * held: a shelf more on the run's count;
// keypad - press: one of each less; F2: twenty rounds of shelves and chunk 11
// above the chain end; Ctrl with the wheel down: every button shown or hidden.
void controller_dev_keys(obj_well_controller& ctl);
// Shift with an arrow: the view moves 25 px a frame; Alt: the camera stops or
// starts and every level object's physics comes on, start goals becoming goals.
void camera_dev_keys(well_cam_mover& cam);
// Left/right arrow held: 10000 frames off or on the wait; 0 clears the
// achievement's progress, 9 completes it.
void bonus_timer_dev_keys(obj_well_bonus_timer& timer);

// F2's twenty rounds on the chain end; false (logged) when the end has no hand side.
bool dev_build_up(obj_well_controller& ctl);

}  // namespace well
