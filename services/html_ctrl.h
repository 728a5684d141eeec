#pragma once
// A page view for dialogs (help and tips pages). It shows local pages only, and a
// link "app:<command>" calls OnAppCmd instead of navigating, for the commands on
// the control's allow-list; any other "app:" link does nothing.
#include <QTextBrowser>

#include <set>
#include <string>

class CHtmlCtrl : public QTextBrowser {
public:
    explicit CHtmlCtrl(QWidget* parent = nullptr);

    // Puts the view in place of the parent's child with control id id, with its
    // geometry and id; false when parent has no such child.
    bool CreateFromStatic(int id, QWidget* parent);

    // Shows the page at a local path or file URL; false when the view refused to go there.
    bool Navigate2(const std::string& path);

    // The commands that "app:" links may run.
    void SetAllowedCommands(std::set<std::string> commands) { m_allowed = std::move(commands); }
    const std::set<std::string>& AllowedCommands() const { return m_allowed; }

    // Decides a navigation: *cancel set when the view must not go there.
    virtual void OnBeforeNavigate2(const std::string& url, bool* cancel);
    // Override point for "app:" commands; does nothing here.
    virtual void OnAppCmd(const char* command);

    // True for the URLs this view may show: local files (and relative links).
    static bool IsLocalUrl(const QUrl& url);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    std::set<std::string> m_allowed;
    bool m_refused = false;
};
