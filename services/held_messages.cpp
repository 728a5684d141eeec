/*
 * Stands in as the prompter until Release or destruction, listing the owner thread's OK-only
 * messages and passing the rest to the prompter it replaced. Nested holders must end in reverse
 * order, since each puts back the one it found.
 */
#include "services/held_messages.h"

CHeldMessages::CHeldMessages() : m_owner(std::this_thread::get_id())
{
    m_previous = platform::SetPrompter([this](const platform::MsgRequest& request) { return Take(request); });
}

CHeldMessages::~CHeldMessages()
{
    if (m_installed)
        platform::SetPrompter(m_previous);
}

platform::MsgAnswer CHeldMessages::Take(const platform::MsgRequest& request)
{
    // The thread test also means that only the owner adds to m_held, which has no lock.
    if (request.buttons == platform::MsgButtons::OK && std::this_thread::get_id() == m_owner) {
        m_held.push_back(request);
        return platform::MsgAnswer::OK;
    }
    return m_previous ? m_previous(request) : platform::FallbackAnswer(request);
}

bool CHeldMessages::Holds(const char* text) const
{
    for (const platform::MsgRequest& request : m_held)
        if (text && request.text == text)
            return true;
    return false;
}

void CHeldMessages::Release()
{
    // A copy: another thread may still be in the holder with its question.
    if (m_installed) {
        // Must precede the Prompt calls below, or the messages would be held again instead of
        // shown.
        platform::SetPrompter(m_previous);
        m_installed = false;
    }
    std::vector<platform::MsgRequest> held;
    held.swap(m_held);
    for (const platform::MsgRequest& request : held)
        platform::Prompt(request.text, request.buttons, request.icon);
}
