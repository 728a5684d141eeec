#pragma once
// Whether a file can be opened as a project, judged before anything of the
// current project is closed or cleared: a file that fails here leaves the open
// project, its lock and the frame as they were.
#include <functional>
#include <string>

class CContainerBody;
class CContainerBodyStream;

enum class ProjectFileProblem {
    None,
    CannotOpen,       // missing, not a regular file, or not readable
    NotAProject,      // no header "VER" line, or a version below 10000
    DamagedContainer, // a compressed body that does not read to its end, or a plain one that cannot be read
    UnreadableBody,   // a body that decodes (or is plain) but that the reader refused
};

struct ProjectFileCheck {
    ProjectFileProblem problem = ProjectFileProblem::CannotOpen;
    int version = 0; // the header's version; 0 when there is none
    bool told = false; // the reader has already shown the problem's message
};

// Reads a body of the given version, a compressed one while it is decoded (see
// ReadContainerAlong); false refuses it.
using ProjectBodyReader = std::function<bool(CContainerBodyStream& in, int version)>;

// Reads the header of the file at path and, for a compressed version, decodes its
// whole body into body (so that the open that follows decodes the file only once;
// body is empty otherwise), read reading it meanwhile when given. The plain body
// of an older version is read by read too, when given. Never blocks on a FIFO or
// device: only a regular file is opened.
ProjectFileCheck CheckProjectFile(const std::string& path, CContainerBody& body,
                                  const ProjectBodyReader& read = ProjectBodyReader());

// The text the user is shown for a problem: "无法打开该文件！" for a file that
// cannot be read, whose container is damaged or whose body was refused, "读入数据时出现错误！" for a file
// that is no project. Null for None.
const char* ProjectFileMessage(ProjectFileProblem problem);

// Shows the problem's message through the prompter (nothing for None).
void ReportProjectFileProblem(ProjectFileProblem problem);
// The same, unless the reader has already said it.
void ReportProjectFileProblem(const ProjectFileCheck& check);
