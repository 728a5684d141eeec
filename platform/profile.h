#pragma once
// The application's profile: small per-user values kept in sections under the
// organisation key "Tavernel" (splitter panes, toolbar docking), in the file
// "Tavernel.conf" of the user's configuration folder (the test home under
// QUILLON_HOME, so that tests never touch the user's real settings).
#include <string>
#include <utility>
#include <vector>

namespace platform {

std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& fallback);
bool WriteProfileString(const std::string& section, const std::string& entry,
                        const std::string& value);
int GetProfileInt(const std::string& section, const std::string& entry, int fallback);
bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
// Removes every entry of a section.
void ClearProfileSection(const std::string& section);
// Replaces every entry of a section with entries (name, value), in one write of
// the file: each write is a locked, synced replacement of the whole file.
bool WriteProfileSection(const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& entries);

// As WriteProfileSection, on a side thread, while the caller goes on (a synced
// rewrite of the file takes milliseconds, and far more when the disk is busy).
// Every later read or write of the profile waits for it first, and so does the
// end of the process.
void WriteProfileSectionLater(const std::string& section,
                              std::vector<std::pair<std::string, std::string>> entries);
// Returns once the writes left to the side thread are in the file: for those
// who read the file itself.
void WaitForProfileWrites();

// The file that holds the profile (for tests and diagnostics).
std::string ProfileFileName();

} // namespace platform
