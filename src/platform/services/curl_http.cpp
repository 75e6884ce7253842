/*
 * Runs GET requests away from the loop's thread. get() numbers a request and queues it, run()
 * takes the jobs on the worker, and perform() turns a transfer into one answer for deliver().
 * Unsettled, deliver() posts straight into the AsyncQueue from the worker; settled, it parks the
 * answer in answers_ and frame() does the posting. One mutex guards the job queue, the log lines
 * and both settled maps.
 */
#include "platform/services/curl_http.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

#include "engine/log.h"
#include "platform/services/web_url.h"

namespace platform {

namespace {

// Lives on the stack of perform() and reaches both callbacks as their user pointer, which holds
// because curl_easy_perform blocks until the transfer is over.
struct Transfer {
    std::string body;
    bool too_big = false;
    const std::atomic<bool>* stopping;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never grows past the limit of 16777216 bytes: with
    // 16777000 held, a chunk of 216 still fits and one of 217 ends the transfer. too_big lets
    // perform() log the real reason instead of curl's write error.
    if (t->body.size() + n > size_t(CurlHttp::kMaxBodyBytes)) {
        t->too_big = true;
        return 0;   // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

// curl calls this even while no data arrives, so the destructor's join() need not sit out the
// timeout of a stalled transfer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;   // non-zero aborts
}

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

nlohmann::json answer(int id, int status, long http_status, std::string result) {
    return {{"id", id}, {"status", status}, {"http_status", http_status}, {"result", std::move(result)}};
}

}  // namespace

CurlHttp::CurlHttp(engine::AsyncQueue& queue, SharedFrameStamp stamp, bool settled)
    : queue_(queue), stamp_(std::move(stamp)), settled_(settled) {
    // Must come before the thread starts, because the worker may use curl at once.
    init_curl_once();
    worker_ = std::thread([this] { run(); });
}

CurlHttp::~CurlHttp() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex: otherwise the worker could test the flag, miss the notify and then
        // sleep for good, leaving join() stuck.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    worker_.join();
    // After the join no more lines can arrive, so this writes the last ones.
    flush_logs();
}

void CurlHttp::frame(int frame) {
    stamp_->frame = frame;
    if (settled_) post_settled(frame);
    flush_logs();
}

void CurlHttp::deliver(int id, nlohmann::json answer) {
    if (!settled_) {
        queue_.post({engine::AsyncKind::Http, std::move(answer)});
        return;
    }
    {
        std::lock_guard lock(mutex_);
        answers_[id] = std::move(answer);
    }
    answered_.notify_all();
}

// Ids only grow, so begin() is the oldest request still owed. A request made after frame(7) is due
// on 8, and frame(8) blocks here until its answer is in the map; waiting releases the mutex so
// that deliver() can store it.
void CurlHttp::post_settled(int frame) {
    std::unique_lock lock(mutex_);
    while (!due_.empty() && due_.begin()->second <= frame) {
        const int id = due_.begin()->first;
        // The transfer's own timeout bounds this wait.
        answered_.wait(lock, [&] { return answers_.count(id) > 0; });
        queue_.post({engine::AsyncKind::Http, std::move(answers_[id])});
        answers_.erase(id);
        due_.erase(due_.begin());
    }
}

void CurlHttp::defer_log(std::string line) {
    std::lock_guard lock(mutex_);
    logs_.push_back(std::move(line));
}

void CurlHttp::flush_logs() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        // The swap keeps the lock short; the worker is not held up while the lines are written.
        lines.swap(logs_);
    }
    for (auto& l : lines) engine::log_line(l);
}

int CurlHttp::get(const std::string& url, double timeout_seconds) {
    std::lock_guard lock(mutex_);
    const int id = next_id_++;
    // Before the first frame the stamp is -1, which makes the answer due on frame 0.
    if (settled_) due_[id] = stamp_->frame + 1;
    if (!is_web_url(url)) {
        engine::log_line("http: refusing \"" + url + "\": only http and https addresses are fetched");
        // A refused address is answered like a failed transfer, so the caller gets an id and one
        // answer either way.
        if (settled_) answers_[id] = answer(id, -1, 0, "");
        else queue_.post({engine::AsyncKind::Http, answer(id, -1, 0, "")});
        return id;
    }
    // 2.5 becomes 2500 ms; zero, negative, infinite and NaN values become 10000. The minimum of 1
    // below matters because 0.0001 rounds to 0, which curl takes as no timeout.
    long ms = std::isfinite(timeout_seconds) && timeout_seconds > 0 ? std::lround(timeout_seconds * 1000.0) : 10000;
    jobs_.push_back({id, url, std::max(1L, ms)});
    wake_.notify_one();
    return id;
}

void CurlHttp::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so get() can queue more work during a transfer.
        perform(job);
    }
}

// Except at shutdown, each path out of here must call deliver(): a settled frame() waits until the
// answer exists.
void CurlHttp::perform(const Job& job) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        defer_log("http: cannot start a transfer for " + job.url);
        deliver(job.id, answer(job.id, -1, 0, ""));
        return;
    }
    Transfer t{{}, false, &stopping_};
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.timeout_ms);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);   // we are not the main thread
    // Works only when the server announces the size; on_body() catches the other cases.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // Without this curl never calls on_progress().
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = curl_easy_perform(curl);
    long http_status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http_status);
    curl_easy_cleanup(curl);

    if (stopping_) return;   // shutting down: nobody waits for this answer
    if (rc != CURLE_OK) {
        defer_log("http: GET " + job.url + " failed: " +
                         (t.too_big ? std::string("answer too large") : std::string(curl_easy_strerror(rc))));
        deliver(job.id, answer(job.id, -1, http_status, ""));
        return;
    }
    // A 404 also ends here, with status 0 and http_status 404, since curl counts it as a completed
    // transfer.
    deliver(job.id, answer(job.id, 0, http_status, std::move(t.body)));
}

}  // namespace platform
