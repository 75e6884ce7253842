#pragma once
// The services controller: one instance from the first entry into the main
// menu to the end of the run. Its creation sets the run's tuning values and
// counters, builds the built-in tables and the reward table, loads the
// statistics, asks the catalogue host for a fresh store catalogue, starts the
// remote configuration, opens the what's-new panel for a returning player
// and marks the arcade stages already opened. Every frame it keeps the
// statistics; its custom event 4 grants a free reward offer.
#include <functional>
#include <string>
#include <vector>

#include "engine/instance.h"

namespace shell {

class obj_services : public engine::Instance {
    OBJECT(obj_services, engine::Instance)
    int current_reward = 0;   // the free offer being granted (custom event 4)
    // The exchange dialog's rates: gold per step and tokens per step.
    int gold_for_plus_5 = 1, plus_5_token = 3;
    int gold_for_restore = 1, restore_token = 3;
    int enable = 1;           // 0 once the catalogue reply was unusable
    int store_request = -1;   // the id of this run's catalogue request, -1 none

    void on_create() override;
    void step() override;
    // 2: the built-in tables and the catalogue again; 4: the free offer current_reward.
    void user_event(int n) override;
    void on_async(const engine::AsyncEvent& ev) override;
    void dump_fields(nlohmann::json& j) const override;

private:
    void request_catalogue();
    void on_catalogue_answer(const nlohmann::json& answer);
    void open_whats_new();
    void mark_opened_stages();
};

// The controller, made on the first call (the main menu's creation code
// calls this); later calls return the same instance.
obj_services& ensure_services();
// The controller when it exists.
obj_services* services_controller();

// The grant of a free offer code whose steps belong to a mode (0 and 1
// classic, 7 the arcade chest, 9 and 10 the well, 11 the bonus well): the
// mode registers it; custom event 4 runs it and then saves. Codes 4, 5 and 6
// (the store's free rows) are the controller's own; 11 without a
// registration sets the next well run to the reward variant and goes to the well.
void set_free_offer_grant(int code, std::function<void()> grant);

// Steps that later modes add to the controller's creation (the well's torch
// particles), run last, in the order added.
void add_services_start_step(std::function<void()> step);

}  // namespace shell
