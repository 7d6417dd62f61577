#pragma once
// The desktop program's own command-line options, "--version" and "--help":
// answered before anything else starts (no window, no web engine).
#include <optional>
#include <ostream>

namespace tavrix {

// When the arguments ask for the version or the help text, writes it to `out`
// and returns the exit code; otherwise returns nothing and writes nothing (the
// remaining arguments are the toolkit's).
std::optional<int> answerInfoOption(int argc, const char* const* argv, std::ostream& out);

// The same, written to standard output.
std::optional<int> answerInfoOption(int argc, const char* const* argv);

}  // namespace tavrix
