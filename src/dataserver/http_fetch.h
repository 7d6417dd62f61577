#pragma once
// One HTTP or HTTPS GET to an upstream source, bounded in time and size.
// HTTPS verifies the server's certificate against the system's trusted
// authorities and its host name. Error texts never hold the address (it may
// carry a key).
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavrix::dataserver {

struct HttpAnswer {
    bool reached = false;  // an HTTP answer came whole; false: error says why
    int status = 0;
    std::string contentType;
    std::string body;
    std::string location;  // the Location header of a redirect
    std::string error;
};

struct HttpLimits {
    std::chrono::milliseconds deadline{15000};  // the whole fetch, redirects included
    std::size_t maxBody = std::size_t(64) << 20;
    int maxRedirects = 3;
};

// Header lines the request carries besides its own (a source's key). They go
// only to the address's own host: a redirect elsewhere drops them.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Waits for the answer (tests, tools).
HttpAnswer httpGet(const std::string& url, const HttpLimits& limits = {}, const HttpHeaders& headers = {});

using HttpDone = std::function<void(HttpAnswer answer)>;

// Fetches on an event loop of its own thread: a fetch that waits for a slow
// or silent server holds a socket and a timer until its deadline, never a
// thread, so any number of stalled fetches leave the others to go on.
class HttpClient {
public:
    HttpClient();
    // Ends the fetches under way; their `done` is not called.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // `done` runs once, on the client's thread, with the answer or the reason
    // there is none (at the latest when limits.deadline has passed).
    void get(const std::string& url, const HttpLimits& limits, const HttpHeaders& headers, HttpDone done);

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

// What fetches an address and hands on its answer: an HttpClient, or a stand-in.
using HttpGet =
    std::function<void(const std::string& url, const HttpLimits& limits, const HttpHeaders& headers, HttpDone done)>;

}  // namespace tavrix::dataserver
