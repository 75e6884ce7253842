// coinshelf-battle-server: pairs two games of coinshelf and carries their duel.
#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "battle_protocol/battle_protocol.h"
#include "battle_server.h"

#include <csignal>

namespace {

const char* kHelp = R"(coinshelf-battle-server — pairs two games and carries their duel.

Usage: coinshelf-battle-server [options]

  --host ADDRESS         address to listen on (default 127.0.0.1)
  --port N               port (default 60801; 0 takes a free one)
  --port-file FILE       write the port there once listening
  --seed N               seed of the first-turn draw (default: random)
  --settings FILE        the game's settings file, for "battle_password"
                         (default: the game's data/settings.json)
  --echo-every SECONDS   send "EC" keep-alives this often (default off)
  --turn-limit SECONDS   send "TO" to a player who has not shot in time (default off)
  --max-clients N        connections at a time (default 64)
  --help                 this text
)";

// Reads a number of 0 or more that fills the whole value: "12x" is refused because stoi uses only
// 2 of its 3 characters. Exceptions from stoi are swallowed so that each failure ends in the same
// message naming the flag.
int whole(const std::string& flag, const std::string& v) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(v, &used);
        if (used == v.size() && n >= 0) return n;
    } catch (...) {
    }
    throw std::runtime_error(flag + " needs a whole number, got '" + v + "'");
}

// Turns seconds into milliseconds, dropping any fraction of one: "1.5" gives 1500. Zero is
// refused, since leaving the option out is how it is turned off, and the bound of one day keeps
// the product well within an int.
int millis(const std::string& flag, const std::string& v) {
    try {
        std::size_t used = 0;
        const double s = std::stod(v, &used);
        if (used == v.size() && s > 0 && s < 86400) return int(s * 1000);
    } catch (...) {
    }
    throw std::runtime_error(flag + " needs seconds, got '" + v + "'");
}

// The password the game uses: the built-in one unless the settings file names another.
std::string password_from(const std::string& path) {
    std::ifstream in(path);
    if (!in) return battle_protocol::kDefaultPassword;
    // With exceptions turned off, malformed JSON gives a discarded value that is not an object, so
    // it falls through to the built-in password.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("battle_password") && j["battle_password"].is_string())
        return j["battle_password"].get<std::string>();
    return battle_protocol::kDefaultPassword;
}

// Signal handlers are plain functions that cannot capture anything, so they reach the server
// through this pointer.
battle_server::Server* g_server = nullptr;

}  // namespace

int main(int argc, char** argv) {
    try {
        battle_server::Config c;
        c.seed = std::random_device{}();
        std::string port_file;
        std::string settings_file = std::string(COINSHELF_DATA_DIR) + "/settings.json";
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            // Takes the value after the current flag and moves i past it, so the loop does not
            // read the value as an option.
            auto next = [&]() -> std::string {
                if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
                return argv[++i];
            };
            if (a == "--help" || a == "-h") {
                std::cout << kHelp;
                return 0;
            } else if (a == "--host") c.host = next();
            else if (a == "--port") {
                c.port = whole(a, next());
                // listen() narrows the port to 16 bits, where 65537 would turn into 1, so larger
                // numbers have to be stopped here.
                if (c.port > 65535) throw std::runtime_error("--port is 0 to 65535");
            } else if (a == "--port-file") port_file = next();
            else if (a == "--seed") c.seed = unsigned(whole(a, next()));
            else if (a == "--settings") settings_file = next();
            else if (a == "--echo-every") c.echo_every_ms = millis(a, next());
            else if (a == "--turn-limit") c.turn_limit_ms = millis(a, next());
            else if (a == "--max-clients") c.max_clients = std::max(1, whole(a, next()));
            else throw std::runtime_error("unknown option '" + a + "' (see --help)");
        }
        // Read after the loop, so that --settings counts wherever it stands on the command line.
        c.password = password_from(settings_file);

        battle_server::Server server(c);
        std::cerr << "battle-server: listening on " << c.host << ":" << server.port() << std::endl;
        if (!port_file.empty()) {
            // Written whole under another name first, so a reader never sees half a number.
            const std::string tmp = port_file + ".tmp";
            // The temporary stream is closed at the end of this statement, so the number is on
            // file before the rename. The server already listens by then, which makes the port
            // final even for --port 0.
            std::ofstream(tmp) << server.port() << "\n";
            if (std::rename(tmp.c_str(), port_file.c_str()) != 0)
                throw std::runtime_error("cannot write " + port_file);
        }
        // Set before the handlers are installed, since a signal may arrive right after that.
        g_server = &server;
        std::signal(SIGINT, [](int) { g_server->stop(); });
        std::signal(SIGTERM, [](int) { g_server->stop(); });
        server.run();
        std::cerr << "battle-server: stopped" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "coinshelf-battle-server: " << e.what() << "\n";
        return 2;
    }
}
