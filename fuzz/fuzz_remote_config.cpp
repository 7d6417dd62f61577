// parseRemoteConfiguration on the configuration server's reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/remote_config_parse.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    ParsedRemoteConfiguration parsed = parseRemoteConfiguration(fuzz::asText(data, size));
    if (parsed.values.TIP.size() > kMaxTips) std::abort();  // the tip list is bounded whatever the reply
    // A second reply on top of the first, as a re-read does.
    (void)parseRemoteConfiguration(fuzz::asText(data, size), parsed.values);
    return 0;
}
