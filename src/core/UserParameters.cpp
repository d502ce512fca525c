/*
 * Holds named text parameters, looked up without regard to case, moves them to and from an INI
 * section, and reads texts as booleans. A lookup tries Values first and then Defaults, while
 * saving writes Values alone. Section must be set before loading or saving.
 */
#include "core/UserParameters.h"

#include "platform/CaseMapping.h"

#include <algorithm>
#include <charconv>

namespace vrx {

// Returns the first match, so an earlier pair hides later ones of the same name. The pointer leads
// into pairs_; use it before the list changes.
const std::string* NameValueList::find(std::string_view name) const
{
    for (const Pair& pair : pairs_)
        if (os::equalsIgnoreCase(pair.first, name)) return &pair.second;
    return nullptr;
}

void NameValueList::set(std::string_view name, std::string_view value)
{
    for (Pair& pair : pairs_)
        if (os::equalsIgnoreCase(pair.first, name)) {
            // Only the value changes; the pair keeps its place and the spelling of its name.
            pair.second = std::string(value);
            return;
        }
    append(name, value);
}

// Does not look for an existing pair, so callers wanting unique names use set or check with find
// first.
void NameValueList::append(std::string_view name, std::string_view value)
{
    pairs_.emplace_back(std::string(name), std::string(value));
}

void NameValueList::erase(std::string_view name)
{
    const auto it = std::find_if(pairs_.begin(), pairs_.end(),
                                 [&](const Pair& pair) { return os::equalsIgnoreCase(pair.first, name); });
    // Removes one pair at most; a duplicate further on then becomes the one find returns.
    if (it != pairs_.end()) pairs_.erase(it);
}

namespace {

void requireSection(const std::string& section)
{
    if (section.empty()) throw UserParametersError("Parameter section for TUserParameters object is undefined!");
}

}  // namespace

void TUserParameters::AddValueIfAbsent(std::string_view name, std::string_view value)
{
    if (Values.find(name) == nullptr) Values.append(name, value);
}

void TUserParameters::LoadFromIni(const IniFile& ini)
{
    requireSection(Section);
    Values.assign(ini.readSection(Section));
}

void TUserParameters::SaveToIni(IniFile& ini) const
{
    requireSection(Section);
    for (const auto& [name, value] : Values.pairs()) ini.writeString(Section, name, value);
}

std::string TUserParameters::GetValue(std::string_view name) const
{
    // A value that is present but empty still counts and hides the default.
    if (const std::string* value = Values.find(name)) return *value;
    if (const std::string* value = Defaults.find(name)) return *value;
    throw UserParametersError("Parameter " + std::string(name) + " is absent in the list! (userparameters)");
}

std::optional<bool> TextToBool(std::string_view text)
{
    if (os::equalsIgnoreCase(text, "true")) return true;
    if (os::equalsIgnoreCase(text, "false")) return false;
    std::string_view digits = text;
    // std::from_chars accepts a minus sign but no plus, so "+12" is parsed as "12" and gives true.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must fill the whole text: "12x", a lone "+" and a value too large for long long
    // all give no result.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number != 0;
}

}  // namespace vrx
