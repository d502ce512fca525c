// The language file grammar on arbitrary bytes: no crash, every id answers, and compacting
// brings back exactly the built-in texts.
#include "core/Translator.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    static const std::vector<std::string> builtIn = [] {
        vrx::TClassTranslator t;
        t.LoadDefaultTexts();
        std::vector<std::string> texts;
        for (int id = 0; id < vrx::TClassTranslator::kBaseCount; ++id) texts.push_back(t.Text(id));
        return texts;
    }();
    vrx::TClassTranslator t;
    t.LoadDefaultTexts();
    t.LoadLanguageText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int id = -1; id <= vrx::TClassTranslator::kBaseCount; ++id) (void)t.GetText(id);
    t.Compact();
    for (int id = 0; id < vrx::TClassTranslator::kBaseCount; ++id)
        if (t.GetText(id) != builtIn[static_cast<size_t>(id)]) std::abort();
    return 0;
}
