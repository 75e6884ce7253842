#pragma once
// The shared loader behind the animation data (curves, timeline animations,
// skeletons, paths): one JSON file a thing in its own folder under the
// built-in data folder, read the first time it is asked for and kept.
//
// A thing is found by its name (the file name without ".json") or by its
// number: the file's "id" field, or the file name itself when that is a whole
// number ("4.json" is number 4). A file that is missing or malformed gives one
// log line and the caller's fallback.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/storage.h"

namespace engine::detail {

// Reads and parses a JSON file; nullopt (and a log line naming `what`) on failure.
std::optional<nlohmann::json> load_json_file(const std::filesystem::path& file, const std::string& what);

// Number of a data file: its "id" field, else its name when that is a whole number, else -1.
int asset_number(const std::string& name, const nlohmann::json& j);

template <class T>
class AssetLibrary {
public:
    // parse: builds the thing or returns nullopt with a reason in `error`.
    using Parser = std::optional<T> (*)(const std::string& name, const nlohmann::json& j, std::string& error);

    AssetLibrary(std::string kind, std::string subfolder, Parser parse)
        : kind_(std::move(kind)), subfolder_(std::move(subfolder)), parse_(parse) {}

    const T* find(const std::string& name) {
        if (auto it = items_.find(name); it != items_.end()) return it->second.get();
        if (missing_.count(name)) return nullptr;
        if (!load_file(name, folder() / (name + ".json"), true)) {
            missing_.insert(name);
            return nullptr;
        }
        return items_.at(name).get();
    }

    const T* find(int number) {
        if (auto it = numbers_.find(number); it != numbers_.end()) return find(it->second);
        if (!scanned_) {
            scanned_ = true;
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(folder(), ec)) {
                if (e.path().extension() != ".json") continue;
                const std::string name = e.path().stem().string();
                if (!items_.count(name) && !missing_.count(name) && !load_file(name, e.path(), true))
                    missing_.insert(name);
            }
            if (auto it = numbers_.find(number); it != numbers_.end()) return find(it->second);
        }
        if (warned_numbers_.insert(number).second)
            log_line_(kind_ + " number " + std::to_string(number) + ": none in " + folder().string());
        return nullptr;
    }

    // Adds or replaces a thing from JSON in memory (tests, editors); false when malformed.
    bool define(const std::string& name, const nlohmann::json& j) {
        missing_.erase(name);
        return add(name, j, "(defined in code)");
    }

    // An empty path goes back to the built-in folder.
    void set_folder(const std::filesystem::path& folder) {
        folder_.reset();
        if (!folder.empty()) folder_ = folder;
        for (auto& [n, t] : items_) replaced_.push_back(t);
        items_.clear();
        numbers_.clear();
        missing_.clear();
        warned_numbers_.clear();
        scanned_ = false;
    }

    std::filesystem::path folder() const {
        return folder_ ? *folder_ : builtin_data_dir() / subfolder_;
    }

private:
    bool load_file(const std::string& name, const std::filesystem::path& file, bool log_missing) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            if (log_missing) log_line_(kind_ + " '" + name + "': no file " + file.string());
            return false;
        }
        auto j = load_json_file(file, kind_ + " '" + name + "'");
        return j && add(name, *j, file.string());
    }

    bool add(const std::string& name, const nlohmann::json& j, const std::string& where) {
        std::string error;
        std::optional<T> t = parse_(name, j, error);
        if (!t) {
            log_line_(kind_ + " '" + name + "' (" + where + "): " + error);
            return false;
        }
        // A replaced thing stays alive: players and sequences may still point at it.
        if (auto old = items_.find(name); old != items_.end()) replaced_.push_back(old->second);
        items_[name] = std::make_shared<T>(std::move(*t));
        if (int n = asset_number(name, j); n >= 0) numbers_[n] = name;
        return true;
    }

    static void log_line_(const std::string& s) { log_line(s); }

    std::string kind_, subfolder_;
    Parser parse_;
    std::optional<std::filesystem::path> folder_;
    std::map<std::string, std::shared_ptr<T>> items_;
    std::vector<std::shared_ptr<T>> replaced_;
    std::map<int, std::string> numbers_;
    std::set<std::string> missing_;
    std::set<int> warned_numbers_;
    bool scanned_ = false;
};

}  // namespace engine::detail
