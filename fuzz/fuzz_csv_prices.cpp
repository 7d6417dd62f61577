// The data service's price files (DIR/SYMBOL.csv): parseCsvPrices.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dataserver/csv_prices.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tavrix::dataserver::parseCsvPrices(std::string(tavrix::fuzz::asText(data, size)));
    return 0;
}
