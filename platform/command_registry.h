#pragma once
// Numeric commands routed to the objects that handle them. A command id (as the
// menus, toolbars and accelerators number them) is sent along a route of targets
// ordered by priority: the active view first, then the document, the document
// window, the main window and the application. The first target that knows the id
// runs it. Each id has one QAction, shared by every menu and toolbar that shows it;
// its enabled and ticked state comes from the update rules along the same route.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QObject;

namespace platform {

// What an update rule may set for one command.
class CmdUI {
public:
    explicit CmdUI(unsigned id);
    unsigned Id() const;
    void Enable(bool on = true);
    void SetCheck(int check = 1);     // 0 unchecked, 1 checked
    void SetText(const std::string&); // UTF-8

    bool enabled = true;
    int check = 0;
    bool textSet = false;
    std::string text;
    bool enableChanged = false; // an update rule called Enable
    bool checkSet = false;      // an update rule called SetCheck: the command is tickable

private:
    unsigned m_id;
};

// One link of the command route (a view, a document, a frame, the application).
class CommandTarget {
public:
    virtual ~CommandTarget();
    // Runs the handler of id; false when this target has none.
    virtual bool OnCommand(unsigned id) = 0;
    // Runs the update rule of id into ui; false when this target has none for id.
    // The first target along the route that answers true decides the state.
    virtual bool OnUpdateCommand(CmdUI& ui) = 0;
    // Whether this target has a handler for id. When no update rule along the route
    // called Enable, a command is enabled exactly when some target has a handler.
    // The default asks OnUpdateCommand, for targets that keep one table of both.
    virtual bool HasHandler(unsigned id);
};

// A CommandTarget filled from tables of lambdas. An id with a handler but no update
// rule stays enabled (the registry finds the handler); an id with only an update rule
// answers updates but runs nothing.
class CommandMap : public CommandTarget {
public:
    void On(unsigned id, std::function<void()> handler,
            std::function<void(CmdUI&)> update = nullptr);
    // An update rule alone, for a command handled further along the route.
    void OnUpdate(unsigned id, std::function<void(CmdUI&)> update);
    // Forgets the handler and rule of id.
    void Remove(unsigned id);
    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(CmdUI& ui) override;
    bool HasHandler(unsigned id) override;

private:
    struct Entry {
        std::function<void()> handler;
        std::function<void(CmdUI&)> update;
    };
    std::map<unsigned, Entry> m_entries;
};

class CommandRegistry {
public:
    CommandRegistry();
    ~CommandRegistry();
    CommandRegistry(const CommandRegistry&) = delete;
    CommandRegistry& operator=(const CommandRegistry&) = delete;

    // The route: targets asked in order (first = asked first). Targets add themselves
    // when they become part of the route and remove themselves before they die.
    // Adding a target again moves it to the new priority. Equal priorities are asked
    // in the order they were added.
    void AddTarget(CommandTarget* t, int priority); // lower priority asked first:
                                                    // 0 view, 10 document, 20 child frame,
                                                    // 30 main frame, 40 application
    void RemoveTarget(CommandTarget* t);
    bool HasTarget(const CommandTarget* t) const;

    // Sends id along the route; false when no target handled it. A command whose
    // update rule disables it is not run (false), so that a stale menu, toolbar or
    // shortcut never runs a command that its rules forbid.
    bool Execute(unsigned id);

    // The one QAction of an id (created on first use, owned by the registry); its
    // triggered() runs Execute(id). Texts/shortcuts are set by whoever builds menus.
    // Needs the application object; the actions are deleted with it.
    QAction* Action(unsigned id);
    // The action of id when it exists, else null (never creates one).
    QAction* FindAction(unsigned id) const;

    // Runs the update rule of every action along the route; an id that no target
    // handles is disabled. Called on idle and before a menu opens.
    void UpdateAll();
    // Applies the state of one id to its action (when it has one).
    void Update(unsigned id);
    CmdUI Query(unsigned id); // the state UpdateAll would give id

private:
    struct Link {
        CommandTarget* target;
        int priority;
        unsigned long long order;
    };
    std::vector<CommandTarget*> Route() const;
    void Apply(QAction* action, const CmdUI& ui);
    void DropActions();

    std::vector<Link> m_route;
    unsigned long long m_nextOrder = 0;
    std::map<unsigned, QAction*> m_actions;
    std::unique_ptr<QObject> m_guard; // ends the watch on the application with the registry
    QObject* m_watchedApp = nullptr;  // the application whose end drops the actions
};

CommandRegistry& Commands(); // the process's registry

} // namespace platform
