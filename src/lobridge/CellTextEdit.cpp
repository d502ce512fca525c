/*
 * Rewrites a text in UTF-32, so that match offsets count code points, and gives UTF-8 back only
 * when a match was acted on. The free functions prepare texts for the suite: they escape a
 * literal, build a shortened search pattern and tell whether typed text would turn into a formula.
 */
#include "lobridge/CellTextEdit.h"

#include "documents/DocumentEdit.h"
#include "documents/XmlTokenizer.h"

#include <cctype>

namespace vrx::lobridge {

CellTextEdit::CellTextEdit(std::u32string_view find, std::optional<std::u32string_view> ending, int flags,
                           std::u32string_view replace, int mode)
    : pattern_(documents::TextPattern::cell(find, (flags & 1) != 0, (flags & 4) != 0, ending)),
      replace_(replace),
      mode_(mode)
{
}

std::optional<std::string> CellTextEdit::operator()(const std::string& text, bool formula)
{
    if (formula && mode_ != documents::kModeJustFind) return std::nullopt;
    const std::u32string before = documents::toU32(text);
    const std::vector<documents::TextMatch> matches = pattern_.findAll(before);
    if (matches.empty()) return std::nullopt;
    // Added before the mode is looked at, so a counting run raises the total though it returns no
    // text; the total runs on over all calls of this object.
    count_ += static_cast<int>(matches.size());
    if (mode_ == documents::kModeJustFind) return std::nullopt;
    std::u32string after;
    size_t at = 0;
    for (const documents::TextMatch& m : matches) {
        // Copies the untouched text since the previous match. Matches must be ascending and must
        // not overlap, or the unsigned length would wrap round.
        after.append(before, at, m.start - at);
        const std::u32string_view found(before.data() + m.start, m.end - m.start);
        switch (mode_) {
        case documents::kModeDelete: break;
        case documents::kModeInsertBefore: after += replace_; after += found; break;
        case documents::kModeInsertAfter: after += found; after += replace_; break;
        // With find "[", ending "]" and replacement "new", "[old]" has its gap from 1 to 4 and
        // becomes "[new]"; both outer parts are copied from the text as found.
        case documents::kModeInsertBetween:
            after.append(before, m.start, m.gapStart - m.start);
            after += replace_;
            after.append(before, m.gapEnd, m.end - m.gapEnd);
            break;
        default: after += replace_; break;   // replace, and every pair of a batch table
        }
        at = m.end;
    }
    after.append(before, at);
    return documents::toUtf8(after);
}

std::u32string LiteralCellPattern(std::u32string_view text)
{
    std::u32string out;
    for (const char32_t c : text) {
        if (c == U'?' || c == U'*' || c == U'~') out.push_back(U'~');
        out.push_back(c);
    }
    return out;
}

std::u32string SheetSearchText(std::u32string_view find, std::optional<std::u32string_view> ending)
{
    std::u32string what(find);
    if (ending) {
        what += U'*';
        what += *ending;
    }
    if (what.size() > 255) what.resize(255);
    // A cut that splits a "~" escape from its character would search for something else.
    size_t tildes = 0;
    for (size_t i = what.size(); i > 0 && what[i - 1] == U'~'; --i) ++tildes;
    // An even run of tildes is made of complete escapes, an odd one ends in a lone escape sign:
    // "ab~~" stays, "ab~~~" loses its last character.
    if (tildes % 2 == 1) what.pop_back();
    return what;
}

bool TypedTextBecomesFormula(std::string_view text)
{
    if (text.empty()) return false;
    if (text[0] == '=' || text[0] == '@') return true;
    if (text[0] != '+' && text[0] != '-') return false;
    // A sign followed by digits, one decimal mark and an exponent is a number, not a formula.
    size_t i = 1;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { ++i; digits = true; }
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { ++i; digits = true; }
    }
    if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t start = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        // The exponent is taken only with a digit in it: "-1,5e3" is used up to its end and is a
        // number, while "-5e" stops at the "e" and counts as a formula.
        if (j > start) i = j;
    }
    // A sign without digits or any leftover makes a formula: "+1+2" stops at index 2 of 4.
    return !digits || i != text.size();
}

}  // namespace vrx::lobridge
