/*
 * Finds the locale for a language file in two steps: the name without its extension is first read
 * as a locale code, and if it does not have that shape it is looked up in a fixed table of
 * language names. The code reader runs first and also normalises what it accepts, while a table
 * hit returns the stored locale as it stands. An empty result means that neither step recognised
 * the name.
 */
#include "core/LanguageLocale.h"

#include "platform/CaseMapping.h"

#include <array>
#include <string_view>

namespace vrx {

namespace {

struct KnownLanguage {
    std::string_view name;     // the file name's stem in small letters
    std::string_view locale;
};

// Several spellings may share one locale. A name of two or three plain letters would have no
// effect here, because asLocaleCode takes such stems before the table is searched.
constexpr std::array kKnown = std::to_array<KnownLanguage>({
    {"english", "en"},       {"deutsch", "de"},        {"german", "de"},         {"francais", "fr"},
    {"français", "fr"},      {"french", "fr"},         {"espanol", "es"},        {"español", "es"},
    {"spanish", "es"},       {"italiano", "it"},       {"italian", "it"},        {"nederlands", "nl"},
    {"dutch", "nl"},         {"portugues", "pt"},      {"português", "pt"},      {"portuguese", "pt"},
    {"brasil", "pt_BR"},     {"brazilian", "pt_BR"},   {"polski", "pl"},         {"polish", "pl"},
    {"cesky", "cs"},         {"cestina", "cs"},        {"čeština", "cs"},        {"czech", "cs"},
    {"slovensky", "sk"},     {"slovak", "sk"},         {"magyar", "hu"},         {"hungarian", "hu"},
    {"russian", "ru"},       {"русский", "ru"},        {"ukrainian", "uk"},      {"українська", "uk"},
    {"bulgarian", "bg"},     {"български", "bg"},      {"svenska", "sv"},        {"swedish", "sv"},
    {"dansk", "da"},         {"danish", "da"},         {"norsk", "nb"},          {"norwegian", "nb"},
    {"suomi", "fi"},         {"finnish", "fi"},        {"turkce", "tr"},         {"türkçe", "tr"},
    {"turkish", "tr"},       {"greek", "el"},          {"ελληνικά", "el"},       {"japanese", "ja"},
    {"日本語", "ja"},        {"chinese", "zh_CN"},     {"中文", "zh_CN"},        {"korean", "ko"},
    {"한국어", "ko"},        {"hebrew", "he"},         {"עברית", "he"},          {"arabic", "ar"},
    {"العربية", "ar"},       {"catalan", "ca"},        {"català", "ca"},         {"croatian", "hr"},
    {"hrvatski", "hr"},      {"slovenian", "sl"},      {"slovenscina", "sl"},    {"romana", "ro"},
    {"română", "ro"},        {"romanian", "ro"},       {"lithuanian", "lt"},     {"lietuviu", "lt"},
    {"latvian", "lv"},       {"latviesu", "lv"},       {"estonian", "et"},       {"eesti", "et"},
    {"serbian", "sr"},       {"srpski", "sr"},
});

// Plain ASCII tests, so the bytes of accented or non-Latin letters count as neither small nor
// capital.
bool isSmall(char c) { return c >= 'a' && c <= 'z'; }
bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

// "de", "deu", "pt_BR", "pt-BR": a language code, optionally with a country.
std::string asLocaleCode(std::string_view stem)
{
    // Without a separator find_first_of gives npos, and substr then takes the whole stem.
    const auto language = stem.substr(0, stem.find_first_of("_-"));
    if (language.size() < 2 || language.size() > 3) return {};
    for (const char c : language)
        if (!isSmall(c) && !isCapital(c)) return {};
    std::string code;
    for (const char c : language) code += isCapital(c) ? static_cast<char>(c - 'A' + 'a') : c;
    if (language.size() == stem.size()) return code;
    const auto country = stem.substr(language.size() + 1);
    // "pt-br" leaves "br" here and becomes "pt_BR"; "pt_" leaves nothing and is refused.
    if (country.size() != 2) return {};
    code += '_';
    for (const char c : country) {
        if (!isSmall(c) && !isCapital(c)) return {};
        code += isSmall(c) ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return code;
}

}  // namespace

std::string LocaleOfLanguageFile(const std::string& fileName)
{
    std::string_view stem = fileName;
    constexpr std::string_view kExtension = ".lng";
    // The strict comparison leaves a name that is just ".lng" whole; it then matches neither step
    // and gives an empty result.
    if (stem.size() > kExtension.size() && os::equalsIgnoreCase(stem.substr(stem.size() - kExtension.size()), kExtension))
        stem.remove_suffix(kExtension.size());
    if (stem.empty()) return {};
    // The shape alone decides: "DEU.lng" gives "deu", without a look at the table.
    if (std::string code = asLocaleCode(stem); !code.empty()) return code;
    for (const KnownLanguage& known : kKnown)
        if (os::equalsIgnoreCase(known.name, stem)) return std::string(known.locale);
    return {};
}

}  // namespace vrx
