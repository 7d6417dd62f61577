/*
 * Answers the desktop program's version and help requests before anything else starts. A table
 * pairs each accepted argument with the function that prints its text. answerInfoOption scans the
 * arguments after the program name, prints for the first exact match and returns exit code 0.
 * Otherwise it prints nothing and returns nullopt.
 */
#include "info_options.h"

#include <iostream>
#include <string_view>

#include "platform/version.h"

namespace tavrix {
namespace {

void printVersion(std::ostream& out) { out << "maroth " << kVersionText << "\n"; }

void printHelp(std::ostream& out) {
    out << "Usage: maroth [--version] [--help] [Qt options]\n"
           "The Tavrix desktop program, a stock research workstation.\n"
           "\n"
           "  --help     show this text and end\n"
           "  --version  show the version and end\n"
           "\n"
           "Environment:\n"
           "  TAVRIX_SERVER  address of the data service (else the setting Server of section 2.5,\n"
           "                 else http://127.0.0.1:8642)\n"
           "  TAVRIX_HOME    program folder (else $XDG_DATA_HOME/tavrix)\n"
           "\n"
           "The launcher tavrix starts the local data service when nothing answers on its port,\n"
           "then this program.\n";
}

struct InfoOption {
    std::string_view name;
    void (*print)(std::ostream&);
};

// clang-format off
constexpr InfoOption kInfoOptions[] = {
    {"--version", printVersion},
    {"--help", printHelp},
    {"-h", printHelp},
};
// clang-format on

}  // namespace

std::optional<int> answerInfoOption(int argc, const char* const* argv, std::ostream& out) {
    // Arguments are checked in their order, so "maroth -h --version" prints only the help text.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        for (const auto& option : kInfoOptions) {
            // Only whole, exact matches count: "--version=x" or "-help" are passed on unanswered.
            if (argument != option.name) continue;
            option.print(out);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> answerInfoOption(int argc, const char* const* argv) {
    return answerInfoOption(argc, argv, std::cout);
}

}  // namespace tavrix
