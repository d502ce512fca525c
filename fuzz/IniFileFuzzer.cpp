// The settings reader on arbitrary bytes: no crash, and what it writes reads back the same.
#include "core/IniFile.h"
#include "core/PackedValues.h"
#include "core/Settings.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vrx::IniFile ini = vrx::IniFile::parse(text);
    const std::string written = ini.text();
    const vrx::IniFile again = vrx::IniFile::parse(written);
    if (again.text() != written) std::abort();
    for (const std::string& section : ini.sectionNames()) {
        auto expected = ini.readSection(section);
        // A lone CR inside a value is written as a space (line breaks cannot live in values).
        for (auto& [key, value] : expected) {
            (void)vrx::DecodeStringList(value);
            for (char& c : value)
                if (c == '\r') c = ' ';
        }
        if (again.readSection(section) != expected) std::abort();
    }
    (void)vrx::LoadMainSettings(ini, {});
    (void)vrx::LoadPanelSettings(ini, vrx::kSectionLeftPanel);
    (void)vrx::LoadFinderSettings(ini);
    (void)vrx::LoadRenamerSettings(ini);
    return 0;
}
