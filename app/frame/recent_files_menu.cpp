#include "app/frame/recent_files_menu.h"

#include <QAction>
#include <QMenu>

#include "app/frame/command_table.h"
#include "platform/command_registry.h"
#include "services/recent_file_list.h"

using namespace cmd;

void InsertRecentFileActions(QMenu* menu, QAction* before)
{
    if (!menu)
        return;
    for (unsigned i = 0; i < kRecentFileCount; ++i)
        menu->insertAction(before, platform::Commands().Action(kRecentFile1 + i));
}

int RefreshRecentFileActions(const CRecentFileList& list)
{
    int shown = 0;
    for (unsigned i = 0; i < kRecentFileCount; ++i) {
        QAction* action = platform::Commands().Action(kRecentFile1 + i);
        const bool present = int(i) < list.Count();
        action->setVisible(present);
        if (!present)
            continue;
        action->setText(QString::fromStdString(list.MenuText(int(i))));
        action->setStatusTip(QString::fromStdString(list.Entry(int(i))));
        action->setToolTip(QString::fromStdString(list.Entry(int(i))));
        ++shown;
    }
    return shown;
}

int RecentFileIndex(unsigned commandId)
{
    return commandId >= kRecentFile1 && commandId < kRecentFile1 + kRecentFileCount
               ? int(commandId - kRecentFile1)
               : -1;
}
