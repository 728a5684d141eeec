/*
 * Checks how a command id finds its handler along a route of maps sorted by priority, lower
 * numbers first, and how its enabled, checked and text state is worked out. Handlers note their
 * names in a shared list, so the order of running can be compared. The later tests put Qt actions
 * on top: triggering one goes back through the registry, which then refreshes the other actions
 * too.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/command_registry.h"

using platform::CmdUI;
using platform::CommandMap;
using platform::CommandRegistry;

namespace {

// A route of three maps at the priorities of a view, a document and a frame; each
// handler notes who ran it.
struct CommandRoute : ::testing::Test {
    CommandRegistry reg;
    CommandMap view, doc, frame;
    std::vector<std::string> ran;

    void SetUp() override
    {
        // The order of adding differs from the priorities, so the tests would notice a route that
        // went by adding alone.
        reg.AddTarget(&frame, 20);
        reg.AddTarget(&view, 0);
        reg.AddTarget(&doc, 10);
    }
    std::function<void()> Note(const char* who)
    {
        return [this, who] { ran.push_back(who); };
    }
};

TEST_F(CommandRoute, FirstTargetByPriorityRunsTheCommand)
{
    frame.On(1, Note("frame"));
    doc.On(1, Note("doc"));
    frame.On(2, Note("frame"));
    EXPECT_TRUE(reg.Execute(1));
    EXPECT_TRUE(reg.Execute(2));
    EXPECT_FALSE(reg.Execute(3));
    EXPECT_EQ(ran, (std::vector<std::string>{"doc", "frame"}));

    // Equal priorities keep the order of adding; adding again moves a target.
    CommandMap late;
    late.On(1, Note("late"));
    // late stands after doc at the same 10, so doc still runs; moved to 5 it comes ahead of doc.
    // With both removed, command 1 falls to frame.
    reg.AddTarget(&late, 10);
    reg.Execute(1);
    reg.AddTarget(&late, 5);
    reg.Execute(1);
    reg.RemoveTarget(&late);
    reg.RemoveTarget(&doc);
    reg.Execute(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"doc", "frame", "doc", "late", "frame"}));
    EXPECT_FALSE(reg.HasTarget(&doc));
}

TEST_F(CommandRoute, StateComesFromTheFirstRuleElseFromWhetherAHandlerExists)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        bool enabled;
        int check;
        bool checkSet;
    };
    const unsigned id = 7;
    const std::vector<Case> cases = {
        {"no target knows it", [] {}, false, 0, false},
        {"a handler without a rule", [&] { frame.On(id, [] {}); }, true, 0, false},
        {"a rule further along than the handler decides",
            [&] {
                view.On(id, [] {});
                frame.OnUpdate(id, [](CmdUI& ui) {
                    ui.Enable(false);
                    ui.SetCheck(1);
                });
            },
            false, 1, true},
        {"the first rule wins",
            [&] {
                // No map has a handler here, yet the command is enabled: a rule that calls Enable
                // settles the state by itself, and frame's later rule is not heeded.
                doc.OnUpdate(id, [](CmdUI& ui) { ui.SetCheck(0); ui.Enable(true); });
                frame.OnUpdate(id, [](CmdUI& ui) { ui.Enable(false); });
            },
            true, 0, true},
        {"a rule that leaves enabled alone: enabled iff a handler exists",
            [&] { doc.On(id, nullptr, [](CmdUI& ui) { ui.SetCheck(1); }); }, false, 1, true},
        {"the same with a handler",
            [&] {
                doc.OnUpdate(id, [](CmdUI& ui) { ui.SetCheck(1); });
                frame.On(id, [] {});
            },
            true, 1, true},
    };
    for (const Case& c : cases) {
        view.Remove(id);
        doc.Remove(id);
        frame.Remove(id);
        c.setUp();
        const CmdUI ui = reg.Query(id);
        EXPECT_EQ(ui.enabled, c.enabled) << c.what;
        EXPECT_EQ(ui.check, c.check) << c.what;
        EXPECT_EQ(ui.checkSet, c.checkSet) << c.what;
    }
}

TEST_F(CommandRoute, DisabledCommandsDoNotRun)
{
    bool allowed = false;
    // The rule reads allowed by reference and is asked again at each Execute, so the same command
    // is refused first and runs afterwards.
    frame.On(5, Note("frame"), [&](CmdUI& ui) { ui.Enable(allowed); });
    EXPECT_FALSE(reg.Execute(5));
    allowed = true;
    EXPECT_TRUE(reg.Execute(5));
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(CommandRoute, AHandlerMayLeaveTheRoute)
{
    // The view closes the document window: later targets must not be asked.
    view.On(9, [&] {
        reg.RemoveTarget(&view);
        reg.RemoveTarget(&doc);
        ran.push_back("view");
    });
    doc.On(9, Note("doc"));
    // The route changes while Execute is walking it. The call still returns true, as view ran the
    // command; the second finds frame alone, which has no handler for 9.
    EXPECT_TRUE(reg.Execute(9));
    EXPECT_EQ(ran, std::vector<std::string>{"view"});
    EXPECT_FALSE(reg.Execute(9));
}

// An application object on the offscreen platform, for the tests of actions.
struct CommandActions : CommandRoute {
    // QApplication keeps references to argc and argv, so they are members and live as long as it
    // does.
    int argc = 1;
    char name[8] = "test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;

    void SetUp() override
    {
        // Has to come before QApplication is built, which picks its platform then; the 0 leaves a
        // value already set in the environment alone.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = std::make_unique<QApplication>(argc, argv);
        CommandRoute::SetUp();
    }
    void TearDown() override { app.reset(); }
};

TEST_F(CommandActions, OneActionPerIdTriggeringExecutesAndStatesFollowTheRules)
{
    int mode = 0;
    frame.On(
        32854, [&] { mode = 0; },
        [&](CmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(mode == 0);
        });
    frame.On(
        32855, [&] { mode = 1; },
        [&](CmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(mode == 1);
            ui.SetText(mode == 1 ? "on" : "off");
        });
    QAction* wire = reg.Action(32854);
    QAction* shade = reg.Action(32855);
    QAction* nobody = reg.Action(40000);
    EXPECT_EQ(reg.Action(32854), wire);
    EXPECT_EQ(reg.FindAction(32855), shade);
    EXPECT_EQ(reg.FindAction(1), nullptr);
    EXPECT_EQ(wire->data().toUInt(), 32854u);

    // Created actions carry their state at once.
    EXPECT_TRUE(wire->isCheckable());
    EXPECT_TRUE(wire->isChecked());
    EXPECT_FALSE(shade->isChecked());
    EXPECT_EQ(shade->text(), "off");
    EXPECT_FALSE(nobody->isEnabled());

    // Qt's own toggling touches shade alone; wire loses its mark and shade gets the text "on"
    // because the registry asks the rules again.
    shade->trigger();
    EXPECT_EQ(mode, 1);
    // Triggering updated every action, whatever Qt's own toggling did.
    EXPECT_FALSE(wire->isChecked());
    EXPECT_TRUE(shade->isChecked());
    EXPECT_EQ(shade->text(), "on");

    // A disabled action does not run; a later UpdateAll enables it.
    wire->trigger();
    EXPECT_EQ(mode, 0);
    nobody->trigger();
    frame.On(40000, [&] { mode = 5; });
    // Adding a handler does not touch existing actions; they change at the next update.
    EXPECT_FALSE(nobody->isEnabled());
    reg.UpdateAll();
    EXPECT_TRUE(nobody->isEnabled());
    nobody->trigger();
    EXPECT_EQ(mode, 5);
}

TEST_F(CommandActions, ActionsEndWithTheApplicationAndComeBackWithTheNext)
{
    frame.On(3, [] {});
    ASSERT_NE(reg.Action(3), nullptr);
    app.reset();
    // The registry must not hand out the old pointer. The handler itself stays in frame, so the
    // action made for the next application is enabled at once.
    EXPECT_EQ(reg.FindAction(3), nullptr);
    app = std::make_unique<QApplication>(argc, argv);
    QAction* again = reg.Action(3);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isEnabled());
}

TEST(CommandRegistryOfProcess, IsOneRegistryPerProcess)
{
    EXPECT_EQ(&platform::Commands(), &platform::Commands());
}

} // namespace
