/*
 * Each class puts a lambda in a platform hook when constructed and restores the previous hook when
 * destroyed, so nested instances must end in reverse order of creation. A test queues answers
 * first; the code under test then calls the hook, which records the request and takes the front
 * answer. A request that finds the queue empty fails the test but still gets a cancelling reply,
 * so the code under test can run on.
 */
#pragma once
// Stand-ins for the user in the services tests: a prompter that answers as
// scripted and keeps every text, and a file dialog that returns scripted paths.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/prompter.h"

namespace servicestest {

class RecordingPrompter {
public:
    RecordingPrompter()
    {
        m_old = platform::SetPrompter([this](const platform::MsgRequest& r) { return Answer(r); });
    }
    ~RecordingPrompter() { platform::SetPrompter(m_old); }
    // The installed lambda holds this object's address, so a copy would not be the one the hook
    // calls, and its destructor would restore the hook too early.
    RecordingPrompter(const RecordingPrompter&) = delete;
    RecordingPrompter& operator=(const RecordingPrompter&) = delete;

    // The answers to the next questions, in order. A message with only an OK
    // button needs no script.
    void Script(std::initializer_list<platform::MsgAnswer> answers)
    {
        // Appends, so answers left from an earlier call are used first.
        m_answers.insert(m_answers.end(), answers);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& r : m_seen)
            texts.push_back(r.text);
        return texts;
    }
    const std::vector<platform::MsgRequest>& Requests() const { return m_seen; }
    bool AllAnswered() const { return m_answers.empty(); }
    void Clear()
    {
        m_seen.clear();
        // Unused answers go too, so AllAnswered() is true afterwards even if a scripted question
        // was never asked.
        m_answers.clear();
    }

private:
    platform::MsgAnswer Answer(const platform::MsgRequest& r)
    {
        m_seen.push_back(r);
        // Returns before the queue is touched, so a plain notice between two questions does not
        // shift their answers.
        if (r.buttons == platform::MsgButtons::OK)
            return platform::MsgAnswer::OK;
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << r.text;
            return platform::MsgAnswer::Cancel;
        }
        platform::MsgAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }

    platform::Prompter m_old;
    std::deque<platform::MsgAnswer> m_answers;
    std::vector<platform::MsgRequest> m_seen;
};

class ScriptedFileDialog {
public:
    ScriptedFileDialog()
    {
        m_old = platform::SetFileDialog([this](const platform::FileDialogRequest& r) {
            m_seen.push_back(r);
            if (m_answers.empty()) {
                ADD_FAILURE() << "unexpected file dialog";
                return std::optional<std::string>();
            }
            const Answer a = m_answers.front();
            m_answers.pop_front();
            // A cancelled dialog leaves the caller's filter as it was, so the 0 queued by Cancel()
            // is never written.
            if (a.path && r.chosenFilter)
                *r.chosenFilter = a.filter;
            return a.path;
        });
    }
    ~ScriptedFileDialog() { platform::SetFileDialog(m_old); }
    ScriptedFileDialog(const ScriptedFileDialog&) = delete;
    ScriptedFileDialog& operator=(const ScriptedFileDialog&) = delete;

    // filter: the number of the filter the user left chosen, from 1.
    void Choose(const std::string& path, int filter = 1) { m_answers.push_back({path, filter}); }
    void Cancel() { m_answers.push_back({std::nullopt, 0}); }
    const std::vector<platform::FileDialogRequest>& Requests() const { return m_seen; }
    bool AllAnswered() const { return m_answers.empty(); }

private:
    struct Answer {
        std::optional<std::string> path;
        int filter;
    };
    platform::FileDialogHook m_old;
    std::deque<Answer> m_answers;
    std::vector<platform::FileDialogRequest> m_seen;
};

} // namespace servicestest
