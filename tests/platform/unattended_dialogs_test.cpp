// Dialogs for a start no one watches: nothing waits, every message is written down.
#include "platform/unattended_dialogs.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tavrix {
namespace {

// Drives each dialog once with no one to answer, and checks that every call writes exactly one
// line, in call order, and returns the negative answer at once.
TEST(UnattendedDialogs, WriteMessagesAsLinesAndAnswerNoOrCancel) {
    std::ostringstream out;
    UnattendedDialogs dialogs(out);
    // The carriage return inside the message comes out as a space, so a message with line breaks
    // still takes a single output line; the Warning icon gives the word "warning" after the
    // program name.
    dialogs.message("Cannot connect to server\rBack soon", MessageIcon::Warning);
    EXPECT_FALSE(dialogs.question("Delete the watchlist?"));
    EXPECT_EQ(dialogs.input("Symbols"), std::nullopt);
    EXPECT_EQ(dialogs.openFile("Open", "Strategy (*.SIG)", "/tmp"), std::nullopt);
    EXPECT_EQ(dialogs.saveFile("Save", "Strategy (*.SIG)", "/tmp", "a.SIG"), std::nullopt);
    EXPECT_EQ(out.str(),
              "Tavrix warning: Cannot connect to server Back soon\n"
              "Tavrix question (answered No): Delete the watchlist?\n"
              "Tavrix input (cancelled): Symbols\n"
              "Tavrix open file (cancelled): Open\n"
              "Tavrix save file (cancelled): Save\n");
}

}  // namespace
}  // namespace tavrix
