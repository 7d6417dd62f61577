#pragma once
// Synchronous, cancellable HTTP fetcher. A fetch blocks the caller but lets
// window events run while it waits; every failure is an empty answer.
#include <cstddef>
#include <string>
#include <vector>

namespace tavrix {

class PageFetcher {
public:
    virtual ~PageFetcher() = default;
    // True while a request of this instance is still running.
    virtual bool isBusy() const = 0;
    // Abandons the running request; its fetch call returns empty text.
    virtual void cancel() = 0;
    // GET the URL; the body as text, or empty on any failure.
    virtual std::string fetch(const std::string& url) = 0;
    // The same, as bytes (used for downloads of binaries).
    virtual std::vector<unsigned char> fetchBytes(const std::string& url) = 0;
    // Request time-out in seconds for the whole request.
    virtual void setTimeout(int seconds) = 0;
    // Largest body accepted from now on (0: the fetcher's own limit); a longer
    // one is a failure, abandoned as soon as it shows.
    virtual void setMaxBodySize(std::size_t bytes) { (void)bytes; }
    // A header of the last answer a fetch returned ("X-Tavrix-Prices"); empty
    // when it had none or the fetch failed.
    virtual std::string answerHeader(const std::string& name) const {
        (void)name;
        return {};
    }
    // Why the last fetch gave an empty answer, in a few words a message can
    // carry ("the server answered 400 Bad Request: malformed symbol"); empty
    // after a fetch that gave text, after a cancel, or when nothing is known.
    virtual std::string failureText() const { return {}; }
};

}  // namespace tavrix
