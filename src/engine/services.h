#pragma once
// What the game asks of the phone platform, as small interfaces. The
// implementations in platform/services/ are local stand-ins: files in the data
// folder, a cloud folder, a JSON-lines analytics file. Every answer reaches
// the game as an AsyncEvent of the frame loop (async.h), never as a call from
// another thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async.h"

namespace engine {

// ---------------------------------------------------------------- device
struct DeviceProfile {
    std::string os = "android";      // "android" on phones, "windows" for the developers' desktop build
    int os_version = 30;             // platform API level (the catalogue uses plain HTTP below 25)
    std::string region = "US";       // two letters, from the locale ("ru_RU" gives "RU")
    std::string manufacturer = "Generic";
    bool network = true;             // can change while running (`network off|on` in scripts)
    bool vibration_supported = true;
    bool developer_status = false;   // the developers' status check (a setting)

    // The developers' controls (their menu buttons, keys and editor rooms)
    // exist only here: the desktop build, or a device that says it is a
    // developer's. A player's phone with a keyboard never has them.
    bool developer_build() const { return os == "windows" || developer_status; }
};

// Region from a locale text such as "ru_RU.UTF-8" or "en_US"; "" when none.
std::string region_from_locale(const std::string& locale);

// ---------------------------------------------------------------- clock
// Local date-time as a day number (days since 1899-12-30, the time of day as
// the fraction). Headless runs use a clock that starts at a given moment and
// advances exactly 1/60 s per frame, so waits land on the same frame in every run.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;          // local date-time number
    virtual void frame_advanced() {}         // called once per frame by the loop
    virtual void skip(double /*seconds*/) {} // jumps ahead (a checking run's time in the background)
};

// Conversions between local calendar time and date-time numbers.
double datetime_from_civil(int year, int month, int day, int hour, int minute, double second);
struct CivilTime { int year, month, day, hour, minute; double second; };
CivilTime civil_from_datetime(double dt);
// Parses "YYYY-MM-DDTHH:MM:SS"; nullopt when malformed.
std::optional<double> parse_datetime(const std::string& text);

// ---------------------------------------------------------------- games services
// Sign-in, achievements and the cloud save slot of the phone platform.
// Answers (all AsyncEvents):
//   Social {type:"login", name, id, status}            after launch when signed in, and after each sign_in()
//          (a failed sign-in answers name "Not logged in", id "")
//   Social {type:"achievement_list", achievements:[{code, percent}]}
//   Cloud  {id, status, description, resultString}     answer to cloud_read / cloud_write
class GamesServices {
public:
    virtual ~GamesServices() = default;
    virtual bool available() const = 0;
    virtual bool signed_in() const = 0;
    virtual void sign_in() = 0;
    virtual void sign_out() = 0;
    // Starts reading a slot; returns the request id the Cloud answer carries.
    virtual int cloud_read(const std::string& slot) = 0;
    // Writes a slot; returns the request id.
    virtual int cloud_write(const std::string& slot, const std::string& text) = 0;
    virtual void post_achievement(const std::string& code, double percent) = 0;
    virtual void request_achievement_list() = 0;
    virtual void show_achievements() = 0;   // the platform's own list screen
    virtual void frame(int frame) = 0;      // releases answers that are due
};

// ---------------------------------------------------------------- analytics
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void event(const std::string& name, const nlohmann::json& params) = 0;
    // Everything sent in this run, for tests and the state dump.
    virtual const std::vector<nlohmann::json>& sent() const = 0;
};

// ---------------------------------------------------------------- remote configuration
// Built-in defaults, overridden by a JSON file; `fetch` answers with
// RemoteConfig {type:"fetched", succeeded} on a later frame.
class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;
    virtual void set_defaults(const nlohmann::json& defaults) = 0;
    virtual void fetch() = 0;
    // The value of a key after a successful fetch (or its default); null when unknown.
    virtual nlohmann::json get(const std::string& key) const = 0;
    virtual void frame(int frame) = 0;
};

// ---------------------------------------------------------------- HTTP
// GET on a worker thread; the answer is Http {id, status (0 ok, -1 failed or
// timed out), http_status, result}.
class Http {
public:
    virtual ~Http() = default;
    virtual int get(const std::string& url, double timeout_seconds = 10.0) = 0;
    virtual void frame(int frame) = 0;
};

// ---------------------------------------------------------------- TCP
// Raw TCP client, polled once a frame. Answers are Networking events:
//   {type:"connect", socket, port, succeeded}  (connect finished or timed out)
//   {type:"data", socket, port, buffer}         (bytes received, as text)
//   {type:"disconnect", socket, port}
class Tcp {
public:
    virtual ~Tcp() = default;
    // Starts connecting; returns the socket id (>= 0).
    virtual int connect(const std::string& host, int port, double timeout_seconds) = 0;
    virtual bool send(int socket, const std::string& bytes) = 0;
    virtual void close(int socket) = 0;
    virtual void frame(int frame) = 0;   // polls the sockets, posts events
};

// ---------------------------------------------------------------- device services
class DeviceServices {
public:
    virtual ~DeviceServices() = default;
    virtual void vibrate(int milliseconds) = 0;
    virtual void open_url(const std::string& url) = 0;
    // Recorded for tests and the state dump.
    virtual const std::vector<nlohmann::json>& log() const = 0;
};

// ---------------------------------------------------------------- the set
struct Services {
    DeviceProfile device;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<GamesServices> games;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<RemoteConfig> remote_config;
    std::unique_ptr<Http> http;
    std::unique_ptr<Tcp> tcp;
    std::unique_ptr<DeviceServices> device_services;
};

}  // namespace engine
