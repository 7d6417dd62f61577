#pragma once
// Readable test failures for the skipped lines of a read report.
#include <ostream>

#include "platform/read_report.h"

namespace tavrix {

inline void PrintTo(const SkippedLine& s, std::ostream* os) { *os << "line " << s.line << ": " << s.why; }

}  // namespace tavrix
