/*
 * Keeps settings as an XML document built from a table and overlaid with the values of a file.
 * MakeConfList builds the whole default document first; LoadFile then walks that document, not the
 * file, and looks up each value element in the file by tag and id. Getters and setters share the
 * document's cursor: they move it to an element, then read or change its "value". Changes reach
 * the disk through Flush, which the destructor also calls when its conditions hold.
 */
#include "services/xml_conf.h"

#include <cstdio>
#include <cstdlib>
#include <climits>

#include "platform/file.h"
#include "platform/paths.h"

namespace {

// Indexed by CFGDEF::type, so the order must follow the type numbers.
const char* const kTags[] = {"Section", "Subsection", "Subsubsection", "Item", "string", "number", "bool"};

// An attribute that holds a whole int and nothing else (blanks around it aside).
bool WholeInt(const platform::XmlMarkup& doc, const char* name, int& value)
{
    if (!doc.FindAttrib(name))
        return false;
    const std::string text = doc.GetAttrib(name);
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Text without digits leaves end at the start. A number too big for int is refused rather than
    // cut, as "3000000000" is; one too big even for long long comes back as that type's limit and
    // fails the same test.
    if (end == text.c_str() || v < INT_MIN || v > INT_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // "12 " passes, "12.5" and "12px" do not.
    if (*end != '\0')
        return false;
    value = int(v);
    return true;
}

} // namespace

CXMLConf::CXMLConf(const char* fileName) : m_path(platform::paths::ConfigFile(fileName ? fileName : "")) {}

CXMLConf::~CXMLConf()
{
    // A file that is there but did not load holds the user's values in a form we
    // could not read: writing the defaults over it would lose them.
    if (m_initialized && !m_fileUnreadable)
        Flush();
}

CXMLConf::CXMLConf(const CXMLConf& other) = default;
CXMLConf& CXMLConf::operator=(const CXMLConf& other) = default;

// Takes the path as it stands, without the ConfigFile step of the constructor. Nothing is loaded;
// the next Flush writes there.
void CXMLConf::SetFileName(const std::string& path) { m_path = path; }

void CXMLConf::MakeConfList(const CFGDEF* table)
{
    Initialize(table);
    LoadFile();
}

void CXMLConf::Flush() { m_xml.Save(m_path); }

void CXMLConf::Initialize(const CFGDEF* table)
{
    m_xml.SetDoc(std::string());
    m_xml.AddElem("Settings");
    // The cursor's main position is the open container (root or a section
    // level); depth counts the section levels entered below the root.
    int depth = 0;
    int itemMembers = 0; // entries the open item still expects
    for (const CFGDEF* e = table; e && e->type != -1; ++e) {
        const int type = e->type;
        // An unknown type is skipped without ending the table or using up a place in an open item.
        if (type < 0 || type > 6)
            continue;
        if (type <= 2) {
            // A section level closes any open item and the deeper levels.
            itemMembers = 0;
            // With a section and a subsection open depth is 2: a new section (0) leaves both, a
            // new subsection (1) leaves one, and a subsubsection (2) goes inside them.
            while (depth > type)
                m_xml.OutOfElem(), --depth;
            m_xml.AddChildElem(kTags[type]);
            m_xml.SetChildAttrib("id", e->id);
            m_xml.SetChildAttrib("name", e->name ? e->name : "");
            m_xml.IntoElem();
            ++depth;
            continue;
        }
        if (type == 3) {
            m_xml.AddChildElem("Item");
            m_xml.SetChildAttrib("id", e->id);
            m_xml.SetChildAttrib("members", e->members);
            m_xml.SetChildAttrib("name", e->name ? e->name : "");
            // The item is not entered here; it stays the child position, and each member enters
            // and leaves it in turn.
            itemMembers = e->members;
            continue;
        }
        // After an item with 2 members the next two values go inside it, and a third goes beside
        // it in the container.
        const bool inItem = itemMembers > 0;
        if (inItem)
            m_xml.IntoElem(); // the item, still the child position
        m_xml.AddChildElem(kTags[type]);
        m_xml.SetChildAttrib("id", e->id);
        if (type == 4) {
            m_xml.SetChildAttrib("value", e->name ? e->name : "");
        } else if (type == 5) {
            m_xml.SetChildAttrib("MinValue", e->members);
            m_xml.SetChildAttrib("MaxValue", e->maximum);
            m_xml.SetChildAttrib("value", e->value);
        } else {
            m_xml.SetChildAttrib("value", e->value);
        }
        if (inItem) {
            m_xml.OutOfElem(); // back to the container, the item as child again
            --itemMembers;
        }
    }
    m_xml.ResetPos();
    // From now on the destructor may write the document.
    m_initialized = 1;
}

int CXMLConf::LoadFile()
{
    platform::XmlMarkup file;
    m_fileUnreadable = false;
    if (!file.Load(m_path)) {
        // A file that is merely absent leaves the flag false, so the destructor can create it with
        // the defaults.
        m_fileUnreadable = !platform::IsAbsent(m_path);
        return 0;
    }
    m_xml.ResetPos();
    while (m_xml.FindNextInDocument()) {
        const std::string tag = m_xml.GetTagName();
        if (tag != "string" && tag != "bool" && tag != "number")
            continue;
        // Each lookup starts again at the top of the file, so the order of its elements need not
        // match the table's. Only the file's cursor moves; the walk through m_xml keeps its place.
        if (!FindPosByID(file, platform::XmlMarkup::ScanInt(m_xml.GetAttrib("id")), tag))
            continue;
        if (tag == "string") {
            m_xml.SetAttrib("value", file.GetAttrib("value"));
        } else if (tag == "bool") {
            int value = 0;
            if (WholeInt(file, "value", value) && (value == 0 || value == 1))
                m_xml.SetAttrib("value", value);
        } else {
            TakeNumber(file);
        }
    }
    m_xml.ResetPos();
    return 0;
}

void CXMLConf::TakeNumber(const platform::XmlMarkup& file)
{
    int low = m_xml.GetAttribInt("MinValue");
    int high = m_xml.GetAttribInt("MaxValue");
    int fileLow = low, fileHigh = high;
    const bool hasLow = WholeInt(file, "MinValue", fileLow);
    const bool hasHigh = WholeInt(file, "MaxValue", fileHigh);
    // A bound missing from the file comes from the table. With a table range of 0 to 10, a file
    // that has only MaxValue 20 gives 0 to 20, and its value 15 is taken; one that has only
    // MinValue 12 would give 12 to 10, so its range is ignored.
    if ((hasLow || hasHigh) && fileLow <= fileHigh) {
        low = fileLow;
        high = fileHigh;
        m_xml.SetAttrib("MinValue", low);
        m_xml.SetAttrib("MaxValue", high);
    }
    // A value outside the range, or no number at all, leaves the default.
    int value = 0;
    if (WholeInt(file, "value", value) && value >= low && value <= high)
        m_xml.SetAttrib("value", value);
}

int CXMLConf::FindPosByID(platform::XmlMarkup& doc, int id, const std::string& tag)
{
    doc.ResetPos();
    while (doc.FindNextInDocument()) {
        if (doc.GetTagName() != tag)
            continue;
        int read = 0;
        const std::string text = doc.GetAttrib("id");
        // The count is tested as well, because an id without a number leaves read at 0 and would
        // otherwise match id 0.
        if (std::sscanf(text.c_str(), "%d", &read) == 1 && read == id)
            return 1;
    }
    return 0;
}

int CXMLConf::FindPosByID(platform::XmlMarkup& doc, int id, int type)
{
    // Sections and items carry no value, so their types are refused; the check also keeps the
    // index inside kTags.
    if (type < 4 || type > 6)
        return 0;
    return FindPosByID(doc, id, kTags[type]);
}

int CXMLConf::GetBool(int id)
{
    return FindPosByID(m_xml, id, 6) ? m_xml.GetAttribInt("value") : 0;
}

int CXMLConf::SetBool(int id, int value)
{
    // SetAttrib acts on the element the lookup has just placed the cursor on, so the lookup comes
    // first, and a failed one must not go on to change another element.
    return FindPosByID(m_xml, id, 6) && m_xml.SetAttrib("value", value) ? 1 : 0;
}

long CXMLConf::GetNum(int id)
{
    return FindPosByID(m_xml, id, 5) ? m_xml.GetAttribInt("value") : 0;
}

int CXMLConf::SetNum(int id, long value)
{
    return FindPosByID(m_xml, id, 5) && m_xml.SetAttrib("value", std::to_string(value)) ? 1 : 0;
}

float CXMLConf::GetFloatNum(int id)
{
    // Floats and strings share the string elements, so GetString with the same id reads this value
    // as text.
    return FindPosByID(m_xml, id, 4) ? m_xml.GetAttribFloat("value") : 0;
}

int CXMLConf::SetFloatNum(int id, float value)
{
    return FindPosByID(m_xml, id, 4) && m_xml.SetAttrib("value", value) ? 1 : 0;
}

std::string CXMLConf::GetString(int id)
{
    // An empty result can mean an unknown id or a string that is empty.
    return FindPosByID(m_xml, id, 4) ? m_xml.GetAttrib("value") : std::string();
}

int CXMLConf::SetString(int id, const std::string& value)
{
    return FindPosByID(m_xml, id, 4) && m_xml.SetAttrib("value", value) ? 1 : 0;
}
