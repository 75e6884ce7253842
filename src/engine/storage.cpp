#include "engine/storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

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

void log_errno(const std::string& what, const fs::path& path, int err) {
    log_line("storage: " + what + " " + path.string() + ": " + std::strerror(err));
}

// Makes the rename itself durable: without this a power cut right after the
// rename can bring back the old directory entry.
void fsync_dir(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path temp_name_for(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / (path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
}

// ---- the protected form: "CSMAP1 <hex hmac-sha256 of body>\n<json body>"
constexpr const char* kMapTag = "CSMAP1";
constexpr std::size_t kHexLen = 64;

std::string hmac_hex(const std::string& body) {
    const std::string key = setting_text("save_integrity_key");
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int mac_len = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(body.data()),
         body.size(), mac, &mac_len);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(mac_len * 2);
    for (unsigned i = 0; i < mac_len; ++i) {
        hex += digits[mac[i] >> 4];
        hex += digits[mac[i] & 15];
    }
    return hex;
}

// Keeps a damaged save for inspection instead of deleting it: the first free
// "<name>.corrupt-<N>" next to it.
void set_aside(const fs::path& path, const std::string& why) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = path;
        aside += ".corrupt-" + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(path, aside, ec);
        if (ec) {
            log_line("storage: " + path.string() + " " + why + "; could not set it aside: " + ec.message());
        } else {
            log_line("storage: " + path.string() + " " + why + "; set aside as " + aside.filename().string() +
                     ", reading as absent");
        }
        return;
    }
    log_line("storage: " + path.string() + " " + why + "; too many set-aside copies, reading as absent");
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

bool write_file_atomic(const fs::path& path, const std::string& bytes) {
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

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        log_line("storage: read failed on " + path.string());
        return std::nullopt;
    }
    return bytes;
}

bool write_text(const std::string& name, const std::string& text) { return write_file_atomic(data_path(name), text); }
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
    return write_file_atomic(path, std::string(kMapTag) + " " + hmac_hex(body) + "\n" + body);
}

std::optional<nlohmann::json> read_protected_map(const fs::path& path) {
    auto bytes = read_file(path);
    if (!bytes) return std::nullopt;

    const std::string& text = *bytes;
    const std::size_t tag_len = std::strlen(kMapTag);
    const std::size_t header_len = tag_len + 1 + kHexLen;   // tag, space, hex
    if (text.size() <= header_len || text.compare(0, tag_len, kMapTag) != 0 || text[tag_len] != ' ' ||
        text[header_len] != '\n') {
        set_aside(path, "has no valid header");
        return std::nullopt;
    }
    const std::string stored = text.substr(tag_len + 1, kHexLen);
    const std::string body = text.substr(header_len + 1);
    const std::string expected = hmac_hex(body);
    if (CRYPTO_memcmp(stored.data(), expected.data(), kHexLen) != 0) {
        set_aside(path, "fails its integrity check");
        return std::nullopt;
    }
    auto map = nlohmann::json::parse(body, nullptr, false);
    if (map.is_discarded() || !map.is_object()) {
        set_aside(path, "does not hold a map");
        return std::nullopt;
    }
    return map;
}

}  // namespace engine
