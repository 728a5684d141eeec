#pragma once
// Settings kept in an XML file whose layout and defaults come from a table of
// definitions; values are looked up by their numeric id.
//
// The table is a list of CFGDEF entries ended by one of type -1. Sections (0),
// subsections (1) and subsubsections (2) nest under the root "Settings"; an item
// (3) groups the `members` entries that follow it; values are strings (4),
// numbers with a range (5) and flags (6):
//
//   <?xml version="1.0"?>
//   <Settings>
//       <Section id="1" name="View">
//           <Item id="10" members="2" name="Grid">
//               <number id="11" MinValue="0" MaxValue="10" value="5"/>
//               <bool id="12" value="1"/>
//           </Item>
//       </Section>
//   </Settings>
//
// The file lives in the per-user settings folder. The document is written back
// by Flush and when the object is destroyed (only once it has been built from a
// table, so that an unused object never replaces a file with an empty one, and
// never over a file that is there but did not load, which keeps the user's values).
#include <string>

#include "platform/xml_markup.h"

struct CFGDEF {
    int type;    // 0 to 6 as above; -1 ends the table
    int id;
    int members; // an item: how many following entries belong to it; a number: its minimum
    int maximum; // a number: its maximum
    int value;   // a number or flag: its default
    const char* name; // a section or item: its name; a string: its default text
};

class CXMLConf {
public:
    explicit CXMLConf(const char* fileName);
    virtual ~CXMLConf();
    CXMLConf(const CXMLConf& other);
    CXMLConf& operator=(const CXMLConf& other);

    void SetFileName(const std::string& path);
    const std::string& GetFileName() const { return m_path; }
    // Builds the defaults from the table, then takes over the file's values.
    void MakeConfList(const CFGDEF* table);
    void Flush();
    // The whole document as it would be written.
    std::string GetDoc() const { return m_xml.GetDoc(); }

    // Getters give 0 or "" when no element of that kind has the id; setters then
    // change nothing and give 0, else non-zero.
    int GetBool(int id);
    int SetBool(int id, int value);
    long GetNum(int id);
    int SetNum(int id, long value);
    // A float kept as the text value of a string element ("%f").
    float GetFloatNum(int id);
    int SetFloatNum(int id, float value);
    std::string GetString(int id);
    int SetString(int id, const std::string& value);

protected:
    // The default document of the table (any earlier document is replaced).
    void Initialize(const CFGDEF* table);
    // Takes over the values the file holds for elements the table defines: a
    // string's text, a flag's value, a number's MinValue, MaxValue and value
    // (each only when present and a whole number; a range only when its minimum
    // is at most its maximum; a value only inside its range, a flag only 0 or 1,
    // else the default stays). Elements the table lacks are dropped; a file that
    // cannot be read or parsed keeps the defaults. Returns 0.
    int LoadFile();

private:
    // Moves doc's cursor to the first element in document order with that tag
    // whose "id" reads as id; 1 when found, else 0.
    static int FindPosByID(platform::XmlMarkup& doc, int id, const std::string& tag);
    // The same with the tag of a value type (4 string, 5 number, 6 bool).
    static int FindPosByID(platform::XmlMarkup& doc, int id, int type);
    // Takes the range and value of the number element the file's cursor is on
    // over the one the document's cursor is on.
    void TakeNumber(const platform::XmlMarkup& file);

    std::string m_path;
    platform::XmlMarkup m_xml;
    int m_initialized = 0;
    bool m_fileUnreadable = false;
};
