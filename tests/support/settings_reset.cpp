// Linked into the test programs that use the program's settings: every case reads
// them afresh from the emptied home, as a newly started program would.
#include "services/ini_file.h"
#include "tests/support/test_support.h"

namespace {
const bool registered = (testsupport::OnEveryCase([] {
    cfg_quil = CIniFile("Quillon.ini", CIniFile::DeferredTag{});
}), true);
} // namespace
