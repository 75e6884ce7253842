/*
 * Makes a uniquely named folder for one object's lifetime and deletes it, with its contents, in
 * the destructor.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto p = std::filesystem::temp_directory_path() /
                 (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                  std::to_string(rd() % 100000));
        std::error_code ec;
        if (std::filesystem::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    path_ = std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
    std::error_code ec;
    // After 100 failed tries the constructor settles for the shared temp folder itself, so that
    // path must be left alone here.
    if (path_ != std::filesystem::temp_directory_path()) std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
