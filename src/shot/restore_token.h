#pragma once
// The restore token: a button beside the shots counter that spends the
// player's rebuild tokens ("restore_position_tokens"). In classic it undoes
// the last shot after a question (obj_restore_dialog): the tower comes back
// as it stood when that shot was released, with the counter as it was then.
// In the well it gives one more try at once. Without a token it leads to
// gold: the exchange dialog with gold in hand, else the store (once it is
// open), else a tooltip saying so.
#include "engine/instance.h"
#include "engine/text.h"
#include "shell/obj_btn.h"
#include "shot/seams.h"

namespace shot {

class obj_restore_token : public shell::obj_btn, public restore_token_fields {
    OBJECT(obj_restore_token, shell::obj_btn)
    int active = 1;        // shown and pressable; fixed at room start
    // used (from restore_token_fields): a restore was asked for since the last shot
    int ready = 0;         // the press passed every test
    engine::TextImage help_label;
    engine::TextImage count_text;

    void on_create() override;
    void room_start() override;
    void step() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    // A small tooltip over the button, unless one is open already; true when it opened one.
    bool tooltip(const std::string& text_key, bool narrow = false);
};

// The question before a rebuild: "Restore last shot?", Not now and OK.
class obj_restore_dialog : public engine::Instance {
    OBJECT(obj_restore_dialog, engine::Instance)
    engine::Ref<engine::Instance> block, btn_ok, btn_not_now;
    engine::TextImage question;
    int armed = 0;         // a press has begun since it opened: its release may close it
    int closing = -1;      // frames left after the back key hid it; -1 not closing

    void on_create() override;
    void step() override;
    void draw() override;
    void on_global_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;
};

class obj_btn_restore_rst : public shell::obj_btn {
    OBJECT(obj_btn_restore_rst, shell::obj_btn)
    engine::Ref<engine::Instance> dialog;
    engine::TextImage caption;
    void on_create() override;
    void draw() override;
    void user_event(int n) override;
};

class obj_btn_restore_con : public shell::obj_btn {
    OBJECT(obj_btn_restore_con, shell::obj_btn)
    engine::Ref<engine::Instance> dialog;
    engine::TextImage caption;
    void on_create() override;
    void draw() override;
    void user_event(int n) override;
};

}  // namespace shot
