// The fuzz targets' seed corpora and every crash input saved from a fuzzing
// run, replayed through the same entry functions without libFuzzer: none of
// them may crash, hang or throw.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage.h"
#include "saves_entry.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs_of(const std::string& target) {
    std::vector<fs::path> out;
    for (const char* kind : {"corpus", "crashes"}) {
        const fs::path dir = fs::path(COINSHELF_FUZZ_DIR) / kind / target;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) out.push_back(it->path());
    }
    return out;
}

TEST(FuzzReplay, SavesCorpusAndCrashInputsGoThroughTheReaders) {
    const fs::path old_dir = engine::data_dir();
    const std::vector<fs::path> inputs = inputs_of("saves");
    ASSERT_FALSE(inputs.empty()) << "no seed corpus under " << COINSHELF_FUZZ_DIR;
    for (const fs::path& p : inputs) {
        SCOPED_TRACE(p.filename().string());
        const std::string bytes = engine::read_file(p).value_or("");
        EXPECT_EQ(fuzz_saves_one_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
    engine::set_data_dir(old_dir);
}

}  // namespace
