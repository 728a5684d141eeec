#pragma once
// A shown 3D view on a new document, with the free-hand tool, its commands on
// the command route and the messages it shows recorded: each is answered with
// the next of `answers`, or OK when there is none or the message has only OK.
#include <deque>
#include <string>
#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/draw_doc_view_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/registration/tools_registration.h"
#include "app/views/toy_view.h"
#include "platform/command_registry.h"
#include "platform/prompter.h"
#include "tests/viewlib/view_fixture.h"

template <class Frame>
struct CommandViewFixture {
    CommandViewFixture() : s(600, 500)
    {
        RegisterAtelionTools();
        doc.OnNewDocument();
        s.view.SetDocument(&viewDoc, &doc);
        s.view.m_pFrame = &frame;
        s.view.ChangeToFreeHandDrawToy();
        platform::Commands().AddTarget(&s.view.m_commandMap, 0);
        previous = platform::SetPrompter([this](const platform::MsgRequest& r) {
            messages.push_back(r.text);
            if (r.buttons == platform::MsgButtons::OK || answers.empty())
                return platform::MsgAnswer::OK;
            const platform::MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~CommandViewFixture()
    {
        platform::Commands().RemoveTarget(&s.view.m_commandMap);
        platform::SetPrompter(previous);
    }

    FFreeHandDrawToy* Tool() const
    {
        return s.view.IsFreeHandToolActive() ? static_cast<FFreeHandDrawToy*>(s.view.GetTool()) : nullptr;
    }
    platform::CmdUI Query(unsigned id) { return platform::Commands().Query(id); }
    bool Execute(unsigned id) { return platform::Commands().Execute(id); }

    CDrawDoc doc;
    DrawDocViewDocument viewDoc{doc};
    Frame frame;
    ShownView<CToyView> s;
    std::vector<std::string> messages;
    std::deque<platform::MsgAnswer> answers;
    platform::Prompter previous;
};
