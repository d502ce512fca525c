/*
 * Applies a batch block to a text by brute force, giving a result that another implementation can
 * be held against. The constructor turns each usable row into a list of elements, and apply() then
 * works in rounds: it simulates the rows from the positions left, picks one match, writes its
 * output and starts again behind it. simulate() moves a set of states forward byte by byte through
 * advance(), close() and take(). The break positions it reports are pooled over all rows of a
 * round, because they can end a match of another row, so a match is chosen only after all
 * simulations are done.
 */
#pragma once
// A plain reference of the batch matching rules, for differential tests: every (row, start)
// pair is simulated on its own from its start, with a set of pattern positions, and the match
// is chosen by the rules directly (first completion, then earliest start, then earlier row).
// It reads the patterns itself, by the language's table: literal text is taken character by
// character (ignoring case, a character matches its small or its capital form as a whole),
// codes are single bytes, "?" and sets take one whole UTF-8 character where the input holds
// one and a single byte otherwise, and a "[" outside an item is a literal. Slow on purpose; it
// shares nothing with the engine but the case mapping.

#include "batch/BatchBlock.h"
#include "platform/CaseMapping.h"
#include "support/Utf8Reference.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrx::test {

// The rows are built once in the constructor and only read afterwards, so one object can be
// applied to several texts.
class ReferenceBatch {
public:
    explicit ReferenceBatch(const batch::TBatchBlock& block, bool literal = false)
    {
        for (std::size_t i = 0; i < block.size(); ++i) {
            // An empty find text would give a row without elements, and apply() and endsInRun()
            // both look at the last element.
            if (block[i].find.empty()) continue;
            Row row;
            row.order = static_cast<int>(i);
            // In literal mode "#" and "*" are plain text and no repeat count can arise. Otherwise
            // a row that parse() refuses is left out and the other rows still work.
            if (literal) addLiteral(row, block[i].find, block[i].caseSensitive);
            else if (!parse(row, block[i].find, block[i].caseSensitive)) continue;
            row.replace = block[i].replace;
            row.kind = literal ? batch::ReplaceKind::Replace : block[i].kind;
            rows_.push_back(row);
        }
    }

    std::string apply(const std::string& text, int& count) const
    {
        const long n = static_cast<long>(text.size());
        std::string out;
        count = 0;
        // Everything before this position is already written. Replacements go only to the output,
        // so they are not searched again.
        long restart = 0;
        while (restart < n) {
            std::vector<Outcome> outcomes;
            // Collected from every simulation of the round, also from those that never complete.
            std::set<long> breaks;
            for (std::size_t r = 0; r < rows_.size(); ++r)
                for (long s = restart; s < n; ++s) {
                    Outcome o = simulate(rows_[r], text, s);
                    o.row = static_cast<int>(r);
                    o.start = s;
                    breaks.insert(o.breaks.begin(), o.breaks.end());
                    outcomes.push_back(o);
                }
            // Points into outcomes, which no longer grows from here on, so the pointer stays valid
            // until the round ends.
            const Outcome* best = nullptr;
            long bestTime = kNever;
            for (Outcome& o : outcomes) {
                const Row& row = rows_[o.row];
                const bool lastIsStar = row.el.back().kind == El::Star;
                // No byte completes a row that ends in a run, so its end is set here: the last
                // byte of the text or, for a final "*", the first break at or after pendingFrom.
                // With the rows "a#*#" and "b#B#c" on "abc", the second reaches its "B" at byte 1,
                // so the first matches "ab" and not "abc". Rows with a repeat count settle this
                // inside simulate().
                if (row.m < 0 && endsInRun(row) && o.pendingFrom != kNever) {
                    o.time = n - 1;
                    if (lastIsStar) {
                        auto b = breaks.lower_bound(o.pendingFrom);
                        if (b != breaks.end() && *b < o.time) o.time = *b;
                    }
                    o.end = o.time;
                }
                if (o.time == kNever) continue;
                if (!best || o.time < bestTime ||
                    (o.time == bestTime && (o.start < best->start ||
                                            (o.start == best->start && row.order < rows_[best->row].order)))) {
                    best = &o;
                    bestTime = o.time;
                }
            }
            if (!best) break;
            const Row& row = rows_[best->row];
            // end is the last byte of the match itself, hence the + 1 here and in the restart
            // below.
            const std::string found = text.substr(best->start, best->end - best->start + 1);
            out += text.substr(restart, best->start - restart);
            // With find "cat" and replace "x" the three kinds give "x", "catx" and "xcat".
            if (row.kind == batch::ReplaceKind::Replace) out += row.replace;
            else if (row.kind == batch::ReplaceKind::InsertAfter) out += found + row.replace;
            else out += row.replace + found;
            ++count;
            restart = best->end + 1;
        }
        if (restart < n) out += text.substr(restart);
        return out;
    }

private:
    // Larger than any byte position, so an unset time loses every comparison as well as marking
    // "not reached".
    static constexpr long kNever = std::numeric_limits<long>::max();
    struct Range {
        unsigned long from = 0, to = 0;
        bool byValue = false;   // an end is a byte that is not UTF-8: ASCII and lone bytes by value
    };
    // Star and Break are runs that take any number of bytes, also none; the other kinds take one
    // character or one byte. A Break differs from a Star in that reaching it is recorded.
    struct El {
        enum Kind { Literal, Code, Any, Set, Star, Break } kind = Literal;
        std::string small, capital;   // Literal: one character's two forms
        unsigned char code = 0;
        bool negate = false;
        std::vector<Range> ranges;
    };
    struct Row {
        int order = 0;
        std::vector<El> el;
        // Index of the first repeated element, or -1 without a repeat count. The elements before
        // it are matched once, those from it on are repeated.
        int m = -1;
        // The least number of repetitions: "a*2*b" gives m = 1 and N = 2, an "a" followed by two
        // or more "b".
        int N = 0;
        std::string replace;
        batch::ReplaceKind kind{};
    };
    // A thread: before element k, once `rest` more bytes of the character just taken are past.
    using State = std::pair<int, int>;
    // simulate() leaves row and start to apply(). time and end differ for repeated rows, which are
    // decided at the byte after the match.
    struct Outcome {
        int row = 0;
        long start = 0;
        long time = kNever;      // the byte at which the row completes
        long end = kNever;       // the last byte of the match
        long pendingFrom = kNever;
        std::vector<long> breaks;
    };

    // Splits the text into whole characters, since the case of a multi-byte character can be
    // mapped only with all its bytes together. A case-sensitive row gets the same form twice.
    static void addLiteral(Row& row, std::string_view text, bool caseSensitive)
    {
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = utf8CharLength(text, i);
            const std::string ch(text.substr(i, n));
            El e;
            e.small = caseSensitive ? ch : os::toLowerCase(ch);
            e.capital = caseSensitive ? ch : os::toUpperCase(ch);
            row.el.push_back(e);
            i += n;
        }
    }

    // Reads decimal digits, or hexadecimal ones after an "x", and leaves i at the first character
    // that does not belong: "65" and "x41" both give 65.
    static unsigned long number(std::string_view t, std::size_t& i)
    {
        unsigned long v = 0;
        if (t[i] == 'x' || t[i] == 'X') {
            ++i;
            while (i < t.size() && std::isxdigit(static_cast<unsigned char>(t[i])))
                v = v * 16 + static_cast<unsigned long>(std::stoi(std::string(1, t[i++]), nullptr, 16));
        } else {
            while (i < t.size() && t[i] >= '0' && t[i] <= '9') v = v * 10 + static_cast<unsigned long>(t[i++] - '0');
        }
        return v;
    }

    // The pattern by the language's table; false for what the table does not allow.
    static bool parse(Row& row, std::string_view t, bool caseSensitive)
    {
        // Plain bytes are gathered and added together, so that a multi-byte character is not torn
        // apart.
        std::string run;
        auto flush = [&] {
            addLiteral(row, run, caseSensitive);
            run.clear();
        };
        std::size_t i = 0;
        while (i < t.size()) {
            // The doubled form has to be tested first, or "**" would be taken as the start of a
            // repeat count.
            if (t[i] == '*' && i + 1 < t.size() && t[i + 1] == '*') {
                run += '*';
                i += 2;
            } else if (t[i] == '*') {
                flush();
                ++i;
                // Needs the flush above: only then does the size count the literals written before
                // the count.
                row.m = static_cast<int>(row.el.size());
                row.N = static_cast<int>(number(t, i));
                if (i >= t.size() || t[i] != '*') return false;
                ++i;
            } else if (t[i] == '#' && i + 1 < t.size() && t[i + 1] == '#') {
                run += '#';
                i += 2;
            } else if (t[i] == '#') {
                flush();
                ++i;
                for (;;) {
                    if (i >= t.size()) return false;
                    El e;
                    if (t[i] == '*' || t[i] == 'B') {
                        e.kind = t[i] == '*' ? El::Star : El::Break;
                        ++i;
                    } else if (t[i] == '?') {
                        e.kind = El::Any;
                        ++i;
                    } else if (t[i] == '[') {
                        e.kind = El::Set;
                        // The first "]" ends the set, so that character cannot be a member.
                        const std::size_t close = t.find(']', i + 1);
                        if (close == std::string_view::npos) return false;
                        std::string_view body = t.substr(i + 1, close - i - 1);
                        // A "^" negates only when something follows it; alone it is an ordinary
                        // member.
                        if (body.size() > 1 && body[0] == '^') {
                            e.negate = true;
                            body.remove_prefix(1);
                        }
                        std::vector<std::pair<unsigned long, bool>> members;   // value, is a character
                        for (std::size_t k = 0; k < body.size();) {
                            const std::size_t n = utf8CharLength(body, k);
                            char32_t c = static_cast<unsigned char>(body[k]);
                            if (n > 1) os::decodeUtf8(body, k, c);
                            members.emplace_back(c, n > 1 || c < 0x80);
                            k += n;
                        }
                        // "a-z" is three members joined into one range, and "z-a" gives the same
                        // range through min and max. A "-" with no member on one side stands for
                        // itself.
                        for (std::size_t k = 0; k < members.size(); ++k) {
                            auto from = members[k], to = members[k];
                            if (k + 2 < members.size() && members[k + 1].first == '-') {
                                to = members[k + 2];
                                k += 2;
                            }
                            e.ranges.push_back({std::min(from.first, to.first), std::max(from.first, to.first),
                                                !from.second || !to.second});
                        }
                        i = close + 1;
                    } else {
                        e.kind = El::Code;
                        const unsigned long v = number(t, i);
                        // A code stands for one byte, so larger values are refused.
                        if (v > 255) return false;
                        e.code = static_cast<unsigned char>(v);
                    }
                    row.el.push_back(e);
                    if (i >= t.size()) return false;
                    // After an item a "#" closes the group and another character is passed over as
                    // the separator: "#65,66#" gives two codes.
                    if (t[i++] == '#') break;
                }
            } else {
                run += t[i++];
            }
        }
        flush();
        return !row.el.empty();
    }

    static bool endsInRun(const Row& row) { return isRun(row, static_cast<int>(row.el.size()) - 1); }
    static bool isRun(const Row& row, int k) { return row.el[k].kind == El::Star || row.el[k].kind == El::Break; }

    static bool inSet(const El& e, std::string_view text, long t, std::size_t n)
    {
        const auto byte = static_cast<unsigned char>(text[t]);
        char32_t c = byte;
        if (n > 1) os::decodeUtf8(text, static_cast<std::size_t>(t), c);
        bool in = false;
        for (const Range& r : e.ranges) {
            // The lone byte 0xE9 has the same number as the character U+00E9, so without this test
            // a set holding that character would match it.
            if (n == 1 && byte >= 0x80 && !r.byValue) continue;   // a lone byte is no character
            if (c >= r.from && c <= r.to) in = true;
        }
        // A lone byte skipped by the ranges counts as outside, so a negated set takes it.
        return in != e.negate;
    }

    // How many bytes element k takes at text[t], or 0 when it does not match there.
    static std::size_t take(const El& e, std::string_view text, long t)
    {
        const std::size_t n = utf8CharLength(text, static_cast<std::size_t>(t));
        switch (e.kind) {
        case El::Literal: {
            // substr stops at the end of the text, so a character cut off there is compared
            // without reading past it.
            const std::string_view here = text.substr(static_cast<std::size_t>(t), e.small.size());
            return (here == e.small || here == e.capital) ? e.small.size() : 0;
        }
        case El::Code: return static_cast<unsigned char>(text[t]) == e.code ? 1 : 0;
        case El::Any: return n;
        case El::Set: return inSet(e, text, t, n) ? n : 0;
        // Runs get here only if called for directly; advance() handles them before it calls
        // take().
        default: return 0;
        }
    }

    // States reachable from the given ones without taking a byte, within [lo, hi].
    static std::set<State> close(const Row& row, std::set<State> at, int hi)
    {
        const int L = static_cast<int>(row.el.size());
        std::vector<State> work(at.begin(), at.end());
        while (!work.empty()) {
            const auto [k, rest] = work.back();
            work.pop_back();
            // A run may take nothing, so the element after it is reachable at once. A run at the
            // end of the row is not passed, or the row would complete immediately instead of
            // staying open. The limit hi keeps the part before a repeat count from leaking into
            // the repeated part.
            if (rest == 0 && k < hi && isRun(row, k) && !(endsInRun(row) && k == L - 1))
                if (at.insert({k + 1, 0}).second) work.push_back({k + 1, 0});
        }
        return at;
    }

    // A state with bytes still to pass does not count as having arrived.
    static bool has(const std::set<State>& at, int k) { return at.count({k, 0}) != 0; }

    // One byte: states after it, and whether a "B" was reached by taking the byte.
    static std::set<State> advance(const Row& row, const std::set<State>& at, int hi, std::string_view text, long t,
                                   bool& reachedB)
    {
        // Kept apart because only a byte that is taken can report a "B"; a run that merely goes on
        // must not report it again.
        std::set<State> taken, stayed;
        for (const auto& [k, rest] : at) {
            // A three-byte character taken at t leaves 2 here, which reaches 0 at t + 2, so the
            // element ends on the character's last byte.
            if (rest > 0) {
                taken.insert({k, rest - 1});
            } else if (k < hi && isRun(row, k)) {
                stayed.insert({k, 0});
            } else if (k < hi) {
                if (const std::size_t n = take(row.el[k], text, t); n > 0) taken.insert({k + 1, static_cast<int>(n) - 1});
            }
        }
        taken = close(row, taken, hi);
        // Looked up after close(), so a "B" directly behind another run is found too. The test k <
        // hi also keeps the index inside el, as k can equal its size.
        for (const auto& [k, rest] : taken)
            if (rest == 0 && k < hi && row.el[k].kind == El::Break) reachedB = true;
        stayed = close(row, stayed, hi);
        taken.insert(stayed.begin(), stayed.end());
        return taken;
    }

    Outcome simulate(const Row& row, const std::string& text, long s) const
    {
        Outcome o;
        const long n = static_cast<long>(text.size());
        const int L = static_cast<int>(row.el.size());
        // Without a repeat count the first byte that reaches the end of the row decides, so the
        // shortest match from this start wins.
        if (row.m < 0) {
            std::set<State> at = close(row, {{0, 0}}, L);
            for (long t = s; t < n; ++t) {
                bool b = false;
                at = advance(row, at, L, text, t, b);
                if (b) o.breaks.push_back(t);
                if (has(at, L)) {
                    o.time = o.end = t;
                    return o;
                }
                // The first byte after which only the final run is left; apply() looks for a break
                // from here on.
                if (endsInRun(row) && has(at, L - 1) && o.pendingFrom == kNever) o.pendingFrom = t;
                if (at.empty()) return o;
            }
            return o;
        }
        const int m = row.m;
        bool repeating = false;
        int count = 0;
        // Before any repetition the match ends where the first part ends, or just before the start
        // when there is no first part.
        long lastEnd = s - 1;
        std::set<State> at = close(row, {{0, 0}}, m);
        // With nothing to take before the count, repeating begins ahead of the first byte.
        if (has(at, m)) {
            repeating = true;
            at = close(row, {{m, 0}}, L);
        }
        for (long t = s; t < n; ++t) {
            bool b = false;
            if (!repeating) {
                at = advance(row, at, m, text, t, b);
                if (b) o.breaks.push_back(t);
                if (has(at, m)) {
                    repeating = true;
                    count = 0;
                    lastEnd = t;
                    // Starts the next repetition from m alone and drops the other states, so the
                    // first way to finish a part is the one that counts.
                    at = close(row, {{m, 0}}, L);
                } else if (at.empty()) {
                    return o;
                }
            } else {
                at = advance(row, at, L, text, t, b);
                if (b) o.breaks.push_back(t);
                if (has(at, L)) {
                    ++count;
                    lastEnd = t;
                    at = close(row, {{m, 0}}, L);
                } else if (at.empty()) {
                    // Repetitions go on as long as they can, and only the byte that fits none of
                    // them settles the match. "a*2*b" on "abbbc" counts 3, fails at byte 4 and
                    // gives time 4 with end 3. With too few repetitions this start has no match.
                    if (count >= row.N) {
                        o.time = t;
                        o.end = lastEnd;
                    }
                    return o;
                }
            }
            // At the last byte no failing byte can follow, so the match is settled here. An open
            // final run counts as one more repetition up to this byte: "a*1*b#*#" on "abcd" has
            // completed none, gets 1 this way and matches the whole text.
            if (t == n - 1 && repeating) {
                int c2 = count;
                long e = lastEnd;
                if (endsInRun(row) && has(at, L - 1)) {
                    ++c2;
                    e = t;
                }
                if (c2 >= row.N) {
                    o.time = t;
                    o.end = e;
                }
            }
        }
        return o;
    }

    std::vector<Row> rows_;
};

}  // namespace vrx::test
