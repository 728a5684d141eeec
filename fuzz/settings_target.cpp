// The settings file "Quillon.ini" as the program reads and rewrites it.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "services/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzzsupport::ScratchFile("Quillon.ini", data, size);
    CIniFile ini("Quillon.ini");
    ini.GetValue("GridWidth", "Background");
    ini.SetValue("Unit", "1", "Common");
    ini.GetSectionNames();
    ini.GetSection("FilePath");
    ini.Content();
    return 0;
}
