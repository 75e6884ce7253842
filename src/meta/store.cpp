/*
 * Runs the store screen: a controller, three tabs and a scrolling list of rows built from the
 * catalogue. Selecting a tab clears the old list and sets begin_drw, and the controller's next
 * step builds the new one from the section that spr_ind names. A row settles its look and
 * ownership lazily while count is 0, and its event 15 leads to buy(), which charges gold and hands
 * the goods to a chest. Globals carry requests into the room: store_select picks the tab and
 * store_item_name picks a row to scroll to.
 */
#include "meta/store.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "meta/chest.h"
#include "meta/free_rows.h"
#include "meta/granting.h"
#include "meta/skin_kinds.h"
#include "meta/store_catalogue.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/scroll_bar.h"
#include "shell/statistics.h"
#include "shell/texts.h"
#include "shell/tooltip.h"

namespace meta {

REGISTER_OBJECT(obj_store_control);
REGISTER_OBJECT(obj_choose_store_panel);
REGISTER_OBJECT(obj_store_row);

using shell::G;
using shell::gameProgress;

namespace {

const engine::Color kPriceGold = engine::Color::hex(0xFFD54A);
const engine::Color kStruck = engine::Color::hex(0xD8E4FF);

// Values within 1e-9 of a whole number print without decimals, others with two: 5 gives "5" and
// 2.5 gives "2.50".
std::string number_text(double v) {
    const double r = std::round(v);
    if (std::abs(v - r) < 1e-9) return std::to_string(static_cast<long long>(r));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// A missing key and a value that is not a number both give the fallback; fractions go to the
// nearest integer, so 2.6 becomes 3.
int json_int(const nlohmann::json& row, const char* key, int fallback) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_number()) return fallback;
    return int(std::lround(it->get<double>()));
}

double json_num(const nlohmann::json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_number() ? it->get<double>() : 0;
}

// A row's name in the space between its picture and its price plate: the
// largest size at which no word is wider than the space and two lines fit.
void fit_caption(engine::TextImage& img, const std::string& text) {
    constexpr double kWidth = 370, kHeight = 150;
    double size = 48;
    // The sizes tested are 48, 44, 40 and 36. If none of them fits, the loop ends with 32, which
    // is used without a test.
    for (; size > 34; size -= 4) {
        double longest = 0;
        std::size_t from = 0;
        while (from <= text.size()) {
            std::size_t to = text.find_first_of(" \n", from);
            if (to == std::string::npos) to = text.size();
            // Two separators in a row give an empty word, which is skipped instead of measured.
            if (to > from) longest = std::max(longest, engine::text_measure(text.substr(from, to - from), size, 1).x);
            from = to + 1;
        }
        // Wrapping cannot help a single word that is too wide, so the longest word is checked
        // apart from the height of the wrapped text.
        if (longest <= kWidth && engine::text_measure(text, size, 1, kWidth).y <= kHeight) break;
    }
    img.set(text, size, 1, kWidth);
}

}  // namespace

// ---------------------------------------------------------------- prices and goods

double store_cost(double price, double discount) { return price - std::floor(price * discount / 100); }

// The last field tells buy() whether the row can be bought again: a skin sells once, tokens come
// three at a time and stay on sale. An empty result means the row is neither listed nor sold.
std::optional<store_goods> store_goods_of(const std::string& kind, int number) {
    if (kind == "Coin") return store_goods{"random_coin", number, false};
    if (kind == "Room") return store_goods{"random_room", number, false};
    if (kind == "Hand") return store_goods{"random_hand", number, false};
    if (kind == "Token") {
        if (number == 1) return store_goods{"restore_position_tokens", 3, true};
        if (number == 2) return store_goods{"give_5_coins_tokens", 3, true};
        if (number == 3) return store_goods{"polka_token", 3, true};
    }
    return std::nullopt;
}

// The tab number is also the value of spr_ind and store_select. The default covers tab 0 as well
// as numbers outside the range.
const char* store_section(int tab) {
    switch (tab) {
        case 1: return "Token";
        case 2: return "Coins";
        default: return "Skin";
    }
}

// Gives null in a room without a store controller, which is why the tabs and rows test the result
// before using it.
obj_store_control* store_control() { return engine::game().room().first<obj_store_control>(); }

// ---------------------------------------------------------------- the controller

void obj_store_control::on_create() {
    // A provisional position; room_start() moves it down by the top edge of the visible screen.
    start_y = 850;
    carriage_y = start_y;
}

void obj_store_control::room_start() {
    engine::Room& r = room();
    game().input().clear();
    store_catalogue();
    gameProgress.set("store_in", gameProgress.num("store_in") + 1);

    // The edges must be taken before anything below is placed, since the list start, the tabs and
    // the scroll bar are all derived from them.
    take_screen_edges();
    const double top = screen_top();
    carriage_x = r.width() / 2.0;
    start_y = 850 + top;
    carriage_y = start_y;
    tabs_y = r.height() / 4.0 + top;
    rules.zone_top = start_y - btn_dis;
    rules.threshold = 5;

    const int tab_depth = depth - 5;
    // A lower depth lies in front, so this keeps Back in front of the tabs; a Back button already
    // further forward stays where it is.
    if (engine::Instance* back = r.first_named("obj_btn_back")) back->depth = std::min(back->depth, tab_depth - 1);

    for (obj_choose_store_panel* t : r.all<obj_choose_store_panel>()) t->destroy();
    // A value outside 0 to 2 still selects a tab, so one list is always requested on entry.
    const int chosen = std::clamp(G().store_select, 0, 2);
    for (int i = 0; i < 3; ++i) {
        // The tabs stand 360 apart around the centre, at -360, 0 and +360.
        auto& tab = r.create<obj_choose_store_panel>(carriage_x + (i - 1) * 360.0, tabs_y, tab_depth);
        tab.ind = i;
        tab.image_index = i;
        static const char* const labels[] = {"store_skin", "store_token", "store_coins"};
        tab.draw_txt = shell::txt(labels[i]);
    }
    // Goes through the same event as a tab chosen by the player, so highlighting, clearing and the
    // build request have one path. It needs all three tabs to exist already.
    for (obj_choose_store_panel* t : r.all<obj_choose_store_panel>())
        if (t->ind == chosen) t->user_event(15);

    if (!bar) make_bar(header_edge(), screen_bottom(), depth - 2);
    engine::text_set_halign(engine::HAlign::Center);
    title.set(shell::txt("pic_store"), 64, 6);
}

void obj_store_control::room_end() {
    // A free reward not handed over here is not owed to the next free row shown.
    G().reward_for_ads = 0;
}

// Removes everything the last build placed and drops the pending scroll and blink requests, so
// that a glide meant for one tab does not carry over into the next. The rows take their badge and
// info button with them in on_destroy().
void obj_store_control::clear_list() {
    engine::Room& r = room();
    for (shell::obj_btn_in_scroll* i : r.all<shell::obj_btn_in_scroll>()) i->destroy();
    for (obj_collection_line* l : r.all<obj_collection_line>()) l->destroy();
    for (engine::Instance* p : r.all_named("obj_bonus_ones")) p->destroy();
    _start.reset();
    _end.reset();
    scroll_speed = 0;
    to_skin = 0;
    to_the_end = 0;
    end_check = 0;
    start_blink = 0;
}

// Lays the list out from top to bottom with carriage_y as the cursor. Two invisible lines mark the
// first and last positions, and _start and _end keep hold of them. The request flag is cleared
// first, so one request gives one build.
void obj_store_control::build_list() {
    engine::Room& r = room();
    begin_drw = 0;
    if (shell::obj_bar* b = bar.get()) {
        b->visible = true;
        // The new list starts unscrolled, so the knob goes back to the top of its track.
        if (shell::obj_slider* k = b->knob.get()) k->visible = true, k->y = b->topLimit;
    }
    carriage_y = start_y;
    auto& start = r.create<obj_collection_line>(carriage_x, carriage_y, depth + 21);
    start.visible = false;
    _start = &start;

    const nlohmann::json& cat = store_catalogue();
    const char* section = store_section(spr_ind);
    const nlohmann::json* rows = nullptr;
    if (cat.is_object() && cat.contains(section) && cat[section].is_array()) rows = &cat[section];
    if (rows) {
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const nlohmann::json& src = (*rows)[i];
            if (!src.is_object() || !src.contains("name") || !src["name"].is_string()) continue;
            const std::string row_name = src["name"].get<std::string>();
            if (!G().store_item_name.empty() && row_name == G().store_item_name) {
                // Cleared on the first match, so the request scrolls the list once and does not
                // repeat on later tab changes.
                G().store_item_name.clear();
                to_skin = 1;
                // This is the index in the catalogue section, counting entries that get skipped.
                // Rows store the same index in cnt, and after_release() compares the two.
                _step = int(i);
            }
            const int number = store_row_number(row_name);
            const std::string kind = store_row_kind(row_name);
            if (!store_goods_of(kind, number)) {
                // Nothing in the game can hand it over: it is not offered at all.
                engine::log_line("store: row " + row_name + " sells nothing the game can grant; left out");
                continue;
            }
            // On the skin tab, number 1 opens a new group and gets a heading above it, for example
            // "Coins" for the kind "Coin". The catalogue therefore has to list number 1 first
            // within each kind.
            if (spr_ind == 0 && number == 1) {
                carriage_y -= 50;
                auto& line = r.create<obj_collection_line>(carriage_x, carriage_y, depth + 21);
                line.string_to_draw = kind + "s";
                carriage_y += title_dis;
            }
            auto& row = r.create<obj_store_row>(carriage_x, carriage_y, depth + 20);
            row.name = row_name;
            row.item_name = kind;
            row.item_numb = number;
            row.distr = section;
            row.cnt = int(i);
            row.price = json_num(src, "price");
            // store_cost() reads the discount as a percentage and rounds the reduction down: a
            // price of 99 with 10 gives 99 - 9 = 90.
            row.discount = json_num(src, "discount");
            // Without a usable number the row gets -1, which by itself earns no badge.
            row.for_ads = src.contains("for_ads") ? json_int(src, "for_ads", -1) : -1;
            if (src.contains("loc")) {
                // A loc of 12 gives the key desc_12. The language suffix is added only for the
                // lookup, because txt() takes the bare key.
                const std::string key = "desc_" + number_text(json_num(src, "loc"));
                row.has_desc = G().local.count(key + G().loc) ? 1 : 0;
                row.desc_text = row.has_desc ? shell::txt(key) : "";
                if (!row.has_desc) engine::log_line("store: row " + row_name + " names a missing description " + key);
            } else {
                row.desc_text = "No description";
            }
            carriage_y += btn_dis;
        }
    }
    if (spr_ind == 0) carriage_y += 100;
    // The free row follows the paid ones on each tab, even when the catalogue has no section for
    // it.
    auto& free_row = r.create<obj_get_for_ads>(carriage_x + 5, carriage_y, depth + 20);
    free_row._case = spr_ind;
    carriage_y += btn_dis;
    auto& end = r.create<obj_collection_line>(carriage_x, carriage_y, depth + 21);
    end.visible = false;
    _end = &end;
}

void obj_store_control::after_release() {
    engine::Room& r = room();
    if (to_skin) {
        to_skin = 0;
        // A requested row below two thirds of the visible height is brought up to that line. With
        // edges at 0 and 1920 the line is at 1280, so a row at 2000 glides by 720, while one at
        // 900 stays put.
        const double two_thirds = screen_top() + (screen_bottom() - screen_top()) * 2 / 3;
        for (obj_store_row* row : r.all<obj_store_row>())
            if (row->cnt == _step && row->y > two_thirds) glide_by(row->y - two_thirds);
    }
    if (to_the_end) {
        to_the_end = 0;
        end_check = 1;
        // The list moves only as far as needed to bring the end marker to the bottom edge; a
        // marker already in view causes no movement.
        if (obj_collection_line* e = _end.get(); e && e->y > screen_bottom()) glide_by(e->y - screen_bottom());
    }
    // The blink waits until scrolling has stopped. If no scrolling is under way, it is set in this
    // same call.
    if (end_check && scroll_speed == 0) {
        end_check = 0;
        start_blink = 1;
    }
}

void obj_store_control::step() {
    // Built before the base step, so the scrolling code already sees the new rows in this frame.
    if (begin_drw) build_list();
    list_control::step();
}

void obj_store_control::draw() {
    draw_header_band(header_edge());
    engine::Room& r = room();
    const engine::Instance* back = r.first_named("obj_btn_back");
    // The banner follows Back; without that button it uses 110 below the top edge as the
    // reference.
    const double ty = (back ? back->y : screen_top() + 110) + 200;
    const engine::SpriteId banner = engine::sprites().get("spr_store_text");
    shell::draw_sprite_shadowed(banner, G().spr_loc_index, carriage_x, ty, 1, 1, 0, engine::colors::white, 1);
    // Shrinks a long title to 440 and never enlarges a short one: a width of 550 gives 0.8.
    const double k = title.width() > 0 ? std::min(1.0, 440 / title.width()) : 1;
    draw_text_shd(title, carriage_x, ty - 8, k);
}

void obj_store_control::dump_fields(nlohmann::json& j) const {
    list_control::dump_fields(j);
    j["spr_ind"] = spr_ind;
    j["to_the_end"] = to_the_end;
    j["start_blink"] = start_blink;
}

// ---------------------------------------------------------------- tabs

void obj_choose_store_panel::on_create() {
    sprite_index = engine::sprites().get("spr_store_tab");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
}

void obj_choose_store_panel::on_press(const engine::Touch&) {
    // The highlighted tab does nothing; another one lights up as it is pressed.
    if (enable || room().exists<shell::obj_scr_block>()) return;
    if (!press()) return;
    for (obj_choose_store_panel* t : room().all<obj_choose_store_panel>()) t->enable = t == this;
}

// Event 15 does the actual switch, while a press only moves the highlight. spr_ind has to be set
// before the controller's next step, because build_list() reads the section from it. Without a
// controller just the highlight changes.
void obj_choose_store_panel::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    if (r.exists<shell::obj_scr_block>()) return;
    for (obj_choose_store_panel* t : r.all<obj_choose_store_panel>()) t->enable = t == this;
    obj_store_control* c = store_control();
    if (!c) return;
    c->clear_list();
    c->spr_ind = ind;
    c->begin_drw = 1;
}

void obj_choose_store_panel::draw() {
    using engine::gfx::Variant;
    const double sx = _image_xscale, sy = _image_yscale;
    engine::gfx::sprite_ext(sprite_index, ind, x - 5, y + 5, sx, sy, 0, engine::colors::black, 0.5,
                            Variant::Silhouette);
    engine::gfx::sprite_ext(sprite_index, ind, x, y, sx, sy, 0, engine::colors::white, 1,
                            enable ? Variant::Normal : Variant::Grey);
    engine::text_set_halign(engine::HAlign::Center);
    // The text is set at full size and then scaled to at most 170 wide, so a longer translation
    // stays inside the tab.
    label.set(draw_txt, 50, 6);
    const double k = label.width() > 0 ? std::min(1.0, 170 / label.width()) : 1;
    draw_text_shd(label, x + 45 * sx, y - 2, k * sx, enable ? engine::colors::white : engine::Color::hex(0xC8CCD6));
    if (enable) draw_header();
}

void obj_choose_store_panel::draw_header() {
    obj_store_control* c = store_control();
    const double cx = c ? c->carriage_x : room().width() / 2.0;
    const double hy = y + 130;
    engine::gfx::sprite(engine::sprites().get("spr_collection_line"), 0, cx, y + 195);
    const engine::SpriteId tokens = engine::sprites().get("spr_tokens");
    engine::text_set_halign(engine::HAlign::Left);
    // Each figure has its own slot in counts, so the texts do not overwrite one another. Text is
    // drawn centred, and adding half its width makes it start 55 right of the icon whatever its
    // length.
    auto show = [&](int slot, int frame, double icon_x, double count) {
        shell::draw_sprite_shadowed(tokens, frame, icon_x, hy, 0.5, 0.5, 0, engine::colors::white, 1, 0.4);
        counts[slot].set(number_text(count), 56, 6);
        draw_text_shd(counts[slot], icon_x + 55 + counts[slot].width() / 2, hy + 2, 1, kPriceGold);
    };
    if (ind == 1) {
        // For tokens the picture frame equals the token number in store_goods_of(): 3 is
        // polka_token, 1 restore_position_tokens and 2 give_5_coins_tokens.
        show(0, 3, cx - 330, gameProgress.num("polka_token"));
        show(1, 1, cx - 60, gameProgress.num("restore_position_tokens"));
        show(2, 2, cx + 210, gameProgress.num("give_5_coins_tokens"));
    } else if (ind == 2) {
        show(3, 0, cx - 70, gameProgress.num("gold"));
    }
}

void obj_choose_store_panel::dump_fields(nlohmann::json& j) const {
    j["ind"] = ind;
    j["enable"] = enable;
}

// ---------------------------------------------------------------- rows

void obj_store_row::on_create() {
    sprite_index = engine::sprites().get("spr_store_row");
    image_speed = 0;
    adaptive = 0;
    obj_btn_in_scroll::on_create();
}

double obj_store_row::picture_scale() const {
    if (const skin_kind* k = skin_kind_of(item_name)) {
        // Skins are fitted into a 210 box whatever the size of their sprite, and rooms are drawn 5
        // percent smaller still. Tokens and coins use fixed scales.
        double s = skin_fit_scale(*k, 210);
        if (std::string(k->kind) == "Room") s *= 0.95;
        return s;
    }
    return distr == "Token" ? 1.1 : 0.95;
}

// Runs while count is 0, from step() or draw(), whichever comes first, and sets count to 1.
// Setting count back to 0 from outside makes the row check its ownership again.
void obj_store_row::set_up_look() {
    const skin_kind* k = distr == "Skin" ? skin_kind_of(item_name) : nullptr;
    if (k) {
        spr = skin_sprite(*k);
        // Ownership can only switch purchased on; a row already marked as bought keeps the mark.
        purchased = skin_owned(*k, item_numb) ? 1 : purchased;
    } else if (distr == "Token") {
        spr = engine::sprites().get("spr_tokens");
    } else {
        spr = engine::sprites().get("spr_store_coins");
    }
    engine::text_set_halign(engine::HAlign::Left);
    std::string words = name;
    if (k) words = skin_title(*k, item_numb);
    else if (distr == "Token") words = shell::txt("pic_token_" + std::to_string(item_numb));
    fit_caption(caption, words);
    count = 1;
    // The look may be set up many times, but the info button is a separate instance and must be
    // created once.
    if (!info_made) {
        info_made = 1;
        if (has_desc) {
            auto& i = room().create<shell::obj_item_info>(x - 375 + 100, y - 88, depth - 1);
            i.desc_text = desc_text;
            i.desc_spr = spr;
            i.desc_num = distr == "Coins" ? 0 : item_numb;
            i.obj_to_check = store_control();
            info = &i;
        }
    }
}

void obj_store_row::make_badge() {
    const engine::Rect b = bbox();
    auto& l = room().create<obj_ads_label>(b.left + 35, b.top + 10, depth - 1);
    // Token rows and x5 get a badge even without a positive for_ads, and then show 1.
    l.for_ads = for_ads > 0 ? for_ads : 1;
    label = &l;
}

void obj_store_row::drop_badge() {
    if (engine::Instance* l = label.get()) l->destroy();
    label.reset();
}

void obj_store_row::step() {
    // The badge waits for the first step because build_list() fills in the fields after creation,
    // when on_create() has already run. An owned skin may receive a badge here before its
    // ownership is known; the check after set_up_look() removes it in the same step.
    if (first_frame) {
        first_frame = 0;
        if (!purchased && (for_ads > 0 || distr == "Token" || name == "x5")) make_badge();
    }
    if (count == 0) set_up_look();
    if (purchased && label) drop_badge();
    obj_btn_in_scroll::step();
}

void obj_store_row::draw() {
    if (count == 0) set_up_look();
    // The ratio of the animated scale to the normal one. Offsets and sizes below are multiplied by
    // it, so the contents shrink together with the pressed plate.
    const double squash = image_xscale != 0 ? _image_xscale / image_xscale : 1;
    obj_btn::draw();

    // The picture in its window at the left.
    const double px = x - 375 * squash;
    const double ps = picture_scale() * squash;
    const int frame = distr == "Coins" ? 0 : item_numb;
    shell::draw_sprite_shadowed(spr, frame, px, y, ps, ps, 0, engine::colors::white, 1, 0.35);
    if (distr == "Token") {
        engine::text_set_halign(engine::HAlign::Center);
        side_label.set("x3", 52, 6);
        draw_text_shd(side_label, px + 70 * squash, y + 70 * squash, squash, kPriceGold);
    }
    draw_text_shd(caption, x - 225 * squash + caption.width() / 2 * squash, y, squash);

    // The price plate, or the owned mark.
    const double plate_x = x + 300 * squash;
    if (purchased) {
        shell::draw_sprite_shadowed(engine::sprites().get("spr_purch_en"), G().spr_loc_index, plate_x, y, squash,
                                    squash, 0, engine::colors::white, 1, 0.4);
        // An owned row ends here and shows neither price nor discount.
        return;
    }
    shell::draw_sprite_shadowed(engine::sprites().get("spr_price_skin"), 0, plate_x, y, squash, squash, 0,
                                engine::colors::white, 1, 0.4);
    engine::text_set_halign(engine::HAlign::Center);
    const double shown = cost();
    // Prices of 1000 and more are drawn smaller to leave room for the extra digit.
    const double big = (shown >= 1000 ? 0.6 : 0.7) * squash;
    const double tx = plate_x + 38 * squash;
    price_text.set(number_text(shown), 90, 6);
    if (discount > 0) {
        old_price_text.set(number_text(price), 90, 6);
        const double oy = y - 30 * squash, small = 0.46 * squash;
        draw_text_shd(old_price_text, tx, oy, small, kStruck, 0.9);
        // Half the drawn width plus 6, so the strike line sticks out a little on both sides of the
        // old price.
        const double half = old_price_text.width() * small / 2 + 6;
        engine::gfx::set_color(engine::Color::hex(0xB83A2E));
        engine::gfx::line(tx - half, oy + 2, tx + half, oy - 2, 5);
        engine::gfx::reset_state();
        draw_text_shd(price_text, tx, y + 18 * squash, big * 0.85, engine::colors::white);
        const double tag_x = plate_x + 124 * squash, tag_y = y - 90 * squash;
        shell::draw_sprite_shadowed(engine::sprites().get("spr_skidka"), 0, tag_x, tag_y, 0.8 * squash, 0.8 * squash,
                                    0, engine::colors::white, 1, 0.4);
        discount_text.set("-" + number_text(discount) + " %", 56, 6);
        draw_text_shd(discount_text, tag_x + 8 * squash, tag_y, 0.8 * squash);
    } else {
        draw_text_shd(price_text, tx, y, big, engine::colors::white);
    }
}

void obj_store_row::on_press(const engine::Touch& t) {
    engine::Room& r = room();
    obj_store_control* c = store_control();
    // Rows scroll up behind the header band, and a touch there must not press a row hidden under
    // it.
    if (c && t.y < c->header_edge()) return;
    // The info button and the badges lie on top of the row; a touch on one of them is left to that
    // object.
    if (engine::Instance* i = info.get(); i && i->bbox().contains(t.x, t.y)) return;
    for (obj_ads_label* l : r.all<obj_ads_label>())
        if (l->bbox().contains(t.x, t.y)) return;
    if (purchased) return;
    if (_block == 0 && !r.exists<shell::obj_scr_block>()) obj_btn_in_scroll::on_press(t);
}

void obj_store_row::on_release(const engine::Touch& t) {
    // A release that release_unblocks() reports as handled goes no further and does not reach the
    // button code.
    if (release_unblocks(*this, store_control())) return;
    obj_btn_in_scroll::on_release(t);
}

void obj_store_row::user_event(int n) {
    if (n == 15) buy();
}

void obj_store_row::buy() {
    engine::Room& r = room();
    if (_block || chest_exists(r) || purchased) return;
    // The skin may have been granted since the look was last set up. In that case the row is
    // marked as owned and no gold is taken.
    if (const skin_kind* k = distr == "Skin" ? skin_kind_of(item_name) : nullptr; k && skin_owned(*k, item_numb)) {
        purchased = 1;
        return;
    }
    const std::optional<store_goods> goods = store_goods_of(item_name, item_numb);
    if (!goods) {
        engine::log_line("store: row " + name + " sells nothing the game can grant; not sold");
        return;
    }
    const double c = cost();
    const double gold = gameProgress.num("gold");
    // Exactly enough gold is sufficient: a cost of 100 with 100 gold leaves 0.
    if (c <= gold) {
        // Set before the chest appears, so a second event 15 on a skin row stops at the check at
        // the top.
        if (!goods->stays_buyable) purchased = 1;
        // The charge and the grant in one step, saved once by the chest's grant.
        gameProgress.set("gold", gold - c);
        shell::stat_add("Spend_gold", "store", c);
        solo_chest_create(*this, goods->item, goods->count);
    } else {
        // Too little gold charges nothing. The restarted room reads store_select in room_start()
        // and opens on the coins tab.
        G().store_select = 2;
        game().room_restart();
    }
}

// The badge and the info button are instances of their own and would stay on the screen after a
// tab change if the row did not remove them.
void obj_store_row::on_destroy() {
    drop_badge();
    if (engine::Instance* i = info.get()) i->destroy();
}

void obj_store_row::dump_fields(nlohmann::json& j) const {
    j["name"] = name;
    j["item_name"] = item_name;
    j["item_numb"] = item_numb;
    j["price"] = price;
    j["discount"] = discount;
    j["cost"] = cost();
    j["for_ads"] = for_ads;
    j["purchased"] = purchased;
    j["_block"] = _block;
    j["cnt"] = cnt;
}

}  // namespace meta
