#pragma once
// The document-operations interface: the project manager drives the document
// through it without knowing the document's class. It also carries the
// document's length unit, precision and grid size.
#include <string>

class CContainerBodyStream;

namespace gomb {
class CStreamO;
}

class CBaseOperation {
public:
    CBaseOperation();
    CBaseOperation(const CBaseOperation& other) = default;
    CBaseOperation& operator=(const CBaseOperation& other) = default;
    virtual ~CBaseOperation() = 0;

    // Releases the current project's content; true when it is clear.
    virtual bool ClearProj();
    // Starts an empty project.
    virtual bool NewProject();
    // Reads the body of the project fileName (extension included) in folder, of the
    // given container version; false refuses the file.
    virtual bool OnOpenFileV1000(std::string& folder, std::string& fileName, int version);
    // Reads a compressed project about to be opened, path, while its body is still
    // being decoded: in holds the header lines and then the body, text is the
    // body's mode. It is read into a project of the document's own, which nothing
    // of the open project sees; the OnOpenFileV1000 that follows puts it in place
    // (DropOpeningProject forgets it when no open follows). False refuses the file
    // before the current project is touched. What it has read of the body is let
    // go as it reads on (only the body's last bytes stay), so a reader that reads
    // the body must keep what it needs. The default reads nothing and accepts:
    // OnOpenFileV1000 then reads the decoded body itself.
    virtual bool ReadOpeningProject(CContainerBodyStream& in, const std::string& path, int version, bool text);
    virtual void DropOpeningProject();
    // Writes the body into stream, which stands after the header lines in binary mode.
    virtual bool OnSaveProject(gomb::CStreamO& stream);
    // Closes the project.
    virtual bool OnCloseProject(std::string& folder, std::string& fileName);
    // Writes the selected parts as part-library records (text mode).
    virtual bool AddToToyLib(gomb::CStreamO& stream);
    // True when the project holds changes not yet saved.
    virtual bool IsNeedSave() = 0;
    virtual bool IsNeedSaveAs() = 0;
    // Imports the model file at path.
    virtual bool ImportFile(std::string path);
    // Asks the user for a model file and imports it.
    virtual bool ImportFile();
    // Releases the current project's resources before a new project starts.
    virtual bool CleanResource();

    // One change more (true) or less (false).
    void SetModify(bool modified);
    // No changes: counter 0, flag false.
    void ClearModify();
    int GetModifyCount() const { return m_modifyCount; }

    // The model's length per displayed unit: unit 0 10, 1 1, 2 25.4 (as a float), else 1.
    double GetUnitScale() const;
    // The printf format of a coordinate: precision 1 "%.1f" .. 4 "%.4f", else "".
    std::string GetPrecision() const;
    // Called by the document after the user changed the unit or the grid.
    void ChangUnitAndPrecision(int moduleId);
    void ChangeGridSize(int moduleId);

    int m_modifyCount = 0;        // changes since the last save, open or close
    bool m_modified = false;      // cleared together with the counter
    double m_gridSize = 10.0;     // grid spacing
    int m_unit = 0;               // length unit code
    std::string m_unitName = "cm";
    int m_precision = 2;          // decimals shown, 1 to 4
};
