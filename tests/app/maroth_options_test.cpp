// The desktop program's own options: the version and help texts are answered
// at once; any other argument is left to the toolkit.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "info_options.h"
#include "platform/version.h"

namespace tavrix {
namespace {

struct OptionCase {
    std::vector<const char*> arguments;  // after the program's name
    std::optional<int> exitCode;
    std::string outputStart;  // the whole output when nothing is answered
};

class MarothOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(MarothOptionsTest, AnswersOnlyItsOwnOptions) {
    const OptionCase& c = GetParam();
    std::vector<const char*> argv{"maroth"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    argv.push_back(nullptr);
    std::ostringstream out;
    EXPECT_EQ(answerInfoOption(static_cast<int>(argv.size()) - 1, argv.data(), out), c.exitCode);
    if (c.exitCode) EXPECT_EQ(out.str().substr(0, c.outputStart.size()), c.outputStart);
    else EXPECT_EQ(out.str(), "");
}

const std::string kVersionLine = std::string("maroth ") + kVersionText + "\n";
const std::string kUsage = "Usage: maroth [--version] [--help] [Qt options]\n";

INSTANTIATE_TEST_SUITE_P(
    Arguments, MarothOptionsTest,
    ::testing::Values(OptionCase{{"--version"}, 0, kVersionLine}, OptionCase{{"--help"}, 0, kUsage},
                      OptionCase{{"-h"}, 0, kUsage},
                      // After toolkit options, and the first of the two wins.
                      OptionCase{{"-platform", "offscreen", "--version", "--help"}, 0, kVersionLine},
                      OptionCase{{}, std::nullopt, ""}, OptionCase{{"-platform", "offscreen"}, std::nullopt, ""},
                      OptionCase{{"--versions", "-help", "version"}, std::nullopt, ""}));

}  // namespace
}  // namespace tavrix
