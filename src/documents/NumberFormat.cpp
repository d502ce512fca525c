/*
 * Turns a cell's number into the text its format shows, and reads such text back into a number. A
 * code is split into sections, the value's sign picks one, and tokenize breaks it into literals
 * and placeholders; the tokens then go to formatDate if they hold a date letter, else to
 * formatNumber, while plain values go through general. ReadShownNumber runs the other way: it
 * guesses a number from the text, formats the guess and accepts it on an exact match, so a change
 * to the formatting side changes what can be read back.
 */
#include "documents/NumberFormat.h"

#include "core/FileTimes.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vrx::documents {

namespace {

struct Builtin {
    long id;
    const char* code;
};
// Id 0 and the other ids left out here get an empty code, which FormatCellNumber shows through
// general and IsDateTimeFormat takes as no date.
constexpr Builtin kBuiltins[] = {
    {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {5, "$#,##0_);($#,##0)"}, {6, "$#,##0_);[Red]($#,##0)"},
    {7, "$#,##0.00_);($#,##0.00)"}, {8, "$#,##0.00_);[Red]($#,##0.00)"}, {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"},
    {14, "m/d/yyyy"}, {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"},
    {20, "h:mm"}, {21, "h:mm:ss"}, {22, "m/d/yyyy h:mm"}, {37, "#,##0_);(#,##0)"}, {38, "#,##0_);[Red](#,##0)"},
    {39, "#,##0.00_);(#,##0.00)"}, {40, "#,##0.00_);[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"},
    {47, "mm:ss.0"}, {48, "##0.0E+0"}, {49, "@"}};

// Used in both directions: formatDate cuts its short forms from these names, and ReadShownNumber
// matches a month's text against their beginnings.
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first because formatDate computes index 0 for it.
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Whole numbers below 1e15 in size print all their digits; the rest get ten significant digits, so
// 0.1 + 0.2 shows as 0.3 and 1e15 as 1e+15.
std::string general(double value)
{
    char buffer[40];
    if (std::fabs(value) < 1e15 && value == std::floor(value)) std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// One piece of a format section: a literal text, or a placeholder character of the format.
struct Token {
    // Code that reads text[0] must check this flag first: a placeholder holds at least one
    // character, but a literal can be empty, as from an empty pair of quotes.
    bool literal = false;
    std::string text;
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The sections of a code (";" outside quotes and brackets).
std::vector<std::string> sections(std::string_view code)
{
    // Starts with one empty section, so even an empty code yields an element and callers may take
    // index 0 unchecked.
    std::vector<std::string> out(1);
    bool quoted = false;
    int bracket = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // The backslash and the character after it are copied as a pair, which keeps an escaped
        // semicolon from splitting and an escaped quote from opening a quoted text. Both stay in
        // the section because tokenize still needs them.
        if (c == '\\' && i + 1 < code.size() && !quoted) {
            out.back() += code.substr(i, 2);
            ++i;
            continue;
        }
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '[') ++bracket;
        else if (!quoted && c == ']' && bracket > 0) --bracket;
        if (c == ';' && !quoted && bracket == 0) out.emplace_back();
        else out.back().push_back(c);
    }
    return out;
}

// A section as tokens: quoted texts, escapes, "_x" as a space, "*x" as nothing, "[$€-407]" as
// its symbol, colours and conditions dropped, "[h]" kept as "h".
std::vector<Token> tokenize(std::string_view section)
{
    std::vector<Token> out;
    auto literal = [&](std::string_view text) {
        if (!out.empty() && out.back().literal) out.back().text += text;
        else out.push_back({true, std::string(text)});
    };
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"') {
            // An unclosed quote runs to the end of the section. Setting i to the closing quote, or
            // to the end, lets the loop's own step move past it.
            const size_t end = section.find('"', i + 1);
            literal(section.substr(i + 1, (end == std::string_view::npos ? section.size() : end) - i - 1));
            i = end == std::string_view::npos ? section.size() : end;
        } else if (c == '\\' && i + 1 < section.size()) {
            literal(section.substr(++i, 1));
        } else if (c == '_' && i + 1 < section.size()) {
            literal(" ");
            ++i;
        } else if (c == '*' && i + 1 < section.size()) {
            ++i;
        } else if (c == '[') {
            // In "[$€-407]" the text between "$" and "-" is kept, giving "€"; "[$-409]" gives an
            // empty literal. A bracketed h becomes "h!", which no plain letter produces, so
            // formatDate can tell elapsed hours from the hour of the day.
            const size_t end = section.find(']', i);
            const std::string_view inside = section.substr(i + 1, (end == std::string_view::npos ? section.size() : end) - i - 1);
            if (!inside.empty() && inside[0] == '$') literal(inside.substr(1, inside.find('-') == std::string_view::npos ? std::string_view::npos : inside.find('-') - 1));
            else if (!inside.empty() && (lower(inside[0]) == 'h' || lower(inside[0]) == 'm' || lower(inside[0]) == 's'))
                out.push_back({false, std::string(1, lower(inside[0])) + "!"});   // elapsed
            i = end == std::string_view::npos ? section.size() : end;
        } else if (std::string_view("$-+/():!^&'~{}<>= ").find(c) != std::string_view::npos) {
            // The plus of "E+00" becomes a literal here, and formatNumber looks for exactly that
            // token after the E.
            literal(section.substr(i, 1));
        } else {
            out.push_back({false, std::string(1, c)});
        }
    }
    return out;
}

bool isDateToken(const Token& t)
{
    if (t.literal) return false;
    const char c = lower(t.text[0]);
    return c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 's' || c == 'a' || c == 'e' || c == 'b';
}

// One y, m, d, h or s makes a section a date. The letters e, a and b do not count by themselves:
// "0.00E+00" and "General" contain some of them and are not dates.
bool sectionIsDate(const std::vector<Token>& tokens)
{
    for (const Token& t : tokens)
        if (isDateToken(t) && !(lower(t.text[0]) == 'e' || lower(t.text[0]) == 'a' || lower(t.text[0]) == 'b'))
            return true;
    return false;
}

// Groups runs of one date letter ("yyyy", "mm") and AM/PM into single tokens.
std::vector<Token> dateTokens(const std::vector<Token>& tokens)
{
    std::vector<Token> out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // Tokens longer than one character, such as "h!", are already complete and must not join a
        // run.
        if (t.literal || t.text.size() > 1) {
            out.push_back(t);
            continue;
        }
        const char c = lower(t.text[0]);
        if (c == 'a') {
            // AM/PM or A/P
            std::string run;
            size_t j = i;
            // Joins the texts of the following tokens until they spell a known mark. The slash is
            // a literal between the letters, so literals are taken in as well; five characters,
            // the length of "AM/PM", end the search. On a match i jumps to the last token used,
            // otherwise the letter becomes plain text.
            while (j < tokens.size() && run.size() < 5) {
                run += tokens[j].text;
                if (run == "AM/PM" || run == "am/pm" || run == "A/P" || run == "a/p") break;
                ++j;
            }
            if (run == "AM/PM" || run == "am/pm" || run == "A/P" || run == "a/p") {
                out.push_back({false, run.size() == 5 ? "AM/PM" : "A/P"});
                i = j;
                continue;
            }
            out.push_back({true, t.text});
            continue;
        }
        if (c == '.' || c == '0') {
            // In "mm:ss.0" the point is copied as text while the 0 stays a field that formatDate
            // fills with the fraction of a second.
            out.push_back({c == '0' ? false : true, t.text});
            continue;
        }
        if (std::string_view("ymdhse").find(c) == std::string_view::npos) {
            out.push_back({true, t.text});
            continue;
        }
        std::string run(1, c == 'e' ? 'y' : c);
        // Both letter cases join one run, stored in lower case, which leaves capital "M" and "MM"
        // free to mean minutes.
        while (i + 1 < tokens.size() && !tokens[i + 1].literal && tokens[i + 1].text.size() == 1 && lower(tokens[i + 1].text[0]) == c)
            run.push_back(c == 'e' ? 'y' : c), ++i;
        out.push_back({false, run});
    }
    // "m" after an hour or before a second is minutes.
    for (size_t i = 0; i < out.size(); ++i) {
        // Three letters or more name a month and cannot be minutes. For shorter runs the nearest
        // field on either side decides, with literals such as ":" skipped: in "m/d/yyyy h:mm" the
        // first m has d after it and stays a month, while mm follows h and becomes "MM".
        if (out[i].literal || out[i].text[0] != 'm' || out[i].text.size() > 2) continue;
        for (size_t j = i; j-- > 0;) {
            if (out[j].literal) continue;
            if (out[j].text[0] == 'h') out[i].text = out[i].text.size() == 1 ? "M" : "MM";
            break;
        }
        for (size_t j = i + 1; j < out.size(); ++j) {
            if (out[j].literal) continue;
            if (out[j].text[0] == 's') out[i].text = out[i].text.size() == 1 ? "M" : "MM";
            break;
        }
    }
    return out;
}

std::string twoDigits(long v)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02ld", v);
    return buffer;
}

// Expects a serial of zero or more; FormatCellNumber keeps negative ones away. Day, time and
// fraction are all split from one rounded count of units, so the fields agree with each other.
std::string formatDate(double serial, const std::vector<Token>& tokens)
{
    const std::vector<Token> parts = dateTokens(tokens);
    bool twelve = false;
    int fractionDigits = 0;
    for (const Token& t : parts) {
        // Must be known before the fields are written, because the hour usually stands ahead of
        // its AM/PM mark. Hours 0 and 12 then both show as 12, and 15 as 3.
        if (!t.literal && (t.text == "AM/PM" || t.text == "A/P")) twelve = true;
        if (!t.literal && t.text[0] == '0') fractionDigits = static_cast<int>(t.text.size());
    }
    const double scale = std::pow(10.0, fractionDigits);
    // Rounds once to the smallest unit, a second or a part of it, before splitting. 23:59:59.7
    // under "h:mm:ss" becomes 86400 seconds, that is 0:00:00 of the next day, instead of a seconds
    // field of 60.
    const double totalUnits = std::round(serial * 86400.0 * scale);
    long long days = static_cast<long long>(std::floor(totalUnits / (86400.0 * scale)));
    const double units = totalUnits - static_cast<double>(days) * 86400.0 * scale;
    // With "mm:ss.0" the scale is 10: 90.5 seconds are 905 units, which split into 90 whole
    // seconds and fraction 5, shown as "01:30.5".
    const long long wholeSeconds = static_cast<long long>(std::floor(units / scale));
    const long long fraction = static_cast<long long>(units - static_cast<double>(wholeSeconds) * scale);
    std::int64_t y = 0, m = 0, d = 0;
    // Day 0 is 1899-12-30 once the phantom 29 February 1900 is counted.
    CivilFromDays(days - 25569, y, m, d);
    const long hour = static_cast<long>(wholeSeconds / 3600), minute = static_cast<long>(wholeSeconds / 60 % 60),
               second = static_cast<long>(wholeSeconds % 60);
    // Adding 7 keeps the index from 0 to 6 for day 0 too, where days - 1 is negative. Serial
    // 45658, 1 January 2025, leaves 3, a Wednesday.
    const long weekday = static_cast<long>(((days - 1) % 7 + 7) % 7);   // serial 1 was a Sunday
    std::string out;
    for (const Token& t : parts) {
        if (t.literal) {
            out += t.text;
            continue;
        }
        const std::string& s = t.text;
        const size_t n = s.size();
        switch (s[0]) {
        case 'y': out += n <= 2 ? twoDigits(static_cast<long>(y % 100)) : std::to_string(y); break;
        // The run's length picks the form: for one to five letters, March gives 3, 03, Mar, March
        // and M.
        case 'm':
            if (n == 1) out += std::to_string(m);
            else if (n == 2) out += twoDigits(static_cast<long>(m));
            else if (n == 3) out += std::string(kMonths[m - 1]).substr(0, 3);
            else if (n == 5) out += kMonths[m - 1][0];
            else out += kMonths[m - 1];
            break;
        case 'd':
            if (n == 1) out += std::to_string(d);
            else if (n == 2) out += twoDigits(static_cast<long>(d));
            else if (n == 3) out += std::string(kDays[weekday]).substr(0, 3);
            else out += kDays[weekday];
            break;
        case 'h': {
            long h = hour;
            // Elapsed hours count the whole days too: serial 1.5 under "[h]:mm:ss" is 1 * 24 + 12,
            // shown as 36:00:00.
            if (s == "h!") h = static_cast<long>(days * 24 + hour);
            else if (twelve) h = hour % 12 == 0 ? 12 : hour % 12;
            out += n >= 2 && s != "h!" ? twoDigits(h) : std::to_string(h);
            break;
        }
        case 'M': out += n == 2 ? twoDigits(minute) : std::to_string(minute); break;
        case 's': out += n == 2 ? twoDigits(second) : std::to_string(second); break;
        case 'A': out += s == "AM/PM" ? (hour < 12 ? "AM" : "PM") : (hour < 12 ? "A" : "P"); break;
        case '0': {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%0*lld", fractionDigits, fraction);
            out += buffer;
            break;
        }
        default: out += s;
        }
    }
    return out;
}

// Inserts the thousands separator into a run of digits.
std::string grouped(const std::string& digits)
{
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[i]);
        // A comma goes in where the digits still to come are a multiple of three: "1234567" gets
        // one after the 1, with six left, and one after the 4, with three.
        if (i + 1 < n && (n - i - 1) % 3 == 0) out.push_back(',');
    }
    return out;
}

// Works in two passes over the tokens. The first learns the layout from the placeholders; the
// number is then built as one body text, and the second pass puts that body where the first
// placeholder stood. withSign is false when the chosen section carries its own negative mark.
std::string formatNumber(double value, const std::vector<Token>& tokens, bool withSign)
{
    // The placeholders: integer digits, decimals, exponent; literals before, between and after.
    int percent = 0;
    bool thousands = false, point = false, exponent = false, exponentPlus = false;
    int intZeros = 0, decZeros = 0, decAll = 0, expZeros = 0;
    size_t firstDigit = tokens.size(), lastDigit = 0;
    int scaleCommas = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.literal) continue;
        const char c = t.text[0];
        if (c == '%') ++percent;
        if (c == '0' || c == '#' || c == '?') {
            firstDigit = std::min(firstDigit, i);
            lastDigit = i;
            if (exponent) ++expZeros;
            else if (point) {
                ++decAll;
                // A "#" allows a decimal, the others demand one: "0.0#" gives decAll 2 and
                // decZeros 1, so 1.5 shows as "1.5" and 1.25 as "1.25".
                if (c != '#') ++decZeros;
            } else if (c != '#') {
                ++intZeros;
            }
        } else if (c == '.' && !exponent) {
            point = true;
            firstDigit = std::min(firstDigit, i);
            lastDigit = std::max(lastDigit, i);
        } else if (c == ',' && !point && !exponent) {
            // Between digits: thousands; after the last digit: a scale of 1000.
            bool digitAfter = false;
            // In "#,##0," the first comma sees a placeholder ahead and asks for grouping; the
            // second sees none and divides by 1000, so 1234567 shows as "1,235".
            for (size_t j = i + 1; j < tokens.size() && !tokens[j].literal; ++j) {
                const char d = tokens[j].text[0];
                if (d == '0' || d == '#' || d == '?') digitAfter = true;
                if (d == '.' || d == 'E' || d == 'e') break;
            }
            if (digitAfter) thousands = true;
            else ++scaleCommas;
        } else if ((c == 'E' || c == 'e') && i + 1 < tokens.size()) {
            exponent = true;
            exponentPlus = tokens[i + 1].text == "+";
        }
    }
    if (firstDigit == tokens.size()) {
        // No digits at all: the literals alone.
        std::string out;
        // This is how a section holding just a quoted dash shows zero as that dash.
        for (const Token& t : tokens) out += t.text;
        return out;
    }
    // Each percent sign multiplies by 100: 0.125 under "0.00%" becomes 12.5 and shows as "12.50%".
    double v = std::fabs(value) * std::pow(100.0, percent) / std::pow(1000.0, scaleCommas);
    std::string body;
    if (exponent) {
        int power = 0;
        // Zero has no logarithm, so it keeps power 0.
        if (v != 0) {
            power = static_cast<int>(std::floor(std::log10(v)));
        }
        double mantissa = v == 0 ? 0 : v / std::pow(10.0, power);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decAll, mantissa);
        // Rounding can lift the mantissa to ten: 9999 under "0.00E+00" gives 9.999, printed as
        // "10.00". The power then goes from 3 to 4 and the mantissa is printed anew, for
        // "1.00E+04".
        if (std::atof(buffer) >= 10.0) {
            ++power;
            mantissa /= 10;
            std::snprintf(buffer, sizeof buffer, "%.*f", decAll, mantissa);
        }
        body = buffer;
        // The exponent's sign, then its digits padded to the format's count of zeros.
        std::string digits = std::to_string(std::abs(power));
        if (static_cast<int>(digits.size()) < expZeros) digits.insert(0, static_cast<size_t>(expZeros) - digits.size(), '0');
        body += "E";
        body += power < 0 ? "-" : (exponentPlus ? "+" : "");
        body += digits;
    } else {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", decAll, v);
        std::string text = buffer;
        // Relies on a numeric locale that prints a point; with another mark the split would find
        // no decimals.
        std::string whole = text.substr(0, text.find('.'));
        std::string decimals = text.find('.') == std::string::npos ? "" : text.substr(text.find('.') + 1);
        while (static_cast<int>(decimals.size()) > decZeros && !decimals.empty() && decimals.back() == '0') decimals.pop_back();
        // With no 0 before the point a lone zero vanishes: 0.5 under "#.00" shows ".50". Padding
        // follows, and grouping comes last so that added zeros are grouped as well: 12 under
        // "0,000" shows "0,012".
        if (whole == "0" && intZeros == 0) whole.clear();
        while (static_cast<int>(whole.size()) < intZeros) whole.insert(whole.begin(), '0');
        if (thousands) whole = grouped(whole);
        body = whole;
        // The point stays even if no decimals are left: 5 under "0.##" shows "5.".
        if (point) body += "." + decimals;
    }
    std::string out;
    bool negativeShown = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (i == firstDigit) {
            // A negative value that rounds to zero shows no minus: -0.001 under "0.00" gives
            // "0.00". The test reads the mantissa alone, before any "E".
            if (withSign && value < 0 && !negativeShown && std::stod(body.empty() ? "0" : body.substr(0, body.find('E'))) != 0)
                out += "-";
            out += body;
            negativeShown = true;
        }
        if (i >= firstDigit && i <= lastDigit) continue;
        // Past the last placeholder a scale comma, like the final one in "#,##0,", is layout and
        // leaves no trace, while a percent sign falls through and is copied.
        if (!t.literal && (t.text[0] == 'E' || t.text[0] == 'e' || t.text == "+" || t.text == "," ||
                           t.text[0] == '0' || t.text[0] == '#' || t.text[0] == '?'))
            continue;
        out += t.text;
    }
    return out;
}

}  // namespace

// The view points at a string literal of the table, so it stays valid for the whole run.
std::string_view BuiltinFormatCode(long id)
{
    for (const Builtin& b : kBuiltins)
        if (b.id == id) return b.code;
    return {};
}

// A custom code wins over the id, and the first section alone decides.
bool IsDateTimeFormat(long formatId, std::string_view code)
{
    const std::string_view used = code.empty() ? BuiltinFormatCode(formatId) : code;
    if (used.empty()) return false;
    return sectionIsDate(tokenize(sections(used)[0]));
}

// The sections serve positive, negative and zero values in that order, as far as the code has
// them. Under "#,##0_);(#,##0)", -1234 takes the second and gives "(1,234)", while 1234 gives
// "1,234 " with a trailing space from "_)".
std::string FormatCellNumber(double value, long formatId, std::string_view code)
{
    const std::string_view used = code.empty() ? BuiltinFormatCode(formatId) : code;
    if (!std::isfinite(value)) return general(value);
    if (used.empty() || used == "General" || used == "@") return general(value);
    const std::vector<std::string> parts = sections(used);
    size_t which = 0;
    bool sign = true;
    if (value < 0 && parts.size() >= 2 && !parts[1].empty()) {
        which = 1;
        // The negative section brings its own mark, such as brackets, so no minus is added and
        // formatNumber gets the absolute value.
        sign = false;
    } else if (value == 0 && parts.size() >= 3 && !parts[2].empty()) {
        which = 2;
    }
    const std::vector<Token> tokens = tokenize(parts[which]);
    if (sectionIsDate(tokens)) {
        if (value < 0) return general(value);
        return formatDate(value, tokens);
    }
    // Catches General inside a longer code, such as "[Red]General", and the text placeholder "@".
    for (const Token& t : tokens)
        if (!t.literal && (t.text == "@" || lower(t.text[0]) == 'g')) return general(value);
    return formatNumber(which == 1 ? std::fabs(value) : value, tokens, sign);
}

// Gives the number the text itself spells, without digits a cell may hide: "12.35" under "0.00" is
// 12.35 even where the cell holds 12.3456. Parsing can be loose because the comparison at the end
// settles it.
std::optional<double> ReadShownNumber(std::string_view text, long formatId, std::string_view code)
{
    if (text.empty() || text.size() > 100) return std::nullopt;
    const std::string_view used = code.empty() ? BuiltinFormatCode(formatId) : code;
    std::vector<double> candidates;
    if (IsDateTimeFormat(formatId, code)) {
        // The numbers and month names of the text, in the order of the format's fields.
        const std::vector<Token> fields = dateTokens(tokenize(sections(used)[0]));
        // For "1/2/2025 3:04" the runs are 1, 2, 2025, 3 and 04, paired in order with the fields
        // m, d, yyyy, h and MM.
        std::vector<std::string> values;
        for (size_t i = 0; i < text.size();) {
            if (std::isdigit(static_cast<unsigned char>(text[i]))) {
                size_t j = i;
                while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
                values.emplace_back(text.substr(i, j - i));
                i = j;
            } else if (std::isalpha(static_cast<unsigned char>(text[i]))) {
                size_t j = i;
                while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
                values.emplace_back(text.substr(i, j - i));
                i = j;
            } else {
                ++i;
            }
        }
        long y = 1900, mo = 1, d = 1, h = 0, mi = 0, s = 0;
        bool pm = false, twelve = false;
        size_t next = 0;
        for (const Token& f : fields) {
            if (f.literal) continue;
            if (next >= values.size()) return std::nullopt;
            const std::string& v = values[next++];
            const long n = std::atol(v.c_str());
            switch (f.text[0]) {
            // Two-digit years split at 30: 29 is 2029 and 30 is 1930.
            case 'y': y = f.text.size() <= 2 ? (n < 30 ? 2000 + n : 1900 + n) : n; break;
            // Ranges are not checked here: month 13 turns into a January date, whose text then
            // differs from the input and is refused.
            case 'm':
                if (f.text.size() <= 2) mo = n;
                else
                    for (int k = 0; k < 12; ++k)
                        if (std::string_view(kMonths[k]).substr(0, v.size()) == v) mo = k + 1;
                break;
            // A weekday name uses up its value but adds nothing; a wrong one fails in the final
            // comparison.
            case 'd': if (f.text.size() <= 2) d = n; break;
            case 'h': h = n; break;
            case 'M': mi = n; break;
            case 's': s = n; break;
            case 'A': twelve = true; pm = v == "PM" || v == "P"; break;
            default: break;
            }
        }
        // 12 AM becomes 0 and 12 PM becomes 12, since h % 12 is 0 for both.
        if (twelve) h = h % 12 + (pm ? 12 : 0);
        // Days from the civil date, by the inverse of the civil-from-days algorithm.
        const long yy = mo <= 2 ? y - 1 : y;
        const long era = (yy >= 0 ? yy : yy - 399) / 400;
        const long yoe = yy - era * 400;
        // Days since 1 March. For 1 January 2025, yy is 2024, era 5, yoe 24 and doy 306, so doe is
        // 9072 and days 45658.
        const long doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        const long days = era * 146097 + doe - 719468 + 25569;
        // With time fields alone the default date must stay out of the sum: "6:00" under "h:mm" is
        // 0.25.
        const bool hasDate = [&] {
            for (const Token& f : fields)
                if (!f.literal && (f.text[0] == 'y' || f.text[0] == 'd' || f.text[0] == 'm')) return true;
            return false;
        }();
        candidates.push_back((hasDate ? static_cast<double>(days) : 0.0) + (h * 3600 + mi * 60 + s) / 86400.0);
    } else {
        std::string digits;
        bool negative = false;
        // Keeps what strtod can read and drops commas, spaces and currency signs. A sign right
        // after an E belongs to the exponent; elsewhere a minus or opening bracket means negative,
        // so "(1,234)" gives 1234 and negative.
        for (const char c : text) {
            const bool exponentMark = (c == 'E' || c == 'e') && !digits.empty() &&
                                      std::isdigit(static_cast<unsigned char>(digits.back()));
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || exponentMark) digits.push_back(c);
            else if ((c == '-' || c == '+') && !digits.empty() && (digits.back() == 'E' || digits.back() == 'e'))
                digits.push_back(c);
            else if (c == '-' || c == '(') negative = true;
        }
        if (digits.empty()) return std::nullopt;
        char* end = nullptr;
        double v = std::strtod(digits.c_str(), &end);
        if (end != digits.c_str() + digits.size()) return std::nullopt;
        for (const char c : text)
            if (c == '%') v /= 100;
        // Both signs are tried, since a minus in the text may be a literal of the format. With a
        // quoted "No-" before a 0, "No-7" is first read as -7, which shows "No--7", and then as 7,
        // which matches.
        candidates.push_back(negative ? -v : v);
        candidates.push_back(negative ? v : -v);
    }
    // Weeds out wrong readings: "1,5" under "0.00" is read as 15, shows "15.00" and is refused.
    for (const double candidate : candidates)
        if (FormatCellNumber(candidate, formatId, code) == text) return candidate;
    return std::nullopt;
}

}  // namespace vrx::documents
