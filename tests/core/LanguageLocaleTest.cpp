/*
 * Checks in one table how the name of a language file is turned into a locale code, either from a
 * known language name or from a code such as "pt_BR", with an empty string for other names.
 */
#include "core/LanguageLocale.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

TEST(LanguageLocale, LanguageFilesAreKnownByTheirNamesOrByALocaleCode)
{
    // Letter case does not matter, and "pt-br" is brought to the form "pt_BR".
    const struct {
        const char* file;
        const char* locale;
    } kCases[] = {
        {"deutsch.lng", "de"},     {"Deutsch.LNG", "de"},     {"German.lng", "de"},    {"français.lng", "fr"},
        {"Francais.lng", "fr"},    {"РУССКИЙ.lng", "ru"},     {"русский.lng", "ru"},   {"Español.lng", "es"},
        {"pt_BR.lng", "pt_BR"},    {"pt-br.lng", "pt_BR"},    {"DE.lng", "de"},        {"english.lng", "en"},
        // Not a language it knows, nor a code: Qt keeps its own English.
        {"", ""},                  {".lng", ""},              {"klingon.lng", ""},     {"deutsch2.lng", ""},
        {"d.lng", ""},             {"pt_BRA.lng", ""},        {"de_1x.lng", ""},       {"deutsch.txt", ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(LocaleOfLanguageFile(c.file), c.locale) << c.file;
}

}  // namespace
}  // namespace vrx
