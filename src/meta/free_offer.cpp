/*
 * Hands free offer codes to the services controller, and logs a line instead of granting when the
 * controller or the button's code is absent.
 */
#include "meta/free_offer.h"

#include "engine/log.h"
#include "shell/obj_services.h"

namespace meta {

REGISTER_ABSTRACT_OBJECT(obj_free_offer_btn);

bool free_offer_grant(int code) {
    shell::obj_services* s = shell::services_controller();
    if (!s) {
        engine::log_line("free offer " + std::to_string(code) + ": no services controller; nothing granted");
        return false;
    }
    // The code goes in first, because event 4 takes it from here.
    s->current_reward = code;
    s->user_event(4);
    return true;
}

void obj_free_offer_btn::user_event(int n) {
    if (n != 15) return;
    if (free_offer_code < 0) {
        engine::log_line("free offer button " + object_name() + " has no offer code");
        return;
    }
    free_offer_grant(free_offer_code);
}

}  // namespace meta
