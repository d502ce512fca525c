#pragma once
// TUserParameters: the named text values a tool window hands to its worker and engines.
// Values are tied to one settings section (loaded from and saved to it); Defaults are set
// afresh for each run and never saved. Lookups ignore letter case and prefer Values.
// Booleans are "-1" (true) and "0" (false); numbers are decimal text.
//
// The window fills the set before the worker starts and leaves it alone until the worker has
// ended; workers and engines only read it, so no lock is needed.

#include "core/IniFile.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrx {

// Raised for misuse only: a set without section loaded or saved, or a name asked for that no
// one set.
class UserParametersError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An ordered list of name=value pairs whose names compare without regard to letter case.
class NameValueList {
public:
    using Pair = std::pair<std::string, std::string>;

    const std::vector<Pair>& pairs() const { return pairs_; }
    bool empty() const { return pairs_.empty(); }
    const std::string* find(std::string_view name) const;
    void set(std::string_view name, std::string_view value);   // overwrite or append
    void append(std::string_view name, std::string_view value);
    void erase(std::string_view name);
    void assign(std::vector<Pair> pairs) { pairs_ = std::move(pairs); }

private:
    std::vector<Pair> pairs_;
};

class TUserParameters {
public:
    TUserParameters() = default;
    explicit TUserParameters(std::string section) : Section(std::move(section)) {}

    void SetValue(std::string_view name, std::string_view value) { Values.set(name, value); }
    void AddValueIfAbsent(std::string_view name, std::string_view value);
    void DeleteValue(std::string_view name) { Values.erase(name); }
    void SetDefault(std::string_view name, std::string_view value) { Defaults.set(name, value); }

    // Replaces Values by every key of the section (unknown keys included).
    void LoadFromIni(const IniFile& ini);
    // Writes every pair of Values into the section, in list order.
    void SaveToIni(IniFile& ini) const;

    // From Values, else Defaults; a name in neither is a programming error.
    std::string GetValue(std::string_view name) const;

    std::string Section;
    NameValueList Values;
    NameValueList Defaults;
};

// "-1" / "0".
inline std::string BoolToText(bool value) { return value ? "-1" : "0"; }
// Any integer text (non-zero is true), or "True" / "False" in any letter case; nullopt otherwise.
std::optional<bool> TextToBool(std::string_view text);

}  // namespace vrx
