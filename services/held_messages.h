#pragma once
// Messages held back while something runs whose verdict comes later: a body read
// while it is still being decoded may run out early when a later block turns out
// damaged, and what its readers said about the cut-off data is then no news to
// the user. Only messages with an OK button from the thread that made the holder
// are held; questions and other threads go through as before.
#include <thread>
#include <vector>

#include "platform/prompter.h"

class CHeldMessages {
public:
    CHeldMessages();
    // Puts the previous prompter back; what is still held is dropped.
    ~CHeldMessages();
    CHeldMessages(const CHeldMessages&) = delete;
    CHeldMessages& operator=(const CHeldMessages&) = delete;

    // Forgets what is held so far.
    void Drop() { m_held.clear(); }
    // Whether a message with this text is held.
    bool Holds(const char* text) const;
    // Puts the previous prompter back and shows what was held, in order.
    void Release();

private:
    platform::MsgAnswer Take(const platform::MsgRequest& request);

    platform::Prompter m_previous;
    std::thread::id m_owner;
    std::vector<platform::MsgRequest> m_held;
    bool m_installed = true;
};
