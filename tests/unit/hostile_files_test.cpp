// Files that a hostile or failing device puts in the game's way: absent,
// empty, cut short, a folder in their place, unopenable, failing with an I/O
// error, far too large. For each of the files the game reads (the local
// save, the statistics, the cloud slot, the catalogue cache) the real reader
// runs on a real file: it must not throw, must say which file and why, must
// use the right fallback and must keep what could not be read.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json_in.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "meta/store_catalogue.h"
#include "platform/services/local_games.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/statistics.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::LogCapture;
using testing_support::TempDir;

enum class Fault { Absent, Empty, Truncated, Folder, Unopenable, IoError, Huge };
enum class File { Progress, Statistics, CloudSlot, Catalogue };

const char* fault_name(Fault f) {
    switch (f) {
        case Fault::Absent: return "absent";
        case Fault::Empty: return "empty";
        case Fault::Truncated: return "truncated";
        case Fault::Folder: return "a folder";
        case Fault::Unopenable: return "unopenable";
        case Fault::IoError: return "an I/O error";
        case Fault::Huge: return "100 MB";
    }
    return "?";
}

// A file that exists but cannot be opened. Root opens anything whatever its
// permissions, so there a link that points at itself stands in for it.
void make_unopenable(const fs::path& p) {
    if (::geteuid() == 0) {
        fs::create_symlink(p.filename(), p);
    } else {
        std::ofstream(p) << "{}";
        fs::permissions(p, fs::perms::none);
    }
}
std::string unopenable_cause() { return std::strerror(::geteuid() == 0 ? ELOOP : EACCES); }

bool unreadable_fault(Fault f) { return f == Fault::Folder || f == Fault::Unopenable || f == Fault::IoError || f == Fault::Huge; }

// What the reader logs for a fault (empty: nothing about the file).
std::string expected_cause(Fault f, File file) {
    const bool map = file == File::Progress || file == File::Statistics;
    switch (f) {
        case Fault::Absent: return "";
        case Fault::Empty: return map ? "has no valid header" : file == File::Catalogue ? "is not JSON" : "";
        case Fault::Truncated: return map ? "fails its integrity check" : file == File::Catalogue ? "is not JSON" : "";
        case Fault::Folder: return "a folder stands in its place";
        case Fault::Unopenable: return unopenable_cause();
        case Fault::IoError: return std::strerror(EIO);
        case Fault::Huge: return "larger than";
    }
    return "";
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        engine::load_settings_file(engine::builtin_data_path("settings.json").string());
        engine::forget_held_files();
        shell::reset_globals();
        shell::gameProgress.clear();
        meta::sdat = json();
    }
    void TearDown() override {
        engine::forget_held_files();
        meta::sdat = json();
        engine::set_data_dir(old_dir_);
    }

    fs::path path_of(File f) const {
        switch (f) {
            case File::Progress: return dir_ / shell::kProgressFile;
            case File::Statistics: return dir_ / shell::kStatFile;
            case File::CloudSlot: return dir_ / "cloud" / "global_gameprogress.txt";
            case File::Catalogue: return dir_ / meta::kStoreCacheFile;
        }
        return {};
    }

    // The rich content each file holds before the fault.
    static std::string rich_text(File f) {
        switch (f) {
            case File::CloudSlot: return json{{"gold", 500}, {"coinsRecord", 25}, {"time_stamp", 45000}}.dump();
            case File::Catalogue: return json{{"Skin", {{{"name", "Coin3"}, {"price", 7}, {"discount", 0}}}}}.dump();
            default: return "";
        }
    }

    void prepare(Fault fault, File file) {
        const fs::path p = path_of(file);
        fs::create_directories(p.parent_path());
        auto write_rich = [&] {
            if (file == File::Progress) {
                ASSERT_TRUE(engine::write_protected_map(
                    p, {{"gold", 500}, {"coinsRecord", 25}, {"entered_menu", 1}, {"notes", std::string(300, 'n')}}));
            } else if (file == File::Statistics) {
                ASSERT_TRUE(engine::write_protected_map(p, {{"timer", 777}, {"notes", std::string(300, 'n')}}));
            } else {
                std::ofstream(p) << rich_text(file);
            }
        };
        switch (fault) {
            case Fault::Absent: break;
            case Fault::Empty: std::ofstream(p).flush(); break;
            case Fault::Truncated: {
                write_rich();
                fs::resize_file(p, fs::file_size(p) / 2);
                break;
            }
            case Fault::Folder: fs::create_directories(p / "inside"); break;
            case Fault::Unopenable: make_unopenable(p); break;
            case Fault::IoError: fs::create_symlink("/proc/self/mem", p); break;
            case Fault::Huge: {
                write_rich();
                fs::resize_file(p, std::uintmax_t(100) << 20);   // sparse: costs no disk
                break;
            }
        }
    }

    // What stood at the path, whether at its own name or set aside beside it.
    bool kept(Fault fault, File file) const {
        const fs::path p = path_of(file);
        std::vector<fs::path> candidates = {p};
        for (const char* tag : {".unreadable-1", ".corrupt-1"}) candidates.push_back(fs::path(p.string() + tag));
        for (const fs::path& c : candidates) {
            std::error_code ec;
            const auto st = fs::symlink_status(c, ec);
            if (fault == Fault::Folder && st.type() == fs::file_type::directory && fs::exists(c / "inside")) return true;
            if (fault == Fault::Unopenable || fault == Fault::IoError) {
                if (st.type() == fs::file_type::symlink || (st.type() == fs::file_type::regular && c != p)) return true;
            }
            if (fault == Fault::Huge && st.type() == fs::file_type::regular && fs::file_size(c) == (std::uintmax_t(100) << 20))
                return true;
        }
        return false;
    }

    TempDir dir_{"hostile"};
    fs::path old_dir_;
    LogCapture log_;
};

// Runs the game's own reader of `file`, then the game's own writer of it, and
// reports what the reader handed on.
struct Outcome {
    bool used_fallback = false;   // the defaults, an empty statistics map, a failed cloud read, the built-in catalogue
    int cloud_status = 1;
    std::string cloud_text;
};

TEST_F(HostileFiles, EveryFileEveryFaultIsToldKeptAndFallsBack) {
    const Fault faults[] = {Fault::Absent, Fault::Empty,      Fault::Truncated, Fault::Folder,
                            Fault::Unopenable, Fault::IoError, Fault::Huge};
    const File files[] = {File::Progress, File::Statistics, File::CloudSlot, File::Catalogue};
    for (File file : files) {
        for (Fault fault : faults) {
            const std::string what = path_of(file).filename().string() + " " + fault_name(fault);
            SCOPED_TRACE(what);
            // Each case on a fresh folder.
            for (auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
            engine::forget_held_files();
            shell::reset_globals();
            shell::gameProgress.clear();
            meta::sdat = json();
            const std::size_t lines_before = log_.lines().size();
            prepare(fault, file);

            Outcome out;
            if (file == File::Progress) {
                shell::ProgressCopies copies;
                copies.data_loc = shell::read_progress_file();
                copies.loc_data_prog = copies.data_loc ? 2 : 0;
                shell::loadSettings(copies);
                out.used_fallback = shell::gameProgress.num("gold") == 0;
                shell::gameProgress.set("gold", 3);
                shell::saveSettings();
            } else if (file == File::Statistics) {
                shell::stat_load();
                out.used_fallback = shell::G().stat["timer"] == 0;
                shell::stat_save();
            } else if (file == File::CloudSlot) {
                engine::AsyncQueue queue;
                platform::GamesConfig cfg;
                cfg.cloud_dir = dir_ / "cloud";
                cfg.cloud_delay_frames = 0;
                cfg.login_delay_frames.reset();
                platform::LocalGamesServices games(cfg, queue, std::make_shared<platform::FrameStamp>());
                games.cloud_read("global_gameprogress");
                games.frame(1);
                for (const auto& ev : queue.drain()) {
                    out.cloud_status = ev.data["status"].get<int>();
                    out.cloud_text = ev.data["resultString"].get<std::string>();
                }
                out.used_fallback = out.cloud_status < 0;
                games.cloud_write("global_gameprogress", R"({"gold":0})");
                games.frame(2);
            } else {
                meta::load_store_json();
                out.used_fallback = meta::sdat.is_object() && meta::sdat["Skin"].size() > 20;
                meta::take_store_reply(0, 200, json{{"Skin", {{{"name", "Coin4"}, {"price", 1}}}}}.dump());
            }

            // The log names the file and the cause.
            const std::vector<std::string> all = log_.lines();
            const std::vector<std::string> lines(all.begin() + std::ptrdiff_t(lines_before), all.end());
            const std::string cause = expected_cause(fault, file);
            bool told = false;
            for (const std::string& l : lines)
                if (l.find(path_of(file).filename().string()) != std::string::npos && l.find(cause) != std::string::npos)
                    told = true;
            if (!cause.empty()) {
                EXPECT_TRUE(told) << "no line names the file and \"" << cause << "\"";
            }
            if (fault == Fault::Absent) {
                for (const std::string& l : lines) EXPECT_EQ(l.find("cannot read"), std::string::npos) << l;
            }

            // What is used.
            if (file == File::CloudSlot) {
                // Absent and empty are an empty slot, a cut text is read as it is
                // (the start-up then never uses it); only an unreadable slot fails.
                EXPECT_EQ(out.cloud_status < 0, unreadable_fault(fault));
                if (fault == Fault::Truncated) {
                    EXPECT_EQ(out.cloud_text, rich_text(file).substr(0, rich_text(file).size() / 2));
                }
            } else if (file == File::Catalogue) {
                EXPECT_TRUE(out.used_fallback) << "the built-in catalogue is used";
            } else {
                EXPECT_TRUE(out.used_fallback);
            }

            // What is kept: whatever could not be read is still there, and
            // only a freed path took the new write.
            if (unreadable_fault(fault)) {
                EXPECT_TRUE(kept(fault, file));
            }
            if (fault == Fault::Absent || fault == Fault::Empty || fault == Fault::Truncated) {
                EXPECT_TRUE(fs::is_regular_file(path_of(file))) << "the new content was written";
            }
        }
    }
}

TEST_F(HostileFiles, AFileKeptInPlaceIsNeverWrittenOver) {
    // A folder whose entries cannot be renamed: the unreadable save stays
    // where it is, and every save of the run is refused rather than replacing it.
    const fs::path p = dir_ / shell::kProgressFile;
    fs::create_directories(p / "inside");
    engine::FileRead r = engine::read_file_checked(p);
    EXPECT_TRUE(r.unreadable());
    EXPECT_TRUE(engine::write_held(p));
    EXPECT_FALSE(engine::write_protected_map(p, {{"gold", 0}}));
    EXPECT_TRUE(fs::is_directory(p / "inside"));
    EXPECT_TRUE(log_.has("it could not be read this run"));
    // Once it reads again (here: it was set aside by hand), writing resumes.
    fs::rename(p, dir_ / "elsewhere");
    EXPECT_EQ(engine::read_file_checked(p).status, engine::ReadStatus::absent);
    EXPECT_TRUE(engine::write_protected_map(p, {{"gold", 0}}));

    // A pipe with nobody writing to it neither blocks the read nor passes for a file.
    const fs::path pipe = dir_ / shell::kStatFile;
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    engine::FileRead from_pipe = engine::read_file_checked(pipe);
    EXPECT_TRUE(from_pipe.unreadable());
    EXPECT_EQ(from_pipe.error, "it is not a regular file");
}

TEST_F(HostileFiles, NestingBeyondTheBoundIsRefusedAndLogLinesAreCut) {
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    std::string why;
    EXPECT_TRUE(engine::parse_outside_json(deep, &why).is_discarded());
    EXPECT_NE(why.find("nests deeper"), std::string::npos);
    // Brackets inside strings are text, not nesting.
    EXPECT_FALSE(engine::parse_outside_json(R"({"a": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})",
                                            nullptr, 8)
                     .is_discarded());
    EXPECT_EQ(engine::json_nesting(std::string(64, '[') + std::string(64, ']')), 64);
    EXPECT_FALSE(engine::parse_outside_json(std::string(64, '[') + std::string(64, ']')).is_discarded());
    EXPECT_TRUE(engine::parse_outside_json(std::string(65, '[') + std::string(65, ']')).is_discarded());
    const std::string cut = engine::json_excerpt(json(std::string(5000, 'x')), 100);
    EXPECT_LT(cut.size(), 130u);
}

TEST_F(HostileFiles, TemporaryFilesOfAKilledWriteGoAtTheNextStart) {
    // 999999999 is beyond any process id the system hands out.
    const fs::path stale = dir_ / "config_new.bin.tmp-999999999-0";
    const fs::path live = dir_ / ("config_new.bin.tmp-" + std::to_string(::getpid()) + "-7");
    std::ofstream(stale) << "half";
    std::ofstream(live) << "being written";
    std::ofstream(dir_ / "notes.tmp-abc") << "not ours";
    EXPECT_EQ(engine::remove_stale_temp_files(dir_.path()), 1);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(dir_ / "notes.tmp-abc"));
    EXPECT_TRUE(log_.has("left behind by an interrupted write"));
}

// A tiny file system of our own: a full disk and a read-only folder keep
// the old save whole. Needs the right to mount; skipped where there is none.
class SmallDisk : public HostileFiles {
protected:
    void SetUp() override {
        HostileFiles::SetUp();
        mnt_ = dir_ / "disk";
        fs::create_directories(mnt_);
        if (::mount("tmpfs", mnt_.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(mnt_.c_str(), MNT_DETACH);
        HostileFiles::TearDown();
    }
    fs::path mnt_;
    bool mounted_ = false;
};

TEST_F(SmallDisk, AFullDiskOrAReadOnlyFolderKeepsTheOldSaveWhole) {
    const fs::path save = mnt_ / shell::kProgressFile;
    const json rich = {{"gold", 500}, {"coinsRecord", 25}, {"entered_menu", 1}, {"time_stamp", 45000}};
    ASSERT_TRUE(engine::write_protected_map(save, rich));

    // Full: fill the rest of the disk, then save something larger than what is left.
    {
        std::ofstream filler(mnt_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i) filler << block;
    }
    json bigger = rich;
    bigger["notes"] = std::string(20000, 'n');
    EXPECT_FALSE(engine::write_protected_map(save, bigger));
    EXPECT_EQ(engine::read_protected_map(save), rich);

    // Read-only: nothing can be written or set aside; the save reads as before.
    fs::remove(mnt_ / "filler");
    ASSERT_EQ(::mount("tmpfs", mnt_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0) << std::strerror(errno);
    EXPECT_FALSE(engine::write_protected_map(save, bigger));
    EXPECT_EQ(engine::read_protected_map(save), rich);
    for (auto& e : fs::directory_iterator(mnt_))
        EXPECT_EQ(e.path().filename(), shell::kProgressFile) << "no temporary file is left behind";
}

}  // namespace
