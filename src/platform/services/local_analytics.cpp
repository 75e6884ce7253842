/*
 * Builds a record for each event, appends it to the file and keeps it in memory even if the write
 * fails.
 */
#include "platform/services/local_analytics.h"

#include "platform/services/json_lines.h"

namespace platform {

void LocalAnalytics::event(const std::string& name, const nlohmann::json& params) {
    nlohmann::json record = {{"name", name}, {"params", params}};
    if (stamp_->frame >= 0) record["frame"] = stamp_->frame;
    append_json_line(file_, record);
    sent_.push_back(std::move(record));
}

}  // namespace platform
