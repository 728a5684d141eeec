#pragma once
// The XML document the settings layers work on: a tree held by tinyxml2, walked
// with a cursor. The cursor has a main position (an element among the children
// of the current parent, or "before the first" of them) and a child position (one
// of the main element's children, or none). IntoElem steps down so that the
// child becomes the main position; OutOfElem steps back up.
//
// Numbers are written and read in the C locale's form whatever the process
// locale is ('.' as the decimal point). Integer reads accept what "%d" / "%u"
// accept; a text that does not scan reads as 0.
#include <memory>
#include <string>

namespace platform {

class XmlMarkup {
public:
    XmlMarkup();
    ~XmlMarkup();
    // Copies the document; the copy's cursor starts at the top.
    XmlMarkup(const XmlMarkup& other);
    XmlMarkup& operator=(const XmlMarkup& other);

    // Replaces the document by the parsed text; false (document emptied) when it
    // is not well-formed XML. The cursor goes to the top.
    bool SetDoc(const std::string& text);
    // The document as text: "<?xml version=\"1.0\"?>\r\n" followed by the
    // elements, indented; the empty string for an empty document.
    std::string GetDoc() const;
    bool IsEmpty() const;
    // Reads and parses the file; false, document emptied, when it cannot be read
    // or parsed.
    bool Load(const std::string& path);
    // Writes GetDoc() to a new file beside path and renames it over path, so that a
    // failure never leaves a half-written file.
    bool Save(const std::string& path) const;

    // ---- Cursor ----
    // Main position before the root, no child.
    void ResetPos();
    void ResetMainPos(); // main position before the first sibling, no child
    void ResetChildPos();
    // The next element after the main position (the first when there is none)
    // with that tag (any tag for null); it becomes the main position.
    bool FindElem(const char* name = nullptr);
    // The same among the main element's children, after the child position.
    bool FindChildElem(const char* name = nullptr);
    bool IntoElem();
    bool OutOfElem();
    // The element after the main position in document order (depth first), over
    // the whole document; the cursor follows it. From the top: the root.
    bool FindNextInDocument();

    // A new element with data after the main position (or as the last of the
    // parent's children when there is none); it becomes the main position. A
    // second root is refused.
    bool AddElem(const char* name, const std::string& data = std::string());
    // A new last child of the main element; it becomes the child position.
    bool AddChildElem(const char* name, const std::string& data = std::string());

    std::string GetTagName() const;
    std::string GetChildTagName() const;
    std::string GetData() const;
    std::string GetChildData() const;
    bool SetData(const std::string& data);
    bool SetChildData(const std::string& data);
    std::string GetAttrib(const char* name) const;
    std::string GetChildAttrib(const char* name) const;
    // An attribute keeps its place when it is set again; a new one goes last.
    bool SetAttrib(const char* name, const std::string& value);
    bool SetAttrib(const char* name, const char* value);
    bool SetAttrib(const char* name, int value);
    bool SetAttrib(const char* name, float value); // "%f"
    bool SetChildAttrib(const char* name, const std::string& value);
    bool SetChildAttrib(const char* name, const char* value);
    bool SetChildAttrib(const char* name, int value);
    bool SetChildAttrib(const char* name, float value); // "%f"
    // Whether the main element has that attribute.
    bool FindAttrib(const char* name) const;

    // ---- Typed data and attributes: bool is true only for exactly "true" ----
    bool GetDataBool() const;
    int GetDataInt() const;
    unsigned GetDataUINT() const;
    float GetDataFloat() const;
    double GetDataDouble() const;
    bool GetChildDataBool() const;
    long GetChildDataLong() const;
    unsigned GetChildDataUINT() const;
    float GetChildDataFloat() const;
    double GetChildDataDouble() const;
    bool GetAttribBool(const char* name) const;
    int GetAttribInt(const char* name) const;
    unsigned GetAttribUINT(const char* name) const;
    float GetAttribFloat(const char* name) const;
    double GetAttribDouble(const char* name) const;
    bool GetChildAttribBool(const char* name) const;
    int GetChildAttribInt(const char* name) const;
    unsigned GetChildAttribUINT(const char* name) const;
    float GetChildAttribFloat(const char* name) const;
    double GetChildAttribDouble(const char* name) const;

    // ---- Typed adders and attribute setters: bool as "true"/"false", integers in
    // decimal, float and double as "%g" ----
    bool AddElemEx(const char* name, bool value);
    bool AddElemEx(const char* name, long value);
    bool AddElemEx(const char* name, unsigned long value);
    bool AddElemEx(const char* name, float value);
    bool AddElemEx(const char* name, double value);
    bool AddChildElemEx(const char* name, bool value);
    bool AddChildElemEx(const char* name, long value);
    bool AddChildElemEx(const char* name, unsigned long value);
    bool AddChildElemEx(const char* name, float value);
    bool AddChildElemEx(const char* name, double value);
    bool AddAttribEx(const char* name, bool value);
    bool AddAttribEx(const char* name, long value);
    bool AddAttribEx(const char* name, unsigned long value);
    bool AddAttribEx(const char* name, float value);
    bool AddAttribEx(const char* name, double value);
    bool AddChildAttribEx(const char* name, bool value);
    bool AddChildAttribEx(const char* name, long value);
    bool AddChildAttribEx(const char* name, unsigned long value);
    bool AddChildAttribEx(const char* name, float value);
    bool AddChildAttribEx(const char* name, double value);

    // ---- Section and entry store: root "Settings", children "Section" with a
    // "name", their children "Entry" with a "name" and the value as data. The
    // cursor is left where it was. ----
    // Adds the root, the section and the entry as needed and sets the entry's data.
    void SetEntry(const std::string& section, const std::string& entry, const std::string& value);
    void SetEntry(const std::string& section, const std::string& entry, bool value);
    // The data of the first matching entry in the first section of that name that
    // holds one; false, value untouched, when there is none.
    bool FindEntry(const std::string& section, const std::string& entry, std::string& value) const;
    bool FindEntry(const std::string& section, const std::string& entry, bool& value) const;

    // Number texts in the C locale's form.
    static std::string FormatF(double v); // "%f"
    static std::string FormatG(double v); // "%g"
    static int ScanInt(const std::string& s);
    static unsigned ScanUInt(const std::string& s);
    static double ScanDouble(const std::string& s);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
