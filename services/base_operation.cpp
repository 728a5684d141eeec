/*
 * Supplies the defaults behind the document-operations interface: the hooks accept the request and
 * do nothing, so a document class overrides just those it needs. The change counter, unit and
 * precision are plain members that the remaining methods read or set.
 */
#include "services/base_operation.h"

CBaseOperation::CBaseOperation() = default;

CBaseOperation::~CBaseOperation() = default;

bool CBaseOperation::ClearProj() { return true; }
bool CBaseOperation::NewProject() { return true; }
bool CBaseOperation::OnOpenFileV1000(std::string&, std::string&, int) { return true; }
bool CBaseOperation::ReadOpeningProject(CContainerBodyStream&, const std::string&, int, bool) { return true; }
void CBaseOperation::DropOpeningProject() {}
bool CBaseOperation::OnSaveProject(gomb::CStreamO&) { return true; }
bool CBaseOperation::OnCloseProject(std::string&, std::string&) { return true; }
bool CBaseOperation::AddToToyLib(gomb::CStreamO&) { return true; }
bool CBaseOperation::ImportFile(std::string) { return true; }
bool CBaseOperation::ImportFile() { return true; }
bool CBaseOperation::CleanResource() { return true; }

void CBaseOperation::SetModify(bool modified)
{
    // Nothing stops the counter at zero: passing false on a fresh counter gives -1. m_modified
    // stays as it was.
    m_modifyCount += modified ? 1 : -1;
}

void CBaseOperation::ClearModify()
{
    m_modifyCount = 0;
    m_modified = false;
}

double CBaseOperation::GetUnitScale() const
{
    switch (m_unit) {
    case 0: return 10.0;
    case 2: return double(25.4f); // inches, kept in single precision
    default: return 1.0;
    }
}

std::string CBaseOperation::GetPrecision() const
{
    switch (m_precision) {
    case 1: return "%.1f";
    case 2: return "%.2f";
    case 3: return "%.3f";
    case 4: return "%.4f";
    // A code outside 1 to 4 gives an empty format, with which printf would print no number.
    default: return std::string();
    }
}

void CBaseOperation::ChangUnitAndPrecision(int) {}
void CBaseOperation::ChangeGridSize(int) {}
