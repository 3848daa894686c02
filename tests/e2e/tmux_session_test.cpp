/*
 * Tries the tmux session on a small shell script, from its UTF-8 output and typed input to its
 * exit status.
 */
#include "e2e/tmux_session.h"

#include <gtest/gtest.h>

namespace flightplan {
namespace {

using namespace support;

TEST(TmuxSession, RunsCommandInSizedTerminal) {
    // stty prints rows before columns, hence "25 60"; read holds the script until Enter.
    TmuxSession session(60, 25, "stty size; printf 'é\\n'; read line; echo \"got $line\"");
    ASSERT_TRUE(session.waitForText("25 60")) << session.dump();
    ASSERT_TRUE(session.waitForText("é")) << session.dump();
    session.type("a b");
    session.press("Enter");
    ASSERT_TRUE(session.waitUntilFinished()) << session.dump();
    EXPECT_EQ(session.exitStatus(), 0);
    EXPECT_TRUE(session.waitForText("got a b")) << session.dump();
}

}  // namespace
}  // namespace flightplan
