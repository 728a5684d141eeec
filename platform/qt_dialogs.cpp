/*
 * Answers the platform's prompts, file dialogs and busy cursor with Qt widgets. InstallQtDialogs
 * stores the locale and type names in globals, then registers three functions as hooks, through
 * which later calls arrive. Each of them first checks that it runs on the application's thread and
 * otherwise returns at once without touching a widget. The globals have no lock, so they must be
 * set before another thread could be reading them.
 */
#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QThread>

#include "platform/file_dialog.h"
#include "platform/file_list_texts.h"
#include "platform/keyboard_return.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"

namespace platform {

namespace {

// The interface's language and the program's names of its file types in it,
// for the file dialogs' lists.
QLocale g_interfaceLocale = QLocale::c();
FileTypeNames g_typeNames;

// False also while no application object exists, since qApp is then null; the hooks then decline
// instead of creating widgets.
bool OnGuiThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

QString Caption()
{
    QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Quillon") : name;
}

MsgAnswer MessageBoxPrompter(const MsgRequest& request)
{
    if (!OnGuiThread()) {
        // Only the window thread may show a box; answer as the fallback does.
        return request.buttons == MsgButtons::OK       ? MsgAnswer::OK
               : request.buttons == MsgButtons::YesNo ? MsgAnswer::No
                                                       : MsgAnswer::Cancel;
    }
    QMessageBox::StandardButtons buttons;
    // Qt reports this button when the box is dismissed with Esc or its close button, so leaving a
    // YesNo box that way answers No.
    QMessageBox::StandardButton escape = QMessageBox::NoButton;
    switch (request.buttons) {
    case MsgButtons::OK: buttons = QMessageBox::Ok; escape = QMessageBox::Ok; break;
    case MsgButtons::OKCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; escape = QMessageBox::Cancel; break;
    case MsgButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; escape = QMessageBox::No; break;
    case MsgButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MsgButtons::RetryCancel: buttons = QMessageBox::Retry | QMessageBox::Cancel; escape = QMessageBox::Cancel; break;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.icon) {
    case MsgIcon::Default:
        // A question gets the question mark, a message the exclamation sign.
        icon = (request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel)
                   ? QMessageBox::Question
                   : QMessageBox::Warning;
        break;
    case MsgIcon::None: icon = QMessageBox::NoIcon; break;
    case MsgIcon::Information: icon = QMessageBox::Information; break;
    case MsgIcon::Question: icon = QMessageBox::Question; break;
    case MsgIcon::Warning: icon = QMessageBox::Warning; break;
    case MsgIcon::Error: icon = QMessageBox::Critical; break;
    }
    // The active window becomes the parent; with none active it is null and the box stands alone.
    QMessageBox box(icon, Caption(), QString::fromUtf8(request.text.c_str()), buttons,
                    QApplication::activeWindow());
    box.setEscapeButton(escape);
    const int answer = box.exec();
    GiveKeyboardBack(box.parentWidget());
    switch (answer) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Ok: return MsgAnswer::OK;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    // Cancel lands here; a box that offered only OK answers OK for any value not listed above.
    default: return request.buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Cancel;
    }
}

// Returns the chosen path as UTF-8, or nullopt when called off the application's thread, when the
// dialog is cancelled, or when it reports no file.
std::optional<std::string> QtFileDialog(const FileDialogRequest& request)
{
    if (!OnGuiThread())
        return std::nullopt;
    QFileDialog dialog(QApplication::activeWindow(), QString::fromUtf8(request.title.c_str()));
    ShowFileListIn(dialog, g_interfaceLocale, g_typeNames);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt's option is the negative one, hence the inverted flag.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    const QString filter = QString::fromUtf8(QtFilterFromPairs(request.filter).c_str());
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    if (!request.defaultExt.empty())
        dialog.setDefaultSuffix(QString::fromUtf8(request.defaultExt.c_str()));
    // Set before the preset name is selected, so that a bare name refers to this folder.
    if (!request.folder.empty())
        dialog.setDirectory(QString::fromUtf8(request.folder.c_str()));
    if (!request.presetName.empty())
        dialog.selectFile(QString::fromUtf8(request.presetName.c_str()));
    const int result = dialog.exec();
    GiveKeyboardBack(dialog.parentWidget());
    if (result != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    // The caller gets a position counted from 1: picking the second filter gives index 1 and
    // stores 2. A filter not found in the list gives -1 and stores 0. After a cancelled dialog the
    // caller's value is left unchanged.
    if (request.chosenFilter)
        *request.chosenFilter = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    return std::string(files.first().toUtf8().constData());
}

// Qt keeps override cursors on a stack, so each call with true needs its own call with false
// before the normal cursor returns. The cast rules out a console application, which has no cursor.
void QtWaitCursor(bool busy)
{
    if (!OnGuiThread() || !qobject_cast<QGuiApplication*>(qApp))
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

void InstallQtDialogs(const std::string& interfaceLocale, const std::map<std::string, std::string>& typeNames)
{
    g_interfaceLocale = QLocale(QString::fromStdString(interfaceLocale));
    g_typeNames.clear();
    // Keys are lowered here, whatever case the caller used.
    for (const auto& [suffix, name] : typeNames)
        g_typeNames.insert(QString::fromStdString(suffix).toLower(), QString::fromUtf8(name.c_str()));
    SetPrompter(MessageBoxPrompter);
    SetFileDialog(QtFileDialog);
    SetWaitCursorHook(QtWaitCursor);
}

} // namespace platform
