// Messages held back while an open reads the body: only the reading thread's
// plain messages wait; a question reaches the user at once and its answer is
// the user's.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "services/held_messages.h"
#include "tests/services/recording_prompter.h"

using platform::MsgAnswer;
using platform::MsgButtons;

TEST(HeldMessages, OnlyTheOwnersPlainMessagesWaitAndQuestionsGetTheUsersAnswer)
{
    servicestest::RecordingPrompter user;
    user.Script({MsgAnswer::No, MsgAnswer::Cancel});
    CHeldMessages held;

    platform::Message("first note");
    EXPECT_EQ(platform::Prompt("keep the old colours?", MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_EQ(platform::Prompt("replace it?", MsgButtons::OKCancel), MsgAnswer::Cancel);
    std::thread other([] { platform::Message("from another thread"); });
    other.join();
    platform::Message("second note");

    // Questions and other threads went through as they came; the notes wait.
    EXPECT_EQ(user.Texts(),
        (std::vector<std::string>{"keep the old colours?", "replace it?", "from another thread"}));
    EXPECT_TRUE(user.AllAnswered());
    EXPECT_TRUE(held.Holds("first note"));
    EXPECT_FALSE(held.Holds("keep the old colours?"));

    user.Clear();
    held.Release();
    EXPECT_EQ(user.Texts(), (std::vector<std::string>{"first note", "second note"}));
    // Released: nothing is held any more.
    platform::Message("after");
    EXPECT_EQ(user.Texts().back(), "after");
    EXPECT_FALSE(held.Holds("after"));
}
