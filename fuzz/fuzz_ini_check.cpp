// The settings file's check before Qt reads it: checkIniText, and the checked
// text checked again (it must be clean).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/ini_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    const IniCheck check = checkIniText(fuzz::asText(data, size), "kelvane.ini");
    if (!checkIniText(check.checked, "kelvane.ini").report.clean()) std::abort();
    return 0;
}
