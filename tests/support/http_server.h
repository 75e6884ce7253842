#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of code that fetches over
// HTTP. Each path answers with a given status and body; unknown paths get
// 404. A stalled path reads the request and never answers (until the server
// is destroyed), which provokes the client's time-out.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class HttpServer {
public:
    HttpServer();    // listens on a free port at once
    ~HttpServer();   // releases stalled requests and joins every thread
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;

    void serve(const std::string& path, int status, std::string body,
               std::string content_type = "application/json");
    void stall(const std::string& path);
    // The request targets received so far (query included), in order of arrival.
    std::vector<std::string> requests() const;

private:
    struct Route {
        int status;
        std::string body;
        std::string content_type;
    };
    void accept_loop();
    void handle(int fd);

    int listen_fd_ = -1;
    int wake_[2] = {-1, -1};   // written once at shutdown; wakes every poll()
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::set<std::string> stalled_;
    std::vector<std::string> requests_;
    std::vector<std::thread> handlers_;
    std::thread acceptor_;
};

}  // namespace testing_support
