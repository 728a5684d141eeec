#include "shell/program_icon.h"

#include <QFileInfo>

#include "shell/file_types.h"

QIcon ProgramIcon(const std::string& programDir)
{
    QIcon icon;
    for (const std::string& file : filetypes::IconFiles()) {
        // The PNGs only: the drawing needs Qt's SVG plugin, which may be absent.
        const QString path = QString::fromStdString(programDir + "/icon/hicolor/" + file);
        if (path.endsWith(QLatin1String(".png")) && QFileInfo::exists(path))
            icon.addFile(path);
    }
    return icon;
}
