#pragma once
// Free reward offers: a button that grants its reward at once when tapped.
// Every offer has a number, its free_offer_code; the grants themselves live
// with the services controller (its custom event 4), which runs the grant of
// the code put into its current_reward and then saves.
//
//   4, 5, 6  the store's free rows (skins, tokens, gold)
//   7        the triple reward of the arcade level chest (granted by the chest)
//   9, 10    the well lose panel (one more try; the run's gold)
//   11       the bonus well
// Offers 0 and 1 (the classic lose panel) grant through their own button.
#include "shell/obj_btn.h"

namespace meta {

// Grants free offer `code` now, in this frame, and saves. False (logged)
// when there is no services controller to grant it.
bool free_offer_grant(int code);

// The base of the offer buttons: its click grants free_offer_code. A child
// sets the code and its picture and may refuse presses in its own on_press.
class obj_free_offer_btn : public shell::obj_btn {
    OBJECT(obj_free_offer_btn, shell::obj_btn)
public:
    int free_offer_code = -1;
    void user_event(int n) override;
};

}  // namespace meta
