#pragma once
// The news index: which news files the colour bar shows and for how long. The
// index and the files come from the news server into the news folder; the
// functions here read the index and decide when a fetch is due.
#include <string>

#include "foundation/cvector.h"

// One entry of the news index.
struct _LASTNEWS {
    int id = 0;              // item number, 0 or more
    std::string fileName;    // a plain file name in the news folder
    int displayTime = 0;     // milliseconds the item is shown
    std::string text;        // the index line's third field, for the news pane
};

namespace lastnews {

// The index's name, in the news folder and on the server.
constexpr const char* kIndexName = "lastNewIdx.txt";
// Longest index line, without its line break; a longer line is skipped whole.
constexpr std::size_t kMaxLineLength = 1023;

// The folder the news files and the index are fetched into (in the per-user
// cache folder; created on demand).
std::string NewsFolder();
std::string IndexPath();

// True for a name that stays inside the news folder: not empty, at most 255
// bytes, no folder separator, drive colon or control character, not "." or
// "..", and neither the index's name nor a part file's (ending in ".df!").
bool IsPlainFileName(const std::string& name);

// Reads one index line (its line break may still end it) into entry. Lines are
// "id name text seconds", fields split by single blanks; the seconds run to the
// end of the line. False for a comment (beginning "###"), a line of another
// form, a negative or non-numeric id or seconds, seconds too large to count in
// milliseconds, or a name that is not plain.
bool ParseIndexLine(const std::string& line, _LASTNEWS& entry);

// Empties news and appends every valid entry of the index file at path, in file
// order. False when the file cannot be opened.
bool ReadIndex(const std::string& path, gomb::cvector<_LASTNEWS>& news);

// The schedule settings' defaults.
constexpr const char* kDefaultHour = "12";
constexpr const char* kDefaultDay = "1";
// Whether a fetch is due at hour (0-23) on dayOfMonth (1-31) under the scheduled
// hour text: its first two characters give the hour (outside 0 to 24, or no
// number, it is 12), and the fetch is due within one hour of it, on days whose
// parity differs from the parity of the text's last digit (odd days with "12").
bool ScheduleAllows(int hour, int dayOfMonth, const std::string& hourText);

} // namespace lastnews
