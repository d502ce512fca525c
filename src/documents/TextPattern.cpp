/*
 * Compiles a find text into a list of PatternNode items and searches a text with them by
 * backtracking. TextPattern::word() and cell() build the nodes, findAll() walks the start
 * positions, and matchFrom() sets up a Matcher for each attempt. The Matcher passes "what comes
 * next" along as a continuation, so a choice made early can be revised when something later fails.
 * exhausted_ is shared by the attempts of one pattern and stops the search once it is set, so it
 * has to be checked after findAll(). wordReplacement() then uses the offsets of a finished match
 * to build the new text.
 */
#include "documents/TextPattern.h"

#include "platform/CaseMapping.h"

#include <functional>

namespace vrx::documents {

namespace {

using Node = PatternNode;
using Kind = PatternNode::Kind;

// Both case forms are worked out once here, so single() and the quick test in findAll() need no
// case mapping while they search.
Node charNode(char32_t c)
{
    Node n;
    n.kind = Kind::Char;
    n.c = c;
    n.lower = os::lowerOf(c);
    n.upper = os::upperOf(c);
    return n;
}

Node kindNode(Kind kind)
{
    Node n;
    n.kind = kind;
    return n;
}

bool isWhite(char32_t c) { return c == ' ' || c == '\t' || c == 160 || c == 0x2002 || c == 0x2003 || c == 0x2005; }

// The caret codes of Word's find: a node, or nullopt for a code we do not know (taken literally).
std::optional<Node> caretNode(std::u32string_view find, size_t& i)
{
    // On nullopt the index still stands on the caret, which lets the caller take it literally; on
    // success it stands just after the code.
    if (i + 1 >= find.size()) return std::nullopt;
    const char32_t code = find[i + 1];
    Node n;
    switch (code) {
    case '?': n = kindNode(Kind::Any); break;
    case '#': n = kindNode(Kind::Set); n.ranges = {{'0', '9'}}; break;
    case '$':
        n = kindNode(Kind::Set);
        n.ranges = {{'a', 'z'}, {'A', 'Z'}, {0xC0, 0x24F}, {0x370, 0x52F}};
        break;
    // One ^w takes a whole run of blanks, at least one and with no upper limit. In a wildcard
    // pattern these limits also make parseWildcards() refuse a { or @ after it.
    case 'w': n = kindNode(Kind::White); n.min = 1; n.max = -1; break;
    case 't': n = charNode('\t'); break;
    case 'p': n = charNode('\r'); break;
    case 'l': n = charNode(11); break;
    case 'n': n = charNode(14); break;
    case 'm': n = charNode(12); break;
    case 's': n = charNode(160); break;
    case '~': n = charNode(30); break;
    case '-': n = charNode(31); break;
    case '+': n = charNode(0x2014); break;
    case '=': n = charNode(0x2013); break;
    case '^': n = charNode('^'); break;
    default:
        if (code >= '0' && code <= '9') {
            // ^nnn: a character by its decimal code.
            size_t j = i + 1;
            // At most three digits are read, so ^0651 gives character 65 (A) followed by a literal
            // 1.
            unsigned value = 0;
            while (j < find.size() && j < i + 4 && find[j] >= '0' && find[j] <= '9') value = value * 10 + (find[j++] - '0');
            i = j;
            return charNode(value);
        }
        return std::nullopt;
    }
    i += 2;
    return n;
}

// Reads nodes into out until the text ends or, in a nested call, until the ) of the group, which
// is left for the caller to check and skip. False means the whole pattern is invalid. The groups
// counter is shared through the recursion, so numbers follow the opening parentheses: in ((a)b)(c)
// group 1 is ab, 2 is a and 3 is c.
bool parseWildcards(std::u32string_view find, size_t& i, std::vector<Node>& out, int& groups, bool nested)
{
    while (i < find.size()) {
        const char32_t c = find[i];
        if (c == ')') {
            if (!nested) return false;
            return true;
        }
        if (c == '(') {
            // The number indexes TextMatch::groups, which ends at slot 9, so a tenth group has to
            // be refused.
            if (groups >= 9) return false;
            Node group = kindNode(Kind::Group);
            group.group = ++groups;
            ++i;
            if (!parseWildcards(find, i, group.children, groups, true)) return false;
            if (i >= find.size() || find[i] != ')') return false;
            ++i;
            out.push_back(std::move(group));
        } else if (c == '{' || c == '@') {
            // A repetition changes the node just read, so it needs one. A star, a word edge or a
            // node that already repeats cannot take it: a{2}@ is refused.
            if (out.empty()) return false;
            Node& last = out.back();
            if (last.kind == Kind::Star || last.kind == Kind::WordStart || last.kind == Kind::WordEnd ||
                last.min != 1 || last.max != 1)
                return false;
            if (c == '@') {
                last.max = -1;
                ++i;
                continue;
            }
            size_t j = i + 1;
            // Reading stops once the value reaches 1000, which keeps the int from overflowing. For
            // {12345} it stops at 1234, the next character is 5 and not }, and the pattern is
            // refused.
            auto number = [&](int& value) {
                const size_t start = j;
                value = 0;
                while (j < find.size() && find[j] >= '0' && find[j] <= '9' && value < 1000) value = value * 10 + static_cast<int>(find[j++] - '0');
                return j > start;
            };
            int low = 0, high = 0;
            if (!number(low)) return false;
            // {3} is exactly three, {2,5} is two to five, and {2,} has no upper limit, stored as
            // -1. {,5} is refused because the lower number must be there.
            high = low;
            if (j < find.size() && find[j] == ',') {
                ++j;
                if (!number(high)) high = -1;
            }
            // {5,2} and {0} are refused too, while {0,2} is valid and makes the node optional.
            if (j >= find.size() || find[j] != '}' || (high >= 0 && high < low) || (low == 0 && high == 0)) return false;
            last.min = low;
            last.max = high;
            i = j + 1;
        } else if (c == '[') {
            Node set = kindNode(Kind::Set);
            size_t j = i + 1;
            if (j < find.size() && find[j] == '!') set.negate = true, ++j;
            const size_t first = j;
            // A ] right after [ or [! is an ordinary member, so []a] accepts ] and a.
            while (j < find.size() && (find[j] != ']' || j == first)) {
                char32_t low = find[j];
                if (low == '\\' && j + 1 < find.size()) low = find[++j];
                char32_t high = low;
                // A dash makes a range only when a character other than the closing bracket
                // follows it: [a-f] is one range, [a-] holds the two members a and dash.
                if (j + 2 < find.size() && find[j + 1] == '-' && find[j + 2] != ']') {
                    high = find[j + 2];
                    j += 2;
                    if (high < low) return false;
                }
                set.ranges.emplace_back(low, high);
                ++j;
            }
            if (j >= find.size() || set.ranges.empty()) return false;
            i = j + 1;
            out.push_back(std::move(set));
        } else if (c == '?') {
            out.push_back(kindNode(Kind::Any));
            ++i;
        } else if (c == '*') {
            out.push_back(kindNode(Kind::Star));
            ++i;
        } else if (c == '<') {
            out.push_back(kindNode(Kind::WordStart));
            ++i;
        } else if (c == '>') {
            out.push_back(kindNode(Kind::WordEnd));
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= find.size()) return false;
            out.push_back(charNode(find[i + 1]));
            i += 2;
        } else if (c == '^') {
            if (auto node = caretNode(find, i)) out.push_back(std::move(*node));
            else out.push_back(charNode(c)), ++i;
        } else if (c == '}' || c == ']') {
            return false;
        } else {
            out.push_back(charNode(c));
            ++i;
        }
    }
    // Only the top-level call may reach the end of the text; a nested one has missed its closing
    // parenthesis.
    return !nested;
}

// Steps one match attempt may take before the pattern is given up as too complex.
constexpr long kStepBudget = 2'000'000;

// The state of one attempt at one start position. Groups and gap bounds go into match while the
// attempt is still trying, so they mean something only after it has returned true. steps starts at
// zero for each attempt, but exhausted refers to the flag of the pattern and outlives it.
struct Matcher {
    std::u32string_view text;
    bool caseSensitive;
    TextMatch& match;
    mutable long steps = 0;
    bool& exhausted;

    bool single(const Node& n, size_t pos) const
    {
        if (pos >= text.size()) return false;
        const char32_t c = text[pos];
        switch (n.kind) {
        case Kind::Char:
            return c == n.c || (!caseSensitive && (c == n.lower || c == n.upper));
        case Kind::Any: return true;
        case Kind::White: return isWhite(c);
        // Sets compare the character as it stands, whatever caseSensitive says.
        case Kind::Set: {
            bool in = false;
            for (const auto& [low, high] : n.ranges)
                if (c >= low && c <= high) in = true;
            return in != n.negate;
        }
        default: return false;
        }
    }

    // pos is a place between characters: a word starts where a word character follows and a
    // delimiter or the start of the text comes before. atWordEnd() is the mirror image, and
    // neither consumes text.
    bool atWordStart(size_t pos) const
    {
        return pos < text.size() && !isWordDelimiter(text[pos]) && (pos == 0 || isWordDelimiter(text[pos - 1]));
    }
    bool atWordEnd(size_t pos) const
    {
        return pos > 0 && !isWordDelimiter(text[pos - 1]) && (pos == text.size() || isWordDelimiter(text[pos]));
    }

    // Matches seq[index..] at pos, then the continuation.
    bool sequence(const std::vector<Node>& seq, size_t index, size_t pos, const std::function<bool(size_t)>& k) const
    {
        // Each call is one step. Once the budget is spent, this and later calls fail at once and
        // the recursion unwinds, so false can also mean "given up"; only the flag tells the two
        // apart.
        if (exhausted || ++steps > kStepBudget) {
            exhausted = true;
            return false;
        }
        // With all nodes placed the continuation decides: the rest of an outer sequence, the next
        // pass of a group, or the final checks in matchFrom(). If it refuses, the loops of the
        // callers try another length.
        if (index == seq.size()) return k(pos);
        const Node& n = seq[index];
        auto rest = [&](size_t at) { return sequence(seq, index + 1, at, k); };
        switch (n.kind) {
        case Kind::WordStart: return atWordStart(pos) && rest(pos);
        case Kind::WordEnd: return atWordEnd(pos) && rest(pos);
        case Kind::Star:
            // The shortest run that lets the rest match.
            for (size_t at = pos; at <= text.size(); ++at)
                if (rest(at)) return true;
            return false;
        case Kind::Gap:
            for (size_t at = pos; at <= text.size(); ++at) {
                // Written anew on each try, so on success the bounds describe the shortest gap
                // from pos that lets the ending match.
                match.gapStart = pos;
                match.gapEnd = at;
                if (rest(at)) return true;
            }
            return false;
        case Kind::Group: return repeatGroup(n, 0, pos, rest);
        default: break;
        }
        // Greedy repetition of a one-character node.
        size_t count = 0;
        // An unlimited node may take all that is left of the text; the min keeps the unsigned
        // subtraction from wrapping.
        const size_t limit = n.max < 0 ? text.size() - std::min(pos, text.size()) : static_cast<size_t>(n.max);
        while (count < limit && single(n, pos + count)) ++count;
        // Starts with the longest run and gives back one character at a time, down to n.min. With
        // a@ab on aaab the first node takes three a's and the rest fails on b; with two, the rest
        // finds ab. When count is below n.min the loop body does not run.
        for (size_t c = count + 1; c-- > static_cast<size_t>(n.min);)
            if (rest(pos + c)) return true;
        return false;
    }

    // Prefers one more pass over stopping, and calls k after the last pass. Each pass overwrites
    // the slot of the group, so ([ab])@ on ab leaves b in group 1.
    bool repeatGroup(const Node& n, int done, size_t pos, const std::function<bool(size_t)>& k) const
    {
        const auto saved = match.groups[static_cast<size_t>(n.group)];
        if (n.max < 0 || done < n.max) {
            const bool more = sequence(n.children, 0, pos, [&](size_t end) {
                if (end == pos) return false;   // an empty pass would repeat for ever
                match.groups[static_cast<size_t>(n.group)] = {pos, end};
                return repeatGroup(n, done + 1, end, k);
            });
            if (more) return true;
            // The failed pass may have overwritten the slot, so the value of the pass before is
            // put back.
            match.groups[static_cast<size_t>(n.group)] = saved;
        }
        if (done >= n.min) return k(pos);
        // (*)b on b needs this: above, the empty pass is refused and no b follows a longer one.
        // The empty text is therefore accepted only after the longer passes have failed.
        if (done == 0 && n.min == 1 && n.max == 1) {
            // A group that matches the empty text.
            return sequence(n.children, 0, pos, [&](size_t end) {
                match.groups[static_cast<size_t>(n.group)] = {pos, end};
                return k(end);
            });
        }
        return false;
    }
};

}  // namespace

bool isWordDelimiter(char32_t c)
{
    // The gaps between these ranges leave letters, digits and the underscore as word characters,
    // so foo_bar is one word.
    if (c < 128) {
        if (c < 32) return true;
        if (c == 32) return true;
        return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 94) || c == 96 || (c >= 123 && c <= 126);
    }
    // The three exceptions are the ordinal signs and the micro sign, letters in the middle of a
    // block of symbols.
    return c == 160 || (c >= 0x2000 && c <= 0x206F) || c == 0x3000 || (c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA);
}

std::optional<TextPattern> TextPattern::word(std::u32string_view find, bool caseSensitive, bool wholeWord,
                                             bool wildcards)
{
    TextPattern p;
    if (wildcards) {
        // Word's wildcard search always matches case and ignores whole word.
        size_t i = 0;
        int groups = 0;
        if (!parseWildcards(find, i, p.nodes_, groups, false) || i != find.size()) return std::nullopt;
        p.caseSensitive_ = true;
        return p;
    }
    for (size_t i = 0; i < find.size();) {
        // An unknown code falls through to the literal case below, so ^q finds the two characters
        // ^ and q.
        if (find[i] == '^')
            if (auto node = caretNode(find, i)) {
                p.nodes_.push_back(std::move(*node));
                continue;
            }
        p.nodes_.push_back(charNode(find[i++]));
    }
    p.caseSensitive_ = caseSensitive;
    p.wholeWord_ = wholeWord;
    return p;
}

TextPattern TextPattern::cell(std::u32string_view find, bool caseSensitive, bool wholeWord,
                              std::optional<std::u32string_view> ending)
{
    TextPattern p;
    // A tilde makes the next character literal, whatever it is: ~* finds a star and ~~ a tilde. As
    // the last character it stands for itself.
    auto add = [&](std::u32string_view text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const char32_t c = text[i];
            if (c == '~' && i + 1 < text.size()) p.nodes_.push_back(charNode(text[++i]));
            else if (c == '?') p.nodes_.push_back(kindNode(Kind::Any));
            else if (c == '*') p.nodes_.push_back(kindNode(Kind::Star));
            else p.nodes_.push_back(charNode(c));
        }
    };
    add(find);
    // With no ending text, insert between puts the text right after the first part.
    if (ending && !ending->empty()) {
        p.nodes_.push_back(kindNode(Kind::Gap));
        add(*ending);
    } else if (ending) {
        p.nodes_.push_back(kindNode(Kind::Gap));
        // max 0 is only a mark here: sequence() does not look at the max of a Gap, so matchFrom()
        // has to take this node off before matching.
        p.nodes_.back().max = 0;
    }
    p.caseSensitive_ = caseSensitive;
    p.wholeWord_ = wholeWord;
    // A "*" at the very end has nothing after it to stop it: it takes the rest of the text.
    p.trailingStarTakesRest_ = !p.nodes_.empty() && p.nodes_.back().kind == Kind::Star;
    return p;
}

bool TextPattern::matchFrom(std::u32string_view text, size_t pos, TextMatch& match) const
{
    Matcher m{text, caseSensitive_, match, 0, exhausted_};
    // Groups that take no part stay at 0,0, which wordReplacement() turns into empty text.
    match.groups = {};
    // A gap with max 0 is an empty ending: the gap is empty right after the first part.
    std::function<bool(size_t)> done = [&](size_t end) {
        // Refusing an end here does not finish the attempt: the matcher goes back and offers
        // another length. Only the end of a whole word is tested here, its start in findAll().
        if (end == pos) return false;
        if (wholeWord_ && end < text.size() && !isWordDelimiter(text[end])) return false;
        match.start = pos;
        match.end = end;
        return true;
    };
    // sequence() would give the last star the shortest run, which is nothing. So the star is cut
    // off and the end is moved to the end of the text: ab* on xabcd matches from 1 to 5.
    if (trailingStarTakesRest_) {
        std::vector<Node> head(nodes_.begin(), nodes_.end() - 1);
        return m.sequence(head, 0, pos, [&](size_t) { return done(text.size()); });
    }
    if (!nodes_.empty() && nodes_.back().kind == Kind::Gap && nodes_.back().max == 0) {
        std::vector<Node> head(nodes_.begin(), nodes_.end() - 1);
        return m.sequence(head, 0, pos, [&](size_t end) {
            match.gapStart = match.gapEnd = end;
            return done(end);
        });
    }
    return m.sequence(nodes_, 0, pos, done);
}

std::vector<TextMatch> TextPattern::findAll(std::u32string_view text) const
{
    std::vector<TextMatch> out;
    if (nodes_.empty()) return out;
    const Node& first = nodes_.front();
    // A first node that may match zero times, as in a{0,2}b, says nothing about the first
    // character, so only min 1 or more allows skipping. The comparison below has to agree with the
    // Char case of single().
    const bool quickFirst = first.kind == Kind::Char && first.min >= 1;
    for (size_t pos = 0; pos < text.size();) {
        if (quickFirst) {
            const char32_t c = text[pos];
            if (!(c == first.c || (!caseSensitive_ && (c == first.lower || c == first.upper)))) {
                ++pos;
                continue;
            }
        }
        if (wholeWord_ && pos > 0 && !isWordDelimiter(text[pos - 1])) {
            ++pos;
            continue;
        }
        TextMatch match;
        // The flag is not cleared again, so a later call with the same pattern also ends here.
        // Matches found before that are still returned.
        if (exhausted_) break;
        if (matchFrom(text, pos, match)) {
            out.push_back(match);
            // matchFrom() refuses empty matches, so the end lies beyond pos and the loop moves on.
            pos = match.end;
        } else {
            ++pos;
        }
    }
    return out;
}

std::u32string expandCaretCodes(std::u32string_view text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if ((c != '^' && c != '\\') || i + 1 >= text.size()) {
            out.push_back(c);
            continue;
        }
        // The pair is consumed as a unit: in ^^p the second caret belongs to the first, so p stays
        // a plain letter and no CR is made.
        const char32_t next = text[++i];
        char32_t single = 0;
        if (c == '^') {
            switch (next) {
            case 'p': single = 13; break;
            case 't': single = 9; break;
            case 'l': single = 11; break;
            case 'n': single = 14; break;
            case 's': single = 160; break;
            case '~': single = 30; break;
            case '=': single = 0x2013; break;   // the en dash (150 in Windows-1252)
            case '+': single = 0x2014; break;   // the em dash (151)
            default: break;
            }
        }
        if (single) {
            out.push_back(single);
        } else {
            out.push_back(c);
            out.push_back(next);
        }
    }
    return out;
}

std::u32string wordReplacement(std::u32string_view replace, std::u32string_view text, const TextMatch& match,
                               bool wildcards)
{
    const std::u32string_view found = text.substr(match.start, match.end - match.start);
    std::u32string withGroups;
    for (size_t i = 0; i < replace.size(); ++i) {
        if (wildcards && replace[i] == '\\' && i + 1 < replace.size() && replace[i + 1] >= '1' && replace[i + 1] <= '9') {
            // The offsets count in text, so it must be the same text that findAll() searched.
            const auto [from, to] = match.groups[replace[i + 1] - '0'];
            withGroups.append(text.substr(from, to - from));
            ++i;
        } else if (replace[i] == '^' && i + 1 < replace.size() && replace[i + 1] == '&') {
            withGroups.append(found);
            ++i;
        } else {
            withGroups.push_back(replace[i]);
        }
    }
    return expandCaretCodes(withGroups);
}

}  // namespace vrx::documents
