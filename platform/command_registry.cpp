/*
 * Routes numeric commands along a priority-ordered list of targets and mirrors their state in
 * shared Qt actions. A click on an action goes to Execute, which asks the route for the state and,
 * unless that is disabled, offers the id to the targets until one runs it. A refresh goes through
 * Query, which gathers the state, to Apply, which writes it to the action. Targets are plain
 * pointers that the registry does not own.
 */
#include "platform/command_registry.h"

#include <QAction>
#include <QCoreApplication>
#include <QString>

#include <algorithm>

namespace platform {

CmdUI::CmdUI(unsigned id) : m_id(id) {}

unsigned CmdUI::Id() const
{
    return m_id;
}

void CmdUI::Enable(bool on)
{
    enabled = on;
    // Set even for Enable(true), so that Query takes the rule's word instead of looking for a
    // handler.
    enableChanged = true;
}

void CmdUI::SetCheck(int value)
{
    check = value;
    checkSet = true;
}

void CmdUI::SetText(const std::string& value)
{
    text = value;
    textSet = true;
}

CommandTarget::~CommandTarget() = default;

bool CommandTarget::HasHandler(unsigned id)
{
    CmdUI probe(id);
    return OnUpdateCommand(probe);
}

// Replaces both halves of the entry, so a call without an update rule also drops one set earlier
// by OnUpdate.
void CommandMap::On(unsigned id, std::function<void()> handler, std::function<void(CmdUI&)> update)
{
    Entry& e = m_entries[id];
    e.handler = std::move(handler);
    e.update = std::move(update);
}

void CommandMap::OnUpdate(unsigned id, std::function<void(CmdUI&)> update)
{
    m_entries[id].update = std::move(update);
}

void CommandMap::Remove(unsigned id)
{
    m_entries.erase(id);
}

bool CommandMap::OnCommand(unsigned id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end() || !it->second.handler)
        return false;
    // A copy: the handler may replace or remove its own entry while it runs.
    std::function<void()> handler = it->second.handler;
    handler();
    return true;
}

bool CommandMap::OnUpdateCommand(CmdUI& ui)
{
    auto it = m_entries.find(ui.Id());
    if (it == m_entries.end() || !it->second.update)
        return false;
    std::function<void(CmdUI&)> update = it->second.update;
    update(ui);
    return true;
}

bool CommandMap::HasHandler(unsigned id)
{
    auto it = m_entries.find(id);
    return it != m_entries.end() && it->second.handler;
}

CommandRegistry::CommandRegistry() = default;

CommandRegistry::~CommandRegistry()
{
    // The guard goes first: this ends the connection to the application's destroyed signal, whose
    // lambda would otherwise run on a dead registry.
    m_guard.reset();
    DropActions();
}

void CommandRegistry::AddTarget(CommandTarget* t, int priority)
{
    if (!t)
        return;
    // Keeps a target from being in the route twice. With A at 10, B at 0 and C at 10 added in
    // turn, the route is B, A, C; adding A again at 10 gives B, C, A, because its new link gets a
    // higher order number.
    RemoveTarget(t);
    m_route.push_back({t, priority, m_nextOrder++});
    std::stable_sort(m_route.begin(), m_route.end(), [](const Link& a, const Link& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
}

void CommandRegistry::RemoveTarget(CommandTarget* t)
{
    m_route.erase(std::remove_if(m_route.begin(), m_route.end(),
                      [t](const Link& l) { return l.target == t; }),
        m_route.end());
}

bool CommandRegistry::HasTarget(const CommandTarget* t) const
{
    return std::any_of(
        m_route.begin(), m_route.end(), [t](const Link& l) { return l.target == t; });
}

std::vector<CommandTarget*> CommandRegistry::Route() const
{
    std::vector<CommandTarget*> out;
    out.reserve(m_route.size());
    for (const Link& l : m_route)
        out.push_back(l.target);
    return out;
}

bool CommandRegistry::Execute(unsigned id)
{
    // The route is walked afresh for each step: a handler may add or remove targets.
    CmdUI state(id);
    // Route() returns a copy, so HasTarget is checked before each call: a rule that ran earlier in
    // the loop may have removed the target.
    for (CommandTarget* t : Route())
        if (HasTarget(t) && t->OnUpdateCommand(state))
            break;
    if (!state.enabled)
        return false;
    for (CommandTarget* t : Route()) {
        if (!HasTarget(t))
            continue;
        if (t->OnCommand(id))
            return true;
    }
    return false;
}

CmdUI CommandRegistry::Query(unsigned id)
{
    CmdUI ui(id);
    const std::vector<CommandTarget*> route = Route();
    for (CommandTarget* t : route)
        if (HasTarget(t) && t->OnUpdateCommand(ui))
            break;
    if (!ui.enableChanged) {
        bool handled = false;
        for (CommandTarget* t : route)
            if (HasTarget(t) && t->HasHandler(id)) {
                handled = true;
                break;
            }
        ui.enabled = handled;
        ui.enableChanged = false;
    }
    return ui;
}

QAction* CommandRegistry::FindAction(unsigned id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QAction* CommandRegistry::Action(unsigned id)
{
    if (QAction* a = FindAction(id))
        return a;
    QObject* app = QCoreApplication::instance();
    // Connects once per application object. The lambda sets m_watchedApp back to null, so a later
    // application is watched again.
    if (app && app != m_watchedApp) {
        // The actions cannot outlive the application object they belong to.
        if (!m_guard)
            m_guard = std::make_unique<QObject>();
        QObject::connect(app, &QObject::destroyed, m_guard.get(), [this] {
            DropActions();
            m_watchedApp = nullptr;
        });
        m_watchedApp = app;
    }
    auto* action = new QAction();
    action->setData(id);
    // Qt flips the tick of a checkable action on a click, so UpdateAll also puts back the tick
    // that the rules give.
    QObject::connect(action, &QAction::triggered, [this, id] {
        Execute(id);
        UpdateAll();
    });
    // Stored before Update, which finds the action through this table.
    m_actions[id] = action;
    Update(id);
    return action;
}

void CommandRegistry::Apply(QAction* action, const CmdUI& ui)
{
    if (action->isEnabled() != ui.enabled)
        action->setEnabled(ui.enabled);
    if (ui.checkSet) {
        if (!action->isCheckable())
            action->setCheckable(true);
        // setChecked emits toggled but not triggered, so showing a state does not run the command.
        if (action->isChecked() != (ui.check != 0))
            action->setChecked(ui.check != 0);
    } else if (action->isCheckable()) {
        action->setChecked(false);
        action->setCheckable(false);
    }
    if (ui.textSet) {
        const QString text = QString::fromStdString(ui.text);
        if (action->text() != text)
            action->setText(text);
    }
}

void CommandRegistry::Update(unsigned id)
{
    if (QAction* a = FindAction(id))
        Apply(a, Query(id));
}

void CommandRegistry::UpdateAll()
{
    // The ids are copied because update rules may change m_actions while they run; Update looks
    // each id up again and skips one that has gone.
    std::vector<unsigned> ids;
    ids.reserve(m_actions.size());
    for (const auto& [id, action] : m_actions)
        ids.push_back(id);
    for (unsigned id : ids)
        Update(id);
}

void CommandRegistry::DropActions()
{
    std::map<unsigned, QAction*> actions;
    // The table is emptied before the deletes, so that code reached from a dying action finds no
    // entry instead of a dangling pointer.
    actions.swap(m_actions);
    for (auto& [id, action] : actions)
        delete action;
}

CommandRegistry& Commands()
{
    static CommandRegistry registry;
    return registry;
}

} // namespace platform
