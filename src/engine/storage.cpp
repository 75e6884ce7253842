/*
 * Saves and loads the game's files so that a failed or interrupted write leaves the old content
 * whole. Plain texts and protected maps both go out through write_file_atomic and come in through
 * read_file_checked; the map form adds a header with a keyed hash of its JSON body. Both
 * directions share a set of held paths: a failed read adds its path, and the writer refuses it
 * until a later read finds the file good or gone, set_aside moves it away, or forget_held_files
 * empties the set.
 */
#include "engine/storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "engine/json_in.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace engine {

namespace {

fs::path& data_dir_ref() {
    static fs::path dir = ".";
    return dir;
}

std::function<bool(std::size_t)>& fault_hook() {
    static std::function<bool(std::size_t)> hook;
    return hook;
}

// Paths of files that could not be read and still stand where they were.
struct Held {
    // Guards paths. It is not recursive, so hold, release_hold and write_held must not be called
    // while it is locked.
    std::mutex mutex;
    std::set<std::string> paths;
};
Held& held() {
    static Held h;
    return h;
}
// Normalised as text, without asking the file system: "saves/./a.json" and "saves/a.json" match,
// while a relative and an absolute spelling of one file do not. Read and write a file through the
// same form of path.
std::string held_key(const fs::path& path) { return path.lexically_normal().string(); }
void hold(const fs::path& path) {
    std::lock_guard lock(held().mutex);
    held().paths.insert(held_key(path));
}
void release_hold(const fs::path& path) {
    std::lock_guard lock(held().mutex);
    held().paths.erase(held_key(path));
}

void log_errno(const std::string& what, const fs::path& path, int err) {
    log_line("storage: " + what + " " + path.string() + ": " + std::strerror(err));
}

// Makes the rename itself durable: without this a power cut right after the
// rename can bring back the old directory entry.
void fsync_dir(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // Best effort: the rename has already happened, so a folder that cannot be opened or synced
    // does not turn the write into a failure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The process id keeps two running programs apart, the counter two writes in one program: the
// first temporary file of process 812 for map.sav is map.sav.tmp-812-0. remove_stale_temp_files
// parses this form, so change both together.
fs::path temp_name_for(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / (path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
}

// ---- the protected form: "CSMAP1 <hex hmac-sha256 of body>\n<json body>"
constexpr const char* kMapTag = "CSMAP1";
constexpr std::size_t kHexLen = 64;

// Reads the key setting afresh on each call, so a file written under one key fails its check once
// the setting differs.
std::string hmac_hex(const std::string& body) {
    const std::string key = setting_text("save_integrity_key");
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int mac_len = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(body.data()),
         body.size(), mac, &mac_len);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(mac_len * 2);
    // High half first, in lower case: byte 0xA5 becomes "a5". The reader compares characters, so
    // upper-case digits would not match.
    for (unsigned i = 0; i < mac_len; ++i) {
        hex += digits[mac[i] >> 4];
        hex += digits[mac[i] & 15];
    }
    return hex;
}

// Keeps a damaged or unreadable save for inspection instead of deleting it:
// the first free "<name>.<tag>-<N>" next to it. Returns whether it moved.
bool set_aside(const fs::path& path, const std::string& why, const char* tag = "corrupt") {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = path;
        aside += std::string(".") + tag + "-" + std::to_string(n);
        // symlink_status does not follow links, so even a dangling link counts as taken and is not
        // replaced by the rename. Any status other than not_found, an error included, moves on to
        // the next number.
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
        fs::rename(path, aside, ec);
        if (ec) {
            log_line("storage: " + path.string() + " " + why + "; could not set it aside (" + ec.message() +
                     "), kept in place and not written over");
            return false;
        }
        log_line("storage: " + path.string() + " " + why + "; set aside as " + aside.filename().string() +
                 ", reading as absent");
        release_hold(path);
        return true;
    }
    log_line("storage: " + path.string() + " " + why + "; too many set-aside copies, kept in place");
    return false;
}

bool pid_running(long pid) {
    if (pid <= 0) return false;
    if (pid == long(::getpid())) return true;
    // Signal 0 sends nothing and only checks that the process exists. EPERM means that it exists
    // but this user may not signal it.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

void set_data_dir(const fs::path& dir) { data_dir_ref() = dir; }
const fs::path& data_dir() { return data_dir_ref(); }
fs::path data_path(const std::string& name) { return data_dir() / name; }

fs::path builtin_data_dir() {
    const char* env = std::getenv("COINSHELF_DATA");
    return (env && *env) ? fs::path(env) : fs::path(COINSHELF_DATA_DIR);
}
fs::path builtin_data_path(const std::string& name) { return builtin_data_dir() / name; }

void set_write_fault_hook(std::function<bool(std::size_t)> hook) { fault_hook() = std::move(hook); }

bool write_held(const fs::path& path) {
    std::lock_guard lock(held().mutex);
    return held().paths.count(held_key(path)) > 0;
}

void forget_held_files() {
    std::lock_guard lock(held().mutex);
    held().paths.clear();
}

// The target is not touched until the rename, so a failure before it has only a temporary file to
// remove. True means that the content was synced and renamed into place; the folder sync after
// that is not checked.
bool write_file_atomic(const fs::path& path, const std::string& bytes) {
    if (write_held(path)) {
        log_line("storage: not writing " + path.string() + ": it could not be read this run and is kept as it is");
        return false;
    }
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        log_line("storage: cannot create folder " + dir.string() + ": " + ec.message());
        return false;
    }

    const fs::path tmp = temp_name_for(dir / path.filename());
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log_errno("cannot create", tmp, errno);
        return false;
    }
    // For failures while f is open: it closes f itself, so it must not be used once fclose has
    // been called. The error number is an argument because fclose and remove may change errno.
    auto fail = [&](const std::string& what, int err) {
        log_errno(what, tmp, err);
        std::fclose(f);
        fs::remove(tmp, ec);
        return false;
    };

    std::size_t to_write = bytes.size();
    bool fault = false;
    if (auto& hook = fault_hook(); hook && !hook(bytes.size())) {
        to_write = bytes.size() / 2;   // the disk "fills up" half-way
        fault = true;
    }
    if (to_write > 0 && std::fwrite(bytes.data(), 1, to_write, f) != to_write) return fail("write failed on", errno);
    if (fault) return fail("write failed on", ENOSPC);
    if (std::fflush(f) != 0) return fail("flush failed on", errno);
    // fflush hands the bytes to the system and fsync sends them to the disk. Both must come before
    // the rename, or a power cut could leave the target's name on an incomplete file.
    if (::fsync(::fileno(f)) != 0) return fail("fsync failed on", errno);
    if (std::fclose(f) != 0) {
        log_errno("close failed on", tmp, errno);
        fs::remove(tmp, ec);
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        log_errno("cannot replace", path, errno);
        fs::remove(tmp, ec);
        return false;
    }
    fsync_dir(dir);
    return true;
}

// Ends in one of three ways: absent and ok both lift an earlier hold on the path, unreadable logs
// the reason and sets one. Partly read bytes are dropped.
FileRead read_file_checked(const fs::path& path, std::size_t max_bytes) {
    FileRead r;
    auto unreadable = [&](const std::string& why) {
        r.status = ReadStatus::unreadable;
        r.error = why;
        r.bytes.clear();
        log_line("storage: cannot read " + path.string() + ": " + why);
        hold(path);
        return r;
    };
    // Non-blocking, so that a pipe in the file's place cannot stall the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) {   // absent (a dangling link included): nothing to write over
            release_hold(path);
            return r;
        }
        return unreadable(std::strerror(err));
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks apply to the very file that is
    // read, even if the path is swapped meanwhile.
    if (::fstat(fd, &st) != 0) return unreadable(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return unreadable("a folder stands in its place");
    if (!S_ISREG(st.st_mode)) return unreadable("it is not a regular file");
    if (std::size_t(st.st_size) > max_bytes)
        return unreadable("it is larger than " + std::to_string(max_bytes) + " bytes");
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    std::string bytes;
    bytes.reserve(std::size_t(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return unreadable(std::strerror(errno));
        }
        if (n == 0) break;
        bytes.append(buf, std::size_t(n));
        // Checked again because the file may have grown since fstat. Exactly max_bytes is still
        // accepted.
        if (bytes.size() > max_bytes) return unreadable("it is larger than " + std::to_string(max_bytes) + " bytes");
    }
    r.status = ReadStatus::ok;
    r.bytes = std::move(bytes);
    release_hold(path);
    return r;
}

std::optional<std::string> read_file(const fs::path& path) {
    FileRead r = read_file_checked(path);
    if (!r.ok()) return std::nullopt;
    return std::move(r.bytes);
}

bool write_text(const std::string& name, const std::string& text) { return write_file_atomic(data_path(name), text); }
FileRead read_text_checked(const std::string& name) { return read_file_checked(data_path(name)); }
std::optional<std::string> read_text(const std::string& name) { return read_file(data_path(name)); }

bool file_exists(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(data_path(name), ec);
}

bool write_protected_map(const fs::path& path, const nlohmann::json& map) {
    if (!map.is_object()) {
        log_line("storage: refusing to write " + path.string() + ": not a map");
        return false;
    }
    std::string body;
    try {
        body = map.dump();
    } catch (const nlohmann::json::exception& e) {
        // A text with broken UTF-8 would otherwise lose the whole save; keep
        // everything else and mark the damaged characters.
        log_line("storage: " + path.string() + ": " + e.what() + "; saving with replaced characters");
        body = map.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // The hash covers the body as written, after any replacement of characters, so such a text
    // passes its check when read back.
    return write_file_atomic(path, std::string(kMapTag) + " " + hmac_hex(body) + "\n" + body);
}

// The body is parsed only once its hash matches. An unreadable file arrives here already held by
// read_file_checked; the hold goes when set_aside succeeds and stays when it does not.
MapRead read_protected_map_checked(const fs::path& path) {
    MapRead out;
    FileRead file = read_file_checked(path);
    if (file.status == ReadStatus::absent) return out;
    if (file.unreadable()) {
        out.status = MapStatus::unreadable;
        out.error = file.error;
        set_aside(path, "could not be read (" + file.error + ")", "unreadable");
        return out;
    }
    auto damaged = [&](const std::string& why) {
        out.status = MapStatus::damaged;
        out.error = why;
        set_aside(path, why);
        return out;
    };

    const std::string& text = file.bytes;
    const std::size_t tag_len = std::strlen(kMapTag);
    const std::size_t header_len = tag_len + 1 + kHexLen;   // tag, space, hex
    // The header takes 6 + 1 + 64 = 71 characters, so the newline is at index 71 and the body
    // starts at 72. The length test comes first, which keeps the two index reads in range.
    if (text.size() <= header_len || text.compare(0, tag_len, kMapTag) != 0 || text[tag_len] != ' ' ||
        text[header_len] != '\n')
        return damaged("has no valid header");
    const std::string stored = text.substr(tag_len + 1, kHexLen);
    const std::string body = text.substr(header_len + 1);
    const std::string expected = hmac_hex(body);
    if (CRYPTO_memcmp(stored.data(), expected.data(), kHexLen) != 0) return damaged("fails its integrity check");
    // Signed by a key that may have leaked: the body is outside input all the same.
    std::string why;
    auto map = parse_outside_json(body, &why);
    if (map.is_discarded()) return damaged("does not hold a map (its text " + why + ")");
    if (!map.is_object()) return damaged("does not hold a map");
    out.status = MapStatus::ok;
    out.map = std::move(map);
    return out;
}

std::optional<nlohmann::json> read_protected_map(const fs::path& path) {
    MapRead r = read_protected_map_checked(path);
    if (!r.ok()) return std::nullopt;
    return std::move(r.map);
}

int remove_stale_temp_files(const fs::path& dir) {
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "<name>.tmp-<pid>-<n>", as temp_name_for makes them.
        const auto at = name.rfind(".tmp-");
        if (at == std::string::npos || at == 0) continue;
        // For map.sav.tmp-812-0 the tail is "812-0", which splits into pid 812 and number 0. Both
        // must be present and all digits, so files that only resemble this form stay.
        const std::string tail = name.substr(at + 5);
        const auto dash = tail.find('-');
        if (dash == std::string::npos || dash == 0 || dash + 1 >= tail.size()) continue;
        const std::string pid = tail.substr(0, dash), n = tail.substr(dash + 1);
        if (pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos ||
            n.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // At most nine digits get here, so stol cannot overflow. This program's own id counts as
        // running, which spares its own writes.
        if (pid_running(std::stol(pid))) continue;   // a write in progress elsewhere
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        std::error_code rm_ec;
        if (fs::remove(it->path(), rm_ec)) {
            log_line("storage: removed " + it->path().string() + ", left behind by an interrupted write");
            ++removed;
        }
    }
    return removed;
}

}  // namespace engine
