// The project manager: the one instance, a new project, the prepared open
// dropped, the lock on the open project's file and its title, and what the
// manager keeps for the document (grid, unit) or hands straight on to it. The
// open is in sys_manager_open.cpp, the save, close and part library in
// sys_manager_save.cpp.
#include "services/sys_manager.h"

#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/window_title.h"
#include "services/base_operation.h"
#include "services/project_paths.h"

namespace {

const char* const kUntitled = "未命名";

// Removes a temporary file that holds something; an empty one stays.
void RemoveIfNotEmpty(const std::string& path)
{
    struct stat st {};
    if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        unlink(path.c_str());
}

} // namespace

CSysManager* CSysManager::s_instance = nullptr;

CSysManager* CSysManager::GetInstance()
{
    if (!s_instance)
        s_instance = new (std::nothrow) CSysManager();
    return s_instance;
}

CSysManager::CSysManager()
{
    m_autoSaveFolder = platform::paths::StateDir() + "/temp";
    // The private temporary folder is created here; each running program has its own.
    m_tempProject = platform::paths::TempFile("tmp.toy");
    m_tempLibrary = platform::paths::TempFile("tmp.tob");
    m_recentFiles.ReadList();
}

CSysManager::~CSysManager()
{
    RemoveIfNotEmpty(m_tempProject);
    RemoveIfNotEmpty(m_tempLibrary);
    ReleaseCurFile();
    if (s_instance == this)
        s_instance = nullptr;
}

// ------------------------------------------------------------------ new, the prepared open dropped

bool CSysManager::NewProject()
{
    if (!m_sysOp)
        return false;
    m_sysOp->CleanResource();
    if (!m_sysOp->NewProject())
        return false;
    // The new project has no file yet: a save must not go over the previous one.
    ReleaseCurFile();
    m_hasFile = false;
    m_path.clear();
    m_name.clear();
    m_folder.clear();
    return true;
}

void CSysManager::ForgetPreparedOpen()
{
    m_prepared = PreparedOpen();
    m_openingBody.Clear();
    if (m_sysOp)
        m_sysOp->DropOpeningProject();
}

// ------------------------------------------------------------------ small operations

bool CSysManager::Import()
{
    return m_sysOp ? m_sysOp->ImportFile() : false;
}

bool CSysManager::Import(std::string path)
{
    return m_sysOp ? m_sysOp->ImportFile(path) : false;
}

bool CSysManager::IsNeedSave()
{
    return m_sysOp ? m_sysOp->IsNeedSave() : false;
}

bool CSysManager::IsNeedSaveAs()
{
    return m_sysOp ? m_sysOp->IsNeedSaveAs() : false;
}

bool CSysManager::SaveProjectAs()
{
    return true;
}

void CSysManager::SetDataNullWhenClose()
{
}

std::string CSysManager::GetFileName() const
{
    std::string folder, fileName;
    projectpath::Split(m_path, folder, fileName);
    return fileName;
}

void CSysManager::SetAppText()
{
    std::string title = GetFileName();
    if (title.empty())
        title = kUntitled;
    if (title != m_lastTitle) {
        platform::SendTitle(title);
        m_lastTitle = title;
    }
}

void CSysManager::CaptureCurFile(std::string path)
{
    ReleaseCurFile();
    if (m_lock.Open(path, platform::File::modeRead))
        m_lockedPath = path;
}

void CSysManager::ReleaseCurFile()
{
    m_lock.Close();
    m_lockedPath.clear();
}

void CSysManager::RelockProject()
{
    if (m_path.empty()) {
        ReleaseCurFile();
        return;
    }
    if (!m_lock.IsOpen() || m_lockedPath != m_path)
        CaptureCurFile(m_path);
}

void CSysManager::SetModifyClear()
{
    if (m_sysOp)
        m_sysOp->ClearModify();
}

void CSysManager::SetGridSize(double size, int index)
{
    if (index == 0)
        m_gridSize = size;
}

double CSysManager::GetGridSize(int index) const
{
    return index == 0 ? m_gridSize : -1.0;
}

void CSysManager::SetUnitAndPrecision(int unit, int precision, std::string name, int index)
{
    if (index != 0)
        return;
    m_unit = unit;
    m_precision = precision;
    m_unitName = name;
}

void CSysManager::GetUnitAndPrecision(int& unit, int& precision, std::string& name, int index) const
{
    if (index != 0)
        return;
    unit = m_unit;
    precision = m_precision;
    name = m_unitName;
}
