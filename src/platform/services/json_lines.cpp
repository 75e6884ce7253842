/*
 * Stores records as one JSON text per line and reads them back. Each append opens, writes and
 * closes the file, so no handle stays open between calls, and a damaged line costs the reader only
 * that line.
 */
#include "platform/services/json_lines.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/log.h"

namespace platform {

bool append_json_line(const std::filesystem::path& path, const nlohmann::json& record) {
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, fopen fails below and
    // reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Replace, not throw: a record with a broken text is still worth keeping.
    const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        engine::log_line("records: cannot open " + path.string() + " for appending");
        return false;
    }
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // flushes, so a full disk may show up only here.
    if (std::fclose(f) != 0 || !ok) {
        engine::log_line("records: write failed on " + path.string());
        return false;
    }
    return true;
}

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<nlohmann::json> read_json_lines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            engine::log_line("records: " + path.string() + " line " + std::to_string(number) +
                             " is not JSON; skipped");
            continue;
        }
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace platform
