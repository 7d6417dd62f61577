// parseSourceDate on the date texts of data sources; a day it gives is
// formatted in both of the program's date forms.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "quotes/source_date.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    auto day = parseSourceDate(fuzz::asText(data, size));
    if (day) {
        (void)formatDayMonYear(*day);
        (void)formatMonthDayYear(*day);
    }
    return 0;
}
