#pragma once
// The quote-list requests of a refresh: batches of 51 indices, consecutive
// batches sharing their boundary symbol.
#include <string>
#include <vector>

#include "marketmap/map_list.h"

namespace tavrix {

inline constexpr int kBatchStep = 50;

struct QuoteBatch {
    int first = 0;  // indices first..last inclusive
    int last = 0;
    std::string text;  // each non-empty symbol followed by "+" ("IBM+MSFT+"); empty: nothing to ask
};

// Batch k covers 50k..50k+50 (cut at lastIndex), up to the batch that reaches lastIndex.
std::vector<QuoteBatch> quoteBatches(const MapList& list);

// The request for a batch: the quote-list template followed by the batch's
// symbols, each percent-encoded outside letters, digits and "-._~" so that a
// symbol from a file stays one value of the query; "+" separates them.
std::string quoteBatchUrl(const std::string& quoteListTemplate, const MapList& list, const QuoteBatch& batch);

}  // namespace tavrix
