// loadPriceCsv on price files the user opens; the table written back out is
// read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "quotes/quote_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    QuoteTable table;
    std::string error;
    if (loadPriceCsv(table, fuzz::asText(data, size), error)) {
        std::string csv = tableToCsv(table);
        QuoteTable again;
        (void)loadPriceCsv(again, csv, error);
    }
    return 0;
}
