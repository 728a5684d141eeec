#pragma once
// Status panes that keep the text each pane was last given: the views' readouts
// as a test reads them back.
#include <map>
#include <string>

#include "platform/status_panes.h"

namespace testsupport {

class FakePanes : public platform::StatusPanes {
public:
    int PaneCount() const override { return 7; }
    void SetPaneText(int i, const std::string& t) override { texts[i] = t; }
    std::string GetPaneText(int i) const override
    {
        auto it = texts.find(i);
        return it == texts.end() ? std::string() : it->second;
    }
    std::map<int, std::string> texts;
};

} // namespace testsupport
