#pragma once
// The run controller of the endless well (obj_well_controller): the run's
// variant, its record and gold, the chain end of the generated well, the
// side objects of the run, the HUD lines, the lose hand-off and the end of
// the run.
#include "engine/instance.h"
#include "engine/sequence.h"
#include "engine/text.h"
#include "shell/back.h"

namespace well {

// The gold that reaching record r adds in the reward steps.
int next_rew(int r);

class obj_well_controller : public engine::Instance, public shell::well_controller_fields {
    OBJECT(obj_well_controller, engine::Instance)
    int curr_record = 0;
    int time = 30;
    engine::Ref<engine::Instance> st_obj;     // the chain end
    engine::Ref<engine::Sequence> lose_seq;
    engine::Ref<engine::Sequence> enter_seq;
    engine::Color coin_kos_0 = engine::colors::white;
    int coin_kos_1 = 0;

    void on_create() override;
    void room_start() override;
    void room_end() override;
    void step() override;
    void draw() override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;

    // Records a shelf reached: the record, the stored best (saved at once) and the well achievements.
    void shelf_reached();

private:
    void reward_step();
    engine::TextImage record_line_, gold_line_;
    int record_drawn_ = -1;
    double gold_drawn_ = -1;
    int rewarded_for_ = 0;   // the record the reward step last ran for
};

obj_well_controller* controller(engine::Room& room);

}  // namespace well
