/*
 * Turns a mask and a file's old name, folder and time into a new name. ExpandRenameMask() walks
 * the mask once: literal characters and finished tokens go through one emit step, which applies
 * the current case switch and the length limit. Ranges inside tokens are cut by TakeRange(). The
 * joined text then loses one trailing dot, passes through ReplaceInName() if enabled, and last
 * through ApplyNameCase(). Names are handled by character throughout, and bytes that are not UTF-8
 * must survive replacing and capitalizing unchanged.
 */
#include "renamer/RenameMask.h"

#include "core/DisplayTexts.h"
#include "platform/CaseMapping.h"

#include <time.h>

#include <algorithm>
#include <vector>

namespace vrx {

TRenamerFileStructure RenameSettings;

namespace {

// Byte offsets of every character of text, plus text.size() at the end.
std::vector<size_t> charOffsets(std::string_view text)
{
    // n characters give n + 1 offsets, so a range may end after the last one: "aé" gives 0, 1, 3.
    std::vector<size_t> offsets;
    offsets.reserve(text.size() + 1);
    size_t i = 0;
    while (i < text.size()) {
        offsets.push_back(i);
        char32_t c = 0;
        i += static_cast<size_t>(os::decodeUtf8(text, i, c));
    }
    offsets.push_back(text.size());
    return offsets;
}

// One character of a name as it is stored: a valid UTF-8 character, or a byte that is not
// UTF-8, which is only ever copied as it is.
struct Character {
    char32_t code = 0;
    std::string_view bytes;
    bool valid = false;
};

// The views in the result point into text, which must outlive it.
std::vector<Character> charactersOf(std::string_view text)
{
    std::vector<Character> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        Character c;
        const auto length = static_cast<size_t>(os::decodeUtf8(text, i, c.code));
        c.bytes = text.substr(i, length);
        // UTF-8 stores codes from 0x80 up in two bytes or more, so a single byte decoded to such a
        // code is not a valid character.
        c.valid = length > 1 || c.code < 0x80;
        out.push_back(c);
        i += length;
    }
    return out;
}

int charCount(std::string_view text)
{
    int count = 0;
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        i += static_cast<size_t>(os::decodeUtf8(text, i, c));
        ++count;
    }
    return count;
}

// Length in bytes of the character starting at text[i].
size_t charLength(std::string_view text, size_t i)
{
    char32_t c = 0;
    return static_cast<size_t>(os::decodeUtf8(text, i, c));
}

std::string_view folderNameOf(std::string_view folderPath)
{
    while (!folderPath.empty() && folderPath.back() == '/') folderPath.remove_suffix(1);
    const auto slash = folderPath.rfind('/');
    return slash == std::string_view::npos ? folderPath : folderPath.substr(slash + 1);
}

struct CalendarFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

CalendarFields localFields(os::FileTime fileTime)
{
    // The file time counts ten million units to the second and starts at another epoch than
    // time_t, hence the division and the shift.
    const time_t seconds = static_cast<time_t>(static_cast<std::int64_t>(fileTime / 10000000ULL) -
                                               os::kEpochDifferenceSeconds);
    struct tm local {};
    CalendarFields f;
    // A time that cannot be converted leaves all fields zero, so its tokens show "00".
    if (localtime_r(&seconds, &local) == nullptr) return f;
    f.year = local.tm_year + 1900;
    f.month = local.tm_mon + 1;
    f.day = local.tm_mday;
    f.hour = local.tm_hour;
    f.minute = local.tm_min;
    f.second = local.tm_sec;
    return f;
}

// Signed 32-bit arithmetic that wraps as the counter and token numbers do, without overflow.
std::int32_t wrap32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }


}  // namespace

// The dot is added even for an empty extension mask; ExpandRenameMask() drops it again when it
// ends the name.
std::string MakeRenameMask(std::string_view nameMask, std::string_view extMask)
{
    std::string mask(nameMask);
    mask += '.';
    mask += extMask;
    return mask;
}

std::string PadNumber(std::int64_t value, int width)
{
    const bool negative = value < 0;
    // Negating as unsigned also works for the smallest 64-bit value, whose magnitude does not fit
    // the signed type.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    const size_t wanted = static_cast<size_t>(std::max(0, width - (negative ? 1 : 0)));
    if (digits.size() < wanted) digits.insert(0, wanted - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

// Positions are 1-based, and a negative first counts from the end. With "abcdef", (2, 3) with a
// comma takes three characters from the second, "bcd"; (2, -4) takes positions 2 to 4, also "bcd";
// (-4, -2) without a comma gives "cde". A second of 0 runs to the end, and a first of 0 selects
// nothing.
std::string TakeRange(std::string_view text, std::int32_t first, std::int32_t second, bool countForm)
{
    const std::vector<size_t> offsets = charOffsets(text);
    const std::int64_t n = static_cast<std::int64_t>(offsets.size()) - 1;
    if (n == 0) return {};
    const std::int64_t a = first;
    std::int64_t b = second == 0 ? n : second;
    std::int64_t start = 0;
    std::int64_t count = 0;
    if (a > 0) {
        if (a > n) return {};
        start = a;
        count = b > 0 ? b : -b - a + 1;
    } else if (a < 0) {
        start = std::max<std::int64_t>(n + a + 1, 1);
        if (b > 0) {
            count = b;
        } else if (countForm) {
            // A negative count reaches backwards and includes the starting character: (-3, -2) on
            // "abcdef" starts at "d" and gives "cd". Where too few characters lie before it, the
            // count shrinks so that the range still ends there: (-5, -4) gives "ab".
            count = -b;
            if (n + a < -b) count = start;
            start = std::max<std::int64_t>(start + b + 1, 1);
        } else {
            count = b - a + 1;
        }
    } else {
        return {};
    }
    if (count <= 0 || start > n) return {};
    // start is 1-based while offsets is 0-based: start 2 and count 3 give end 4, so the bytes from
    // offsets[1] up to offsets[4] are copied. A count past the end is cut to n.
    const std::int64_t end = std::min(n, start - 1 + count);
    const size_t from = offsets[static_cast<size_t>(start - 1)];
    const size_t to = offsets[static_cast<size_t>(end)];
    return std::string(text.substr(from, to - from));
}

std::string ReplaceInName(std::string_view name, std::string_view searchText, std::string_view replaceText)
{
    const std::vector<Character> search = charactersOf(searchText);
    const std::vector<Character> text = charactersOf(name);
    // An empty search text has to leave here: it would match at every position without moving p
    // forward.
    if (search.empty() || text.size() < search.size()) return std::string(name);
    // A character matches by either case form; a byte that is not UTF-8 only by itself.
    auto same = [](const Character& c, const Character& s) {
        if (c.valid != s.valid) return false;
        if (!c.valid) return c.bytes == s.bytes;
        return c.code == os::upperOf(s.code) || c.code == os::lowerOf(s.code);
    };
    std::string out;
    out.reserve(name.size());
    size_t p = 0;
    while (p < text.size()) {
        bool match = p + search.size() <= text.size();
        for (size_t k = 0; match && k < search.size(); ++k) match = same(text[p + k], search[k]);
        if (match) {
            out += replaceText;
            // Going on behind the whole match prevents overlaps, and the inserted text is not
            // searched again: replacing "aa" by "b" turns "aaa" into "ba".
            p += search.size();
        } else {
            out += text[p].bytes;
            ++p;
        }
    }
    return out;
}

std::string ApplyNameCase(std::string_view name, std::int32_t caseMode)
{
    switch (caseMode) {
    case kCaseLower: return os::toLowerCase(name);
    case kCaseUpper: return os::toUpperCase(name);
    case kCaseFirstUpper:
    case kCaseWordsUpper: {
        // Everything is lowered first, then the starting characters are raised: "MY old FILE"
        // becomes "My old file", or "My Old File" for words. The lowered text needs its own
        // variable because the characters below point into it.
        const std::string lower = os::toLowerCase(name);
        const std::vector<Character> text = charactersOf(lower);
        std::string out;
        out.reserve(lower.size());
        for (size_t i = 0; i < text.size(); ++i) {
            // A word starts only after a space, so "a-b c" becomes "A-b C".
            const bool starts = i == 0 || (caseMode == kCaseWordsUpper && text[i - 1].bytes == " ");
            if (starts && text[i].valid) out += os::encodeUtf8(os::upperOf(text[i].code));
            else out += text[i].bytes;
        }
        return out;
    }
    default: return std::string(name);
    }
}

std::string ExpandRenameMask(const TRenamerFileStructure& settings, std::string_view folderPath,
                             std::string_view fileName, os::FileTime lastWriteTime)
{
    const std::string_view folderName = folderNameOf(folderPath);
    const std::string baseName = NameWithoutExt(fileName);
    const std::string extension = ExtWithoutDot(fileName);
    // The product is taken in 64 bits and wrapped before the start is added. Index 3, step 10 and
    // start 5 give 25.
    const std::int32_t counter = wrap32(static_cast<std::int64_t>(wrap32(
                                            (static_cast<std::int64_t>(settings.CounterIndex) - 1) * settings.CounterStep)) +
                                        settings.CounterStart);

    bool haveFields = false;
    CalendarFields fields;
    // The time is converted at the first date or time token and reused, so a mask without one
    // skips the conversion.
    auto calendar = [&]() -> const CalendarFields& {
        if (!haveFields) fields = localFields(lastWriteTime);
        haveFields = true;
        return fields;
    };

    // Lasts beyond its own token, until another switch: in "[U]a[N]" both the literal and the name
    // come out in upper case.
    enum class Switch { None, Upper, Lower } caseSwitch = Switch::None;
    std::string result;
    int runningLength = 0;
    bool stopped = false;
    auto emit = [&](std::string piece) {
        if (caseSwitch == Switch::Upper) piece = os::toUpperCase(piece);
        else if (caseSwitch == Switch::Lower) piece = os::toLowerCase(piece);
        // Counted after the case change, because that can alter the length. A piece that would
        // pass the limit is dropped whole and ends the expansion: at 258 characters, a piece of 5
        // leaves the result at 258.
        runningLength += charCount(piece);
        if (runningLength > kMaxExpandedLength) {
            stopped = true;
            return;
        }
        result += piece;
    };

    const std::string_view mask = settings.Mask;
    size_t i = 0;
    while (i < mask.size() && !stopped) {
        if (mask[i] != '[') {
            const size_t length = charLength(mask, i);
            emit(std::string(mask.substr(i, length)));
            i += length;
            continue;
        }
        // A token: read up to its "]"; one left open at the end of the mask contributes nothing.
        ++i;
        std::string piece;
        bool name = false, ext = false, folder = false;
        std::int32_t firstNumber = 0, secondNumber = 0, sign = 1;
        bool separator = false, countForm = false, firstHasDigits = false, closed = false;
        for (; i < mask.size(); ++i) {
            const char c = mask[i];
            if (c == ']') {
                closed = true;
                ++i;
                break;
            }
            switch (c) {
            case 'N': name = true; break;
            case 'E': ext = true; break;
            case 'F': folder = true; break;
            case '-':
                // A minus before the first digits is the sign of the first number; after them it
                // separates and makes the second number negative. So "[N-4-2]" reads as -4 and -2.
                if (firstHasDigits) separator = true;
                sign = -1;
                break;
            case ',':
                if (firstHasDigits) {
                    separator = true;
                    countForm = true;
                    // The sign of the first number must not carry over to the count: "[N-3,2]"
                    // reads as -3 and 2.
                    sign = 1;
                }
                break;
            case 'C': piece += PadNumber(counter, settings.CounterDigits); break;
            case 'Y': piece += PadNumber(calendar().year, 2); break;
            case 'M': piece += PadNumber(calendar().month, 2); break;
            case 'D': piece += PadNumber(calendar().day, 2); break;
            case 'h': piece += PadNumber(calendar().hour, 2); break;
            case 'm': piece += PadNumber(calendar().minute, 2); break;
            case 's': piece += PadNumber(calendar().second, 2); break;
            case 'U': caseSwitch = Switch::Upper; break;
            case 'L': caseSwitch = Switch::Lower; break;
            case 'n': caseSwitch = Switch::None; break;
            default:
                if (c >= '0' && c <= '9') {
                    // Each digit carries the sign, so a negative number is built downwards: "-12"
                    // goes from -1 to -12.
                    const std::int64_t digit = (c - '0') * sign;
                    if (!separator) {
                        firstNumber = wrap32(static_cast<std::int64_t>(firstNumber) * 10 + digit);
                        firstHasDigits = true;
                    } else {
                        secondNumber = wrap32(static_cast<std::int64_t>(secondNumber) * 10 + digit);
                    }
                }
                break;
            }
        }
        if (!closed) break;
        std::string_view text;
        // With several letters in one token, folder wins over name and name over extension. A bare
        // range such as "[2-4]" cuts from the whole old file name, extension included.
        if (folder) text = folderName;
        else if (name) text = baseName;
        else if (ext) text = extension;
        else if (separator) text = fileName;
        // The counter and date texts already in piece come first, whatever the order of the
        // letters: "[NC]" puts the counter before the name. Without a separator a number has no
        // effect, so "[N3]" is the whole name.
        if (separator) piece += TakeRange(text, firstNumber, secondNumber, countForm);
        else if (folder || name || ext) piece += text;
        emit(std::move(piece));
    }

    // The mask "[N].[E]" gives "readme." for a file without an extension; this makes it "readme".
    if (!result.empty() && result.back() == '.') result.pop_back();
    // Replacing comes before the final case, so the inserted text takes on that case too.
    if (settings.SearchEnabled) result = ReplaceInName(result, settings.SearchText, settings.ReplaceText);
    return ApplyNameCase(result, settings.CaseMode);
}

std::string ExpandRenameMask(std::string_view folderPath, std::string_view fileName, os::FileTime lastWriteTime)
{
    return ExpandRenameMask(RenameSettings, folderPath, fileName, lastWriteTime);
}

}  // namespace vrx
