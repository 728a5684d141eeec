/*
 * Wraps a tinyxml2 document in a cursor interface and a small store of named settings. The cursor
 * is three pointers, parent, main and child: the Find methods move it along siblings, IntoElem and
 * OutOfElem shift it by one level, and the getters, setters and Add methods work at main or child.
 * Replacing the document puts the cursor back to the top. SetEntry and FindEntry start from the
 * root element and neither use nor move the cursor. Typed values pass through the Format and Scan
 * helpers, which turn unreadable text into 0.
 */
#include "platform/xml_markup.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml2.h>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/replace_file.h"

namespace platform {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// The three pointers refer to nodes owned by doc. When main is set it is a child of parent, and
// when child is set it is a child of main; the moves below keep this. Clearing doc frees the
// nodes, so Top must follow before the cursor is used again.
struct XmlMarkup::Impl {
    tinyxml2::XMLDocument doc;
    XMLNode* parent = nullptr; // the document or an element
    // Null means "before the first element" of parent, so the next FindElem starts with the first
    // one.
    XMLElement* main = nullptr;
    XMLElement* child = nullptr;

    Impl() : parent(&doc) {}
    void Top()
    {
        parent = &doc;
        main = child = nullptr;
    }
};

namespace {


// A missing element and an element without text both read as an empty string.
std::string Text(const XMLElement* e)
{
    const char* t = e ? e->GetText() : nullptr;
    return t ? t : "";
}

// A missing attribute and an empty one give the same result; FindAttrib tells them apart for the
// main element.
std::string Attr(const XMLElement* e, const char* name)
{
    const char* t = e ? e->Attribute(name) : nullptr;
    return t ? t : "";
}

bool SetAttr(XMLElement* e, const char* name, const std::string& value)
{
    if (!e)
        return false;
    e->SetAttribute(name, value.c_str());
    return true;
}

bool SetText(XMLElement* e, const std::string& data)
{
    if (!e)
        return false;
    e->SetText(data.c_str());
    return true;
}

std::string BoolText(bool v) { return v ? "true" : "false"; }

// Compares the name attribute exactly, case included. Among duplicates the first in document order
// wins, and a null parent gives null.
XMLElement* ChildByName(XMLNode* parent, const char* tag, const std::string& name)
{
    for (XMLElement* e = parent ? parent->FirstChildElement(tag) : nullptr; e; e = e->NextSiblingElement(tag))
        if (Attr(e, "name") == name)
            return e;
    return nullptr;
}

} // namespace

XmlMarkup::XmlMarkup() : d(new Impl) {}
XmlMarkup::~XmlMarkup() = default;

// Copies the document but not the position: the other object's pointers refer to nodes of its own
// document, so the copy starts at the top.
XmlMarkup::XmlMarkup(const XmlMarkup& other) : d(new Impl)
{
    other.d->doc.DeepCopy(&d->doc);
}

XmlMarkup& XmlMarkup::operator=(const XmlMarkup& other)
{
    // Without this test, assigning an object to itself would clear the document before copying it.
    if (this != &other) {
        d->doc.Clear();
        other.d->doc.DeepCopy(&d->doc);
        d->Top();
    }
    return *this;
}

bool XmlMarkup::SetDoc(const std::string& text)
{
    d->doc.Clear();
    // Clear has just freed the nodes the cursor pointed to.
    d->Top();
    if (d->doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        // Drops whatever was parsed before the error, so a failure leaves an empty document, not
        // half of one. Empty text counts as a parse error as well.
        d->doc.Clear();
        return false;
    }
    return true;
}

std::string XmlMarkup::GetDoc() const
{
    if (IsEmpty())
        return std::string();
    tinyxml2::XMLPrinter printer;
    // Declarations at the top level are skipped because a fixed one is put in front below;
    // otherwise the result would have two. Other top-level nodes, such as comments, are kept.
    for (const XMLNode* n = d->doc.FirstChild(); n; n = n->NextSibling())
        if (!n->ToDeclaration())
            n->Accept(&printer);
    return std::string("<?xml version=\"1.0\"?>\r\n") + printer.CStr();
}

// Looks for a root element, so a document holding nothing but comments is empty and GetDoc returns
// an empty string for it.
bool XmlMarkup::IsEmpty() const { return d->doc.FirstChildElement() == nullptr; }

bool XmlMarkup::Load(const std::string& path)
{
    // A FIFO or a device under the name would block the read for ever.
    std::ifstream in;
    if (IsRegularFile(path))
        in.open(path, std::ios::binary);
    if (!in.is_open()) {
        // Clears the earlier document, so that a failed load does not leave old content that looks
        // like the file's.
        SetDoc(std::string());
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return SetDoc(bytes.str());
}

// An empty document is handed on as an empty string, without the XML declaration.
bool XmlMarkup::Save(const std::string& path) const { return ReplaceFileContents(path, GetDoc(), ".quillon-xml"); }

void XmlMarkup::ResetPos() { d->Top(); }

// Keeps the parent, so the siblings of the current level can be searched again from the first;
// ResetPos returns to the document itself.
void XmlMarkup::ResetMainPos()
{
    d->main = d->child = nullptr;
}

void XmlMarkup::ResetChildPos() { d->child = nullptr; }

// Searches after the current element and does not wrap round. Among siblings A, B, A with the
// cursor on the first A, a search for A finds the last one; a search for B from there fails until
// ResetMainPos. A failed search leaves the cursor where it was.
bool XmlMarkup::FindElem(const char* name)
{
    XMLElement* e = d->main ? d->main->NextSiblingElement(name) : d->parent->FirstChildElement(name);
    if (!e)
        return false;
    d->main = e;
    d->child = nullptr;
    return true;
}

// Works like FindElem one level down: it continues after the current child, or starts at main's
// first child when none is selected.
bool XmlMarkup::FindChildElem(const char* name)
{
    if (!d->main)
        return false;
    XMLElement* e = d->child ? d->child->NextSiblingElement(name) : d->main->FirstChildElement(name);
    if (!e)
        return false;
    d->child = e;
    return true;
}

bool XmlMarkup::IntoElem()
{
    if (!d->main)
        return false;
    d->parent = d->main;
    // The selected child becomes the main element. Without one, main is null and FindElem starts
    // at the first element of the new level.
    d->main = d->child;
    d->child = nullptr;
    return true;
}

bool XmlMarkup::OutOfElem()
{
    // Null when parent is the document, which is the top and cannot be left.
    XMLElement* up = d->parent->ToElement();
    if (!up)
        return false;
    // The old main element becomes the selected child, so IntoElem followed directly by OutOfElem
    // restores the position it started from.
    d->child = d->main;
    d->main = up;
    d->parent = up->Parent();
    return true;
}

// Steps through the elements in document order, children before siblings. For a root a holding b
// and c, calls from the top reach a, b and c, and then return false with the cursor still on c.
bool XmlMarkup::FindNextInDocument()
{
    XMLElement* at = d->main;
    if (!at) {
        XMLElement* first = d->parent->FirstChildElement();
        if (!first)
            return false;
        d->main = first;
        d->child = nullptr;
        return true;
    }
    if (XMLElement* down = at->FirstChildElement()) {
        d->parent = at;
        d->main = down;
        d->child = nullptr;
        return true;
    }
    // Without children, climbs from the element through its ancestors to the first that has a next
    // sibling. The root's parent is the document, for which ToElement gives null, and that ends
    // the climb.
    for (XMLElement* e = at; e; e = e->Parent() ? e->Parent()->ToElement() : nullptr)
        if (XMLElement* next = e->NextSiblingElement()) {
            d->parent = next->Parent();
            d->main = next;
            d->child = nullptr;
            return true;
        }
    return false;
}

// Inserts directly after the main element, or at the end of parent when there is none, and selects
// the new element. Repeated calls therefore keep their order.
bool XmlMarkup::AddElem(const char* name, const std::string& data)
{
    if (d->parent == &d->doc && d->doc.FirstChildElement())
        return false; // one root only
    XMLElement* e = d->doc.NewElement(name);
    if (d->main)
        d->parent->InsertAfterChild(d->main, e);
    else
        d->parent->InsertEndChild(e);
    // Empty data adds no text node, so the element is written in its short closed form.
    if (!data.empty())
        e->SetText(data.c_str());
    d->main = e;
    d->child = nullptr;
    return true;
}

// Appends after the last child of main, wherever the child cursor stands, and then selects the new
// element as child.
bool XmlMarkup::AddChildElem(const char* name, const std::string& data)
{
    if (!d->main)
        return false;
    XMLElement* e = d->doc.NewElement(name);
    d->main->InsertEndChild(e);
    if (!data.empty())
        e->SetText(data.c_str());
    d->child = e;
    return true;
}

std::string XmlMarkup::GetTagName() const { return d->main ? d->main->Name() : ""; }
std::string XmlMarkup::GetChildTagName() const { return d->child ? d->child->Name() : ""; }
std::string XmlMarkup::GetData() const { return Text(d->main); }
std::string XmlMarkup::GetChildData() const { return Text(d->child); }
// Returns false when no element is selected; SetAttrib and the child variants report this the same
// way.
bool XmlMarkup::SetData(const std::string& data) { return SetText(d->main, data); }
bool XmlMarkup::SetChildData(const std::string& data) { return SetText(d->child, data); }
std::string XmlMarkup::GetAttrib(const char* name) const { return Attr(d->main, name); }
std::string XmlMarkup::GetChildAttrib(const char* name) const { return Attr(d->child, name); }

bool XmlMarkup::SetAttrib(const char* name, const std::string& value) { return SetAttr(d->main, name, value); }
// A null value is stored as an empty attribute.
bool XmlMarkup::SetAttrib(const char* name, const char* value) { return SetAttr(d->main, name, value ? value : ""); }
bool XmlMarkup::SetAttrib(const char* name, int value) { return SetAttr(d->main, name, std::to_string(value)); }
// Written with six decimals, so 0.5 becomes "0.500000"; AddAttribEx writes the same number as
// "0.5".
bool XmlMarkup::SetAttrib(const char* name, float value) { return SetAttr(d->main, name, FormatF(value)); }
bool XmlMarkup::SetChildAttrib(const char* name, const std::string& value) { return SetAttr(d->child, name, value); }
bool XmlMarkup::SetChildAttrib(const char* name, const char* value)
{
    return SetAttr(d->child, name, value ? value : "");
}
bool XmlMarkup::SetChildAttrib(const char* name, int value) { return SetAttr(d->child, name, std::to_string(value)); }
bool XmlMarkup::SetChildAttrib(const char* name, float value) { return SetAttr(d->child, name, FormatF(value)); }

bool XmlMarkup::FindAttrib(const char* name) const { return d->main && d->main->FindAttribute(name); }

// The exact text "true" counts as true; "True", "1" and a missing element read as false. The other
// Bool getters compare the same way.
bool XmlMarkup::GetDataBool() const { return GetData() == "true"; }
int XmlMarkup::GetDataInt() const { return ScanInt(GetData()); }
unsigned XmlMarkup::GetDataUINT() const { return ScanUInt(GetData()); }
// Missing or unreadable text gives 0, so a caller that must tell it from a real 0 has to look at
// GetData.
float XmlMarkup::GetDataFloat() const { return float(ScanDouble(GetData())); }
double XmlMarkup::GetDataDouble() const { return ScanDouble(GetData()); }
bool XmlMarkup::GetChildDataBool() const { return GetChildData() == "true"; }
long XmlMarkup::GetChildDataLong() const { return ScanInt(GetChildData()); }
unsigned XmlMarkup::GetChildDataUINT() const { return ScanUInt(GetChildData()); }
float XmlMarkup::GetChildDataFloat() const { return float(ScanDouble(GetChildData())); }
double XmlMarkup::GetChildDataDouble() const { return ScanDouble(GetChildData()); }
bool XmlMarkup::GetAttribBool(const char* n) const { return GetAttrib(n) == "true"; }
int XmlMarkup::GetAttribInt(const char* n) const { return ScanInt(GetAttrib(n)); }
unsigned XmlMarkup::GetAttribUINT(const char* n) const { return ScanUInt(GetAttrib(n)); }
float XmlMarkup::GetAttribFloat(const char* n) const { return float(ScanDouble(GetAttrib(n))); }
double XmlMarkup::GetAttribDouble(const char* n) const { return ScanDouble(GetAttrib(n)); }
bool XmlMarkup::GetChildAttribBool(const char* n) const { return GetChildAttrib(n) == "true"; }
int XmlMarkup::GetChildAttribInt(const char* n) const { return ScanInt(GetChildAttrib(n)); }
unsigned XmlMarkup::GetChildAttribUINT(const char* n) const { return ScanUInt(GetChildAttrib(n)); }
float XmlMarkup::GetChildAttribFloat(const char* n) const { return float(ScanDouble(GetChildAttrib(n))); }
double XmlMarkup::GetChildAttribDouble(const char* n) const { return ScanDouble(GetChildAttrib(n)); }

// The AddElemEx and AddChildElemEx overloads turn the value into text and leave placement and
// cursor movement to AddElem and AddChildElem.
bool XmlMarkup::AddElemEx(const char* n, bool v) { return AddElem(n, BoolText(v)); }
bool XmlMarkup::AddElemEx(const char* n, long v) { return AddElem(n, std::to_string(v)); }
bool XmlMarkup::AddElemEx(const char* n, unsigned long v) { return AddElem(n, std::to_string(v)); }
bool XmlMarkup::AddElemEx(const char* n, float v) { return AddElem(n, FormatG(v)); }
bool XmlMarkup::AddElemEx(const char* n, double v) { return AddElem(n, FormatG(v)); }
bool XmlMarkup::AddChildElemEx(const char* n, bool v) { return AddChildElem(n, BoolText(v)); }
bool XmlMarkup::AddChildElemEx(const char* n, long v) { return AddChildElem(n, std::to_string(v)); }
bool XmlMarkup::AddChildElemEx(const char* n, unsigned long v) { return AddChildElem(n, std::to_string(v)); }
bool XmlMarkup::AddChildElemEx(const char* n, float v) { return AddChildElem(n, FormatG(v)); }
bool XmlMarkup::AddChildElemEx(const char* n, double v) { return AddChildElem(n, FormatG(v)); }
// An attribute of that name already on the element is overwritten, not added twice.
bool XmlMarkup::AddAttribEx(const char* n, bool v) { return SetAttr(d->main, n, BoolText(v)); }
bool XmlMarkup::AddAttribEx(const char* n, long v) { return SetAttr(d->main, n, std::to_string(v)); }
bool XmlMarkup::AddAttribEx(const char* n, unsigned long v) { return SetAttr(d->main, n, std::to_string(v)); }
bool XmlMarkup::AddAttribEx(const char* n, float v) { return SetAttr(d->main, n, FormatG(v)); }
bool XmlMarkup::AddAttribEx(const char* n, double v) { return SetAttr(d->main, n, FormatG(v)); }
bool XmlMarkup::AddChildAttribEx(const char* n, bool v) { return SetAttr(d->child, n, BoolText(v)); }
bool XmlMarkup::AddChildAttribEx(const char* n, long v) { return SetAttr(d->child, n, std::to_string(v)); }
bool XmlMarkup::AddChildAttribEx(const char* n, unsigned long v) { return SetAttr(d->child, n, std::to_string(v)); }
bool XmlMarkup::AddChildAttribEx(const char* n, float v) { return SetAttr(d->child, n, FormatG(v)); }
bool XmlMarkup::AddChildAttribEx(const char* n, double v) { return SetAttr(d->child, n, FormatG(v)); }

// Stores the value as the text of an Entry inside a Section, both found by their name attribute,
// and creates whichever level is missing. Setting the same entry again replaces its text.
void XmlMarkup::SetEntry(const std::string& section, const std::string& entry, const std::string& value)
{
    // An existing root is used whatever its tag; "Settings" is the name given to a new one.
    XMLElement* root = d->doc.FirstChildElement();
    if (!root)
        root = static_cast<XMLElement*>(d->doc.InsertEndChild(d->doc.NewElement("Settings")));
    XMLElement* sec = ChildByName(root, "Section", section);
    if (!sec) {
        sec = static_cast<XMLElement*>(root->InsertEndChild(d->doc.NewElement("Section")));
        sec->SetAttribute("name", section.c_str());
    }
    XMLElement* e = ChildByName(sec, "Entry", entry);
    if (!e) {
        e = static_cast<XMLElement*>(sec->InsertEndChild(d->doc.NewElement("Entry")));
        e->SetAttribute("name", entry.c_str());
    }
    e->SetText(value.c_str());
}

void XmlMarkup::SetEntry(const std::string& section, const std::string& entry, bool value)
{
    SetEntry(section, entry, BoolText(value));
}

// Looks through every Section with the given name, so an entry in a second section of that name is
// found too. When nothing matches, value is left untouched and a default set by the caller
// survives.
bool XmlMarkup::FindEntry(const std::string& section, const std::string& entry, std::string& value) const
{
    XMLElement* root = d->doc.FirstChildElement();
    for (XMLElement* s = root ? root->FirstChildElement("Section") : nullptr; s; s = s->NextSiblingElement("Section"))
        if (Attr(s, "name") == section)
            if (XMLElement* e = ChildByName(s, "Entry", entry)) {
                value = Text(e);
                return true;
            }
    return false;
}

bool XmlMarkup::FindEntry(const std::string& section, const std::string& entry, bool& value) const
{
    std::string text;
    // Read into a local text first, so the caller's value changes just when the entry exists. Text
    // other than "true" then gives false, and the method still returns true.
    if (!FindEntry(section, entry, text))
        return false;
    value = text == "true";
    return true;
}

// to_chars ignores the locale, so the decimal point is a '.' in any language setting. Six decimals
// follow it: 1.5 gives "1.500000".
std::string XmlMarkup::FormatF(double v)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

std::string XmlMarkup::FormatG(double v)
{
    char buf[64];
    // Six significant digits without trailing zeros: 0.5 stays "0.5" and 1234567 becomes
    // "1.23457e+06", so larger or finer values lose digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

// Skips leading white space and stops at the first character that is not part of the number:
// "12px" gives 12, "abc" and an empty string give 0.
int XmlMarkup::ScanInt(const std::string& s)
{
    int v = 0;
    return std::sscanf(s.c_str(), "%d", &v) == 1 ? v : 0;
}

unsigned XmlMarkup::ScanUInt(const std::string& s)
{
    unsigned v = 0;
    return std::sscanf(s.c_str(), "%u", &v) == 1 ? v : 0;
}

// For " +1.5x" the blank and the plus sign are stepped over, 1.5 is read and the rest is ignored.
double XmlMarkup::ScanDouble(const std::string& s)
{
    // As "%f" reads, but always with '.' as the decimal point.
    const char* p = s.c_str();
    const char* end = p + s.size();
    // from_chars skips no white space and accepts no leading plus, so both are handled here. The
    // range from tab to carriage return also covers line feed, vertical tab and form feed.
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    if (p < end && *p == '+')
        ++p;
    double v = 0;
    const auto r = std::from_chars(p, end, v);
    // Text that is no number, or one too large for a double such as "1e999", gives 0.
    return r.ec == std::errc() ? v : 0;
}

} // namespace platform
