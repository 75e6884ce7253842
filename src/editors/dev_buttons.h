#pragma once
// The developers' controls: the seven buttons of the main menu that lead into
// the editors and test rooms, and the counters, the audio monitor and the
// test bodies that stand in the developers' room Room20. Only a developers'
// build shows or takes any of them (engine::DeviceProfile::developer_build).
#include <string>
#include <vector>

#include "engine/audio.h"
#include "shell/obj_btn.h"

namespace editors {

// A blank developer button with its caption written over it.
class dev_button : public shell::obj_btn {
    OBJECT(dev_button, shell::obj_btn)
    void on_create() override;
    void draw() override;
    virtual std::string caption() const { return ""; }
    void dump_fields(nlohmann::json& j) const override;
};

// ---- the main menu's seven
class obj_btn_level_editor : public dev_button {
    OBJECT(obj_btn_level_editor, dev_button)
    std::string caption() const override { return "level editor"; }
    void user_event(int n) override;
};
class obj_btn_bg_editor : public dev_button {
    OBJECT(obj_btn_bg_editor, dev_button)
    std::string caption() const override { return "BG editor"; }
    void user_event(int n) override;
};
class obj_btn_well_editor : public dev_button {
    OBJECT(obj_btn_well_editor, dev_button)
    std::string caption() const override { return "Well editor"; }
    void user_event(int n) override;
};
class obj_btn_well_type : public dev_button {
    OBJECT(obj_btn_well_type, dev_button)
    std::string caption() const override;
    void user_event(int n) override;
};
class obj_btn_play_well_dbg : public dev_button {
    OBJECT(obj_btn_play_well_dbg, dev_button)
    std::string caption() const override { return "Play well"; }
    void user_event(int n) override;
};
class obj_btn_ads_test : public dev_button {
    OBJECT(obj_btn_ads_test, dev_button)
    std::string caption() const override { return "MP_test"; }
    void user_event(int n) override;
};
// Wipes the progress back to the defaults, saves it and closes the game two
// seconds later; every press is locked meanwhile.
class obj_btn_test : public dev_button {
    OBJECT(obj_btn_test, dev_button)
    std::string caption() const override { return "RST DATA"; }
    void user_event(int n) override;
    void on_alarm(int n) override;
};

// ---- Room20's controls (no captions of their own: Room20 labels them)
class obj_btn_nointeret : public dev_button {
    OBJECT(obj_btn_nointeret, dev_button)
    void user_event(int n) override;
};
// A progress counter set to 0 or raised by a step, then saved.
class dev_counter_button : public dev_button {
    OBJECT(dev_counter_button, dev_button)
    void user_event(int n) override;
    virtual const char* key() const { return ""; }
    virtual int step_by() const { return 0; }   // 0: set the key to 0
};
#define COINSHELF_DEV_COUNTER(Name, Key, Step)                                 \
    class Name : public dev_counter_button {                                   \
        OBJECT(Name, dev_counter_button)                                       \
        const char* key() const override { return Key; }                       \
        int step_by() const override { return Step; }                          \
    };
COINSHELF_DEV_COUNTER(obj_btn_gold_0, "gold", 0)
COINSHELF_DEV_COUNTER(obj_btn_gold_plus_5, "gold", 5)
COINSHELF_DEV_COUNTER(obj_btn_plus_5_0, "give_5_coins_tokens", 0)
COINSHELF_DEV_COUNTER(obj_btn_plus_5_1, "give_5_coins_tokens", 1)
COINSHELF_DEV_COUNTER(obj_btn_restore_0, "restore_position_tokens", 0)
COINSHELF_DEV_COUNTER(obj_btn_restore_1, "restore_position_tokens", 1)
COINSHELF_DEV_COUNTER(obj_btn_polka_0, "polka_token", 0)
COINSHELF_DEV_COUNTER(obj_btn_polka_1, "polka_token", 1)
#undef COINSHELF_DEV_COUNTER

// The audio monitor: S brings it to the middle of the room (and takes it
// away again); while switched on it lists which of its 20 sounds play.
class obj_btn_audio_debug : public dev_button {
    OBJECT(obj_btn_audio_debug, dev_button)
    int switch_dbg = 0;
    int btn_active = 0;
    std::vector<std::string> all_snd;
    std::vector<std::string> cur_play;

    void on_create() override;
    void on_press(const engine::Touch& t) override;
    void step() override;
    void user_event(int n) override;
    void draw() override;
    std::string caption() const override { return switch_dbg ? "AUDI DBG ON" : "AUDI DBG OFF"; }
    void dump_fields(nlohmann::json& j) const override;
};

// Drops two test coins: one at a random x near the top, one at the pointer.
class obj_coin_spawner : public dev_button {
    OBJECT(obj_coin_spawner, dev_button)
    void user_event(int n) override;
};

// The spawner's coin: a plain coin body that only falls and collides.
class obj_coin : public engine::Instance {
    OBJECT(obj_coin, engine::Instance)
    void on_create() override;
};

// A physics test body: spun at creation, pushed left while it moves, and
// labelled with its x to nine decimal places.
class obj_quad : public engine::Instance {
    OBJECT(obj_quad, engine::Instance)
    void on_create() override;
    void step() override;
    void draw() override;
};

// The floor of Room20 the test bodies land on.
class obj_test_floor : public engine::Instance {
    OBJECT(obj_test_floor, engine::Instance)
    void on_create() override;
    void draw() override;
};

// Writes what each of Room20's captionless buttons does beside it.
class obj_room20_labels : public engine::Instance {
    OBJECT(obj_room20_labels, engine::Instance)
    void draw() override;
};

}  // namespace editors
