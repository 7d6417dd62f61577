#pragma once
// One HTTP or HTTPS GET to an upstream source, bounded in time and size.
// HTTPS verifies the server's certificate against the system's trusted
// authorities and its host name. Error texts never hold the address (it may
// carry a key).
#include <chrono>
#include <cstddef>
#include <functional>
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

HttpAnswer httpGet(const std::string& url, const HttpLimits& limits = {}, const HttpHeaders& headers = {});

// What fetches an address: httpGet, or a stand-in.
using HttpGet = std::function<HttpAnswer(const std::string& url, const HttpLimits& limits, const HttpHeaders& headers)>;

}  // namespace tavrix::dataserver
