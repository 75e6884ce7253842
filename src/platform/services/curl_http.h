#pragma once
// HTTP GET through libcurl on one worker thread. Requests queue up and run
// one after the other; each answer is posted into the AsyncQueue as
//   Http {id, status (0: the transfer completed, whatever the HTTP status;
//         -1: failed, timed out or refused), http_status, result (body)}.
// Destruction aborts the transfer in flight, drops the queued ones and joins
// the worker. The worker never logs itself: its log lines wait for the next
// frame() so the log sink is only ever called from the loop's thread.
//
// Settled (a headless run that goes as fast as it can): every answer reaches
// the game on the frame after its request, whatever the network took, so two
// runs of the same input see it on the same frame. That frame() waits for the
// answer (at most the request's own timeout), then posts the answers due, in
// the order they were asked for.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/async.h"
#include "engine/services.h"
#include "platform/services/frame_stamp.h"

namespace platform {

class CurlHttp : public engine::Http {
public:
    // Bodies larger than this are treated as a failed transfer.
    static constexpr long long kMaxBodyBytes = 16LL * 1024 * 1024;

    CurlHttp(engine::AsyncQueue& queue, SharedFrameStamp stamp, bool settled = false);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    int get(const std::string& url, double timeout_seconds = 10.0) override;
    void frame(int frame) override;

private:
    struct Job {
        int id;
        std::string url;
        long timeout_ms;
    };
    void run();
    void perform(const Job& job);
    void defer_log(std::string line);
    void flush_logs();
    void deliver(int id, nlohmann::json answer);
    void post_settled(int frame);

    engine::AsyncQueue& queue_;
    SharedFrameStamp stamp_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<std::string> logs_;   // from the worker, flushed by frame()
    std::atomic<bool> stopping_{false};
    int next_id_ = 1;
    const bool settled_;
    std::condition_variable answered_;
    std::map<int, int> due_;                  // settled: request id -> frame its answer is due
    std::map<int, nlohmann::json> answers_;   // settled: answers not posted yet
    std::thread worker_;   // last: starts after everything above exists
};

}  // namespace platform
