/*
 * Splits the map's indices into request batches and builds each batch's request URL from the
 * template and its percent-encoded symbols.
 */
#include "marketmap/quote_batches.h"

#include <algorithm>

#include "platform/text_util.h"

namespace tavrix {

std::vector<QuoteBatch> quoteBatches(const MapList& list) {
    std::vector<QuoteBatch> batches;
    const int lastIndex = list.lastIndex();
    for (int first = 0;; first += kBatchStep) {
        QuoteBatch batch;
        batch.first = first;
        // Example with lastIndex 120: the batches cover 0..50, 50..100 and 100..120. An empty list
        // (lastIndex -1) gives one batch with last -1 and no text.
        batch.last = std::min(first + kBatchStep, lastIndex);
        for (int i = batch.first; i <= batch.last; ++i) {
            const std::string& symbol = list.symbols[static_cast<std::size_t>(i)];
            if (!symbol.empty()) batch.text += symbol + "+";
        }
        batches.push_back(std::move(batch));
        // With lastIndex 100 the loop stops after 50..100, because 50 + 50 reaches 100.
        if (first + kBatchStep >= lastIndex) break;
    }
    return batches;
}

std::string quoteBatchUrl(const std::string& quoteListTemplate, const MapList& list, const QuoteBatch& batch) {
    std::string url = quoteListTemplate;
    for (int i = batch.first; i <= batch.last; ++i) {
        const std::string& symbol = list.symbols[static_cast<std::size_t>(i)];
        if (!symbol.empty()) url += text::percentEncode(symbol) + "+";
    }
    return url;
}

}  // namespace tavrix
