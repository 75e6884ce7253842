#pragma once
#include <algorithm>
#include <cctype>
#include <string>

namespace platform {

// True for "http://..." and "https://..." (scheme in any case): the only
// addresses the game fetches or hands to the browser.
inline bool is_web_url(const std::string& url) {
    auto starts = [&](const std::string& scheme) {
        return url.size() > scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return starts("http://") || starts("https://");
}

}  // namespace platform
