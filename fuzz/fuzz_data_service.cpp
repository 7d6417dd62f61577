// The data service's request handling without sockets: each input line is a
// request target ("/path?query") for DataService::handle, and its query part
// goes through parseQuery too. The service's day is fixed early in 2001 so
// generated price series stay short and runs stay fast.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dataserver/calendar.h"
#include "dataserver/data_service.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    using namespace tavrix::dataserver;
    static DataService& service = []() -> DataService& {
        DataServerOptions options;
        options.today = makeDate(2001, 3, 15);
        static DataService made(options);
        made.setBaseUrl("http://127.0.0.1:8642");
        return made;
    }();
    std::string_view input = fuzz::asText(data, size);
    for (int i = 0; i < 16 && !input.empty(); ++i) {
        const std::string target(fuzz::takeLine(input));
        const Reply reply = service.handle(target);
        if (reply.status < 200 || reply.status > 599) std::abort();
        const std::size_t q = target.find('?');
        (void)parseQuery(q == std::string::npos ? std::string() : target.substr(q + 1));
    }
    return 0;
}
