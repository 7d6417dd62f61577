#include "marketmap/quote_batches.h"

#include <algorithm>

namespace tavrix {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string percentEncoded(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::vector<QuoteBatch> quoteBatches(const MapList& list) {
    std::vector<QuoteBatch> batches;
    const int lastIndex = list.lastIndex();
    for (int first = 0;; first += kBatchStep) {
        QuoteBatch batch;
        batch.first = first;
        batch.last = std::min(first + kBatchStep, lastIndex);
        for (int i = batch.first; i <= batch.last; ++i) {
            const std::string& symbol = list.symbols[static_cast<std::size_t>(i)];
            if (!symbol.empty()) batch.text += symbol + "+";
        }
        batches.push_back(std::move(batch));
        if (first + kBatchStep >= lastIndex) break;
    }
    return batches;
}

std::string quoteBatchUrl(const std::string& quoteListTemplate, const MapList& list, const QuoteBatch& batch) {
    std::string url = quoteListTemplate;
    for (int i = batch.first; i <= batch.last; ++i) {
        const std::string& symbol = list.symbols[static_cast<std::size_t>(i)];
        if (!symbol.empty()) url += percentEncoded(symbol) + "+";
    }
    return url;
}

}  // namespace tavrix
