// Linked into every benchmark: clears the vector state the web engine library
// leaves behind when it loads, as the programs do first thing in main(), so the
// benchmarks measure what the programs run. Constructors of the executable run
// after those of the libraries it loads.
#include "platform/vector_state.h"

namespace {
const bool cleared = [] {
    tavrix::cpu::clearUpperVectorState();
    return true;
}();
}  // namespace
