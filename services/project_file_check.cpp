#include "services/project_file_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/prompter.h"
#include "services/bz_container.h"
#include "services/container_body.h"

ProjectFileCheck CheckProjectFile(const std::string& path, CContainerBody& body, const ProjectBodyReader& read)
{
    body.Clear();
    ProjectFileCheck check;
    struct stat st {};
    // Opening a FIFO would wait for a writer: look before opening.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)
        || access(path.c_str(), R_OK) != 0)
        return check;
    if (!ScanContainerVersion(path, check.version))
        return check;
    if (check.version < kOldestContainerVersion) {
        check.problem = ProjectFileProblem::NotAProject;
        return check;
    }
    check.problem = ProjectFileProblem::None;
    const bool compressed = check.version >= kFirstCompressedVersion;
    // An older plain body is read before the open as well: a body that the
    // document refuses then leaves the open project as it was.
    if (!compressed && !read)
        return check;
    ContainerBodyReader readBody;
    if (read) {
        const int version = check.version;
        readBody = [&read, version](CContainerBodyStream& in) { return read(in, version); };
    }
    const ContainerRead result =
        compressed ? ReadContainerAlong(path, body, readBody) : ReadPlainAlong(path, body, readBody);
    // What the document read of a plain body is all the open needs of it.
    if (!compressed)
        body.Clear();
    switch (result) {
    case ContainerRead::Read: break;
    case ContainerRead::Damaged: check.problem = ProjectFileProblem::DamagedContainer; break;
    case ContainerRead::Refused: check.problem = ProjectFileProblem::UnreadableBody; break;
    }
    return check;
}

const char* ProjectFileMessage(ProjectFileProblem problem)
{
    switch (problem) {
    case ProjectFileProblem::None: return nullptr;
    case ProjectFileProblem::NotAProject: return "读入数据时出现错误！";
    case ProjectFileProblem::CannotOpen:
    case ProjectFileProblem::DamagedContainer:
    case ProjectFileProblem::UnreadableBody: break;
    }
    return "无法打开该文件！";
}

void ReportProjectFileProblem(ProjectFileProblem problem)
{
    if (const char* text = ProjectFileMessage(problem))
        platform::Message(text);
}

void ReportProjectFileProblem(const ProjectFileCheck& check)
{
    if (!check.told)
        ReportProjectFileProblem(check.problem);
}
