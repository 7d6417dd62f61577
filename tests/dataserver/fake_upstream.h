#pragma once
// A stand-in of a public daily-price source on loopback: it answers from
// recorded CSV texts in the source's own format, up to a chosen day and
// within the date range the request names, and counts what it is asked.
// Failures on demand: a status with a body, a body cut short, answers held
// back until released.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tavrix::test {

class FakeUpstream {
public:
    struct Failure {
        int status = 200;
        std::string body;
        bool cutShort = false;  // declares the whole body but sends half of it, then closes
        std::string contentType = "text/plain";
    };

    FakeUpstream() {
        // Enough threads that held answers never keep others from being answered.
        server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeUpstream() {
        releaseHeld();
        server_.stop();
        thread_.join();
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The recorded answer for a symbol as the source spells it (ibm.us, IBM, ibm).
    void record(const std::string& symbol, const std::string& csv) {
        std::lock_guard lock(mutex_);
        recordings_[symbol] = csv;
    }
    // Lines dated after this day (YYYY-MM-DD) are not out yet.
    void setLatest(const std::string& isoDay) {
        std::lock_guard lock(mutex_);
        latest_ = isoDay;
    }
    // What the source answers for a symbol it has no recording of.
    void setUnknownAnswer(const std::string& body) {
        std::lock_guard lock(mutex_);
        unknown_ = body;
    }
    void fail(const std::string& symbol, Failure failure) {
        std::lock_guard lock(mutex_);
        failures_[symbol] = std::move(failure);
    }
    void heal(const std::string& symbol) {
        std::lock_guard lock(mutex_);
        failures_.erase(symbol);
    }
    // Answers for this symbol (and any others held) wait until releaseHeld().
    void hold(const std::string& symbol) {
        std::lock_guard lock(mutex_);
        held_.insert(symbol);
    }
    void releaseHeld() {
        std::lock_guard lock(mutex_);
        held_.clear();
        released_.notify_all();
    }
    // Requests for held symbols that reached the held point.
    int waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

    int calls(const std::string& symbol) {
        std::lock_guard lock(mutex_);
        return calls_[symbol];
    }
    int totalCalls() {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [symbol, count] : calls_) n += count;
        return n;
    }
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // The Authorization header of each request, in order ("" when none).
    std::vector<std::string> authorizations() {
        std::lock_guard lock(mutex_);
        return authorizations_;
    }

private:
    static std::string symbolOf(const httplib::Request& req) {
        if (req.has_param("s")) return req.get_param_value("s");
        if (req.has_param("symbol")) return req.get_param_value("symbol");
        const std::string marker = "/daily/";
        const std::size_t at = req.path.find(marker);
        if (at == std::string::npos) return "";
        const std::size_t start = at + marker.size();
        return req.path.substr(start, req.path.find('/', start) - start);
    }

    // YYYYMMDD or YYYY-MM-DD as YYYY-MM-DD; empty when absent.
    static std::string dayParam(const httplib::Request& req, const char* a, const char* b) {
        std::string v = req.has_param(a) ? req.get_param_value(a) : req.has_param(b) ? req.get_param_value(b) : "";
        if (v.size() == 8) v = v.substr(0, 4) + "-" + v.substr(4, 2) + "-" + v.substr(6, 2);
        return v;
    }

    void answer(const httplib::Request& req, httplib::Response& res) {
        const std::string symbol = symbolOf(req);
        std::unique_lock lock(mutex_);
        targets_.push_back(req.target);
        authorizations_.push_back(req.get_header_value("Authorization"));
        ++calls_[symbol];
        if (held_.count(symbol) > 0) {
            ++waiting_;
            released_.wait(lock, [&] { return held_.count(symbol) == 0; });
            --waiting_;
        }
        if (auto f = failures_.find(symbol); f != failures_.end()) {
            res.status = f->second.status;
            if (!f->second.cutShort) {
                res.set_content(f->second.body, f->second.contentType);
                return;
            }
            auto body = std::make_shared<std::string>(f->second.body);
            res.set_content_provider(body->size(), "text/csv",
                                     [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset == 0) sink.write(body->data(), body->size() / 2);
                return offset == 0;  // then the connection is cut
            });
            return;
        }
        auto r = recordings_.find(symbol);
        if (r == recordings_.end()) {
            res.set_content(unknown_, "text/plain");
            return;
        }
        const std::string from = dayParam(req, "d1", "startDate");
        std::string to = dayParam(req, "d2", "endDate");
        if (to.empty() || to > latest_) to = latest_;
        // The header, then the lines dated within the range.
        std::string out;
        std::size_t start = 0;
        int lines = 0;
        const std::string& csv = r->second;
        while (start < csv.size()) {
            std::size_t end = csv.find('\n', start);
            end = end == std::string::npos ? csv.size() : end + 1;
            const std::string line = csv.substr(start, end - start);
            const std::string day = line.substr(0, 10);
            if (start == 0) out += line;
            else if (day >= (from.empty() ? std::string("0000") : from) && day <= to) {
                out += line;
                ++lines;
            }
            start = end;
        }
        // Stooq says so in words when a range holds no day.
        if (lines == 0 && req.has_param("d1")) out = "No data";
        res.set_content(out, "text/csv");
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, std::string> recordings_;
    std::map<std::string, Failure> failures_;
    std::map<std::string, int> calls_;
    std::vector<std::string> targets_;
    std::vector<std::string> authorizations_;
    std::string latest_ = "9999-12-31";
    std::string unknown_ = "No data";
    std::set<std::string> held_;
    int waiting_ = 0;
};

}  // namespace tavrix::test
