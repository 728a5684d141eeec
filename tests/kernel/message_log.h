#pragma once
// Records the messages the kernel shows while it lives, answering each with OK;
// a message that asks for more than OK is a test failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prompter.h"

namespace kerneltest {

class MessageLog {
public:
    MessageLog()
    {
        m_old = platform::SetPrompter([this](const platform::MsgRequest& r) {
            texts.push_back(r.text);
            EXPECT_EQ(r.buttons, platform::MsgButtons::OK);
            return platform::MsgAnswer::OK;
        });
    }
    ~MessageLog() { platform::SetPrompter(m_old); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    std::vector<std::string> texts;

private:
    platform::Prompter m_old;
};

} // namespace kerneltest
