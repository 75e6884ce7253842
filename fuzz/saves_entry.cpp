#include "saves_entry.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json_in.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "meta/store_catalogue.h"
#include "shell/globals.h"
#include "shell/progress.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A data folder of this process's own, made once.
const fs::path& fuzz_dir() {
    static const fs::path dir = [] {
        engine::log_quiet() = true;
        engine::load_settings_file(engine::builtin_data_path("settings.json").string());
        const fs::path d = fs::temp_directory_path() / ("coinshelf_fuzz_saves_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void empty_folder(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) fs::remove_all(it->path(), ec);
    engine::forget_held_files();
}

// The chosen copy made live, then saved: the load fills defaults, rebuilds
// the lists from whatever the keys hold and dumps the map.
void load_and_save(const shell::ProgressCopies& copies) {
    shell::reset_globals();
    shell::gameProgress.clear();
    shell::loadSettings(copies);
    shell::gameProgress.set("gold", shell::gameProgress.num("gold") + 1);
    shell::saveSettings();
}

}  // namespace

int fuzz_saves_one_input(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = fuzz_dir();
    engine::set_data_dir(dir);
    empty_folder(dir);
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The local save as it lies on the disk: header, check, body.
    engine::write_file_atomic(dir / shell::kProgressFile, text);
    shell::ProgressCopies local;
    local.data_loc = shell::read_progress_file();
    local.loc_data_prog = shell::local_copy_grade(local.data_loc);
    load_and_save(local);

    // The map a correctly signed save would hold.
    json as_map = engine::parse_outside_json(text);
    if (as_map.is_object()) {
        empty_folder(dir);
        if (engine::write_protected_map(dir / shell::kProgressFile, as_map)) {
            shell::ProgressCopies signed_copy;
            signed_copy.data_loc = shell::read_progress_file();
            signed_copy.loc_data_prog = shell::local_copy_grade(signed_copy.data_loc);
            load_and_save(signed_copy);
        }
    }

    // The cloud slot's text, against a saved local copy.
    shell::CloudCopy cloud = shell::read_cloud_copy(text);
    shell::ProgressCopies both;
    both.data_loc = json{{"gold", 1}, {"entered_menu", 1}, {"time_stamp", 45000}};
    both.loc_data_prog = 3;
    both.data_cloud = std::move(cloud.map);
    both.claud_data_prog = cloud.grade;
    both.cloud_compared = true;
    load_and_save(both);

    // The catalogue: a reply, then whatever it left in the cache, then the
    // bytes as the cache itself.
    empty_folder(dir);
    meta::take_store_reply(0, 200, text);
    meta::sdat = json();
    meta::load_store_json();
    engine::write_text(meta::kStoreCacheFile, text);
    meta::sdat = json();
    meta::load_store_json();
    meta::sdat = json();
    return 0;
}
