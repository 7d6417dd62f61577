#pragma once
// Requests sent before their answers are wanted: the start asks the server for
// the version file and the configuration at once, while the splash is drawn,
// and the checks that need the answers take them later.
#include <cstddef>
#include <functional>
#include <string>

namespace tavrix {

class FetchAhead {
public:
    virtual ~FetchAhead() = default;
    // Sends a GET for the address now, ended after `timeoutSeconds` and
    // refused (an empty answer) when longer than `maxBytes`. The next fetch of
    // the same address, by the same fetcher, takes its answer, waiting for it
    // if it has not come yet; until then it is not the fetcher's running
    // request (isBusy, cancel). `then`, when given, is told the answer (empty
    // on failure) as soon as it comes. A request for an address already on
    // its way is not sent twice.
    virtual void sendAhead(const std::string& url, int timeoutSeconds, std::size_t maxBytes,
                           std::function<void(const std::string& answer)> then = {}) = 0;
};

}  // namespace tavrix
