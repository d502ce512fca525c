#pragma once
// A plain reference of the batch matching rules, for differential tests: every (row, start)
// pair is simulated on its own from its start, with a set of pattern positions, and the match
// is chosen by the rules directly (first completion, then earliest start, then earlier row).
// Slow on purpose; it shares nothing with the engine but the pattern parser.

#include "batch/BatchBlock.h"
#include "batch/FindPattern.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace vrx::test {

class ReferenceBatch {
public:
    explicit ReferenceBatch(const batch::TBatchBlock& block, bool literal = false)
    {
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (block[i].find.empty()) continue;
            auto parsed = literal ? batch::literalPattern(block[i].find, block[i].caseSensitive)
                                  : batch::parseFindPattern(block[i].find, block[i].caseSensitive);
            if (!parsed.valid()) continue;
            Row row;
            row.order = static_cast<int>(i);
            row.el = parsed.elements;
            row.m = parsed.repeatAt;
            row.N = parsed.repeatMin;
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
        long restart = 0;
        while (restart < n) {
            std::vector<Outcome> outcomes;
            std::set<long> breaks;
            for (std::size_t r = 0; r < rows_.size(); ++r)
                for (long s = restart; s < n; ++s) {
                    Outcome o = simulate(rows_[r], text, s);
                    o.row = static_cast<int>(r);
                    o.start = s;
                    breaks.insert(o.breaks.begin(), o.breaks.end());
                    outcomes.push_back(o);
                }
            const Outcome* best = nullptr;
            long bestTime = kNever;
            for (Outcome& o : outcomes) {
                const Row& row = rows_[o.row];
                const bool lastIsStar = row.el.back().kind == batch::PatternElement::Kind::Star;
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
            const std::string found = text.substr(best->start, best->end - best->start + 1);
            out += text.substr(restart, best->start - restart);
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
    static constexpr long kNever = std::numeric_limits<long>::max();
    struct Row {
        int order = 0;
        std::vector<batch::PatternElement> el;
        int m = -1;
        int N = 0;
        std::string replace;
        batch::ReplaceKind kind{};
    };
    struct Outcome {
        int row = 0;
        long start = 0;
        long time = kNever;      // the byte at which the row completes
        long end = kNever;       // the last byte of the match
        long pendingFrom = kNever;
        std::vector<long> breaks;
    };

    static bool endsInRun(const Row& row) { return row.el.back().kind != batch::PatternElement::Kind::Bytes; }
    static bool isRun(const Row& row, int k) { return row.el[k].kind != batch::PatternElement::Kind::Bytes; }

    // Positions reachable from the given ones without taking a byte, within [lo, hi].
    static std::set<int> close(const Row& row, std::set<int> at, int hi)
    {
        const int L = static_cast<int>(row.el.size());
        std::vector<int> work(at.begin(), at.end());
        while (!work.empty()) {
            const int k = work.back();
            work.pop_back();
            if (k < hi && isRun(row, k) && !(endsInRun(row) && k == L - 1))
                if (at.insert(k + 1).second) work.push_back(k + 1);
        }
        return at;
    }

    // One byte: positions after it, and whether a "B" was reached by taking the byte.
    static std::set<int> advance(const Row& row, const std::set<int>& at, int hi, unsigned char c, bool& reachedB)
    {
        std::set<int> taken, stayed;
        for (int k : at) {
            if (k >= hi) continue;
            if (!isRun(row, k)) {
                if (row.el[k].bytes[c]) taken.insert(k + 1);
            } else {
                stayed.insert(k);
            }
        }
        taken = close(row, taken, hi);
        for (int k : taken)
            if (k < hi && row.el[k].kind == batch::PatternElement::Kind::Break) reachedB = true;
        stayed = close(row, stayed, hi);
        taken.insert(stayed.begin(), stayed.end());
        return taken;
    }

    Outcome simulate(const Row& row, const std::string& text, long s) const
    {
        Outcome o;
        const long n = static_cast<long>(text.size());
        const int L = static_cast<int>(row.el.size());
        if (row.m < 0) {
            std::set<int> at = close(row, {0}, L);
            for (long t = s; t < n; ++t) {
                bool b = false;
                at = advance(row, at, L, static_cast<unsigned char>(text[t]), b);
                if (b) o.breaks.push_back(t);
                if (at.count(L)) {
                    o.time = o.end = t;
                    return o;
                }
                if (endsInRun(row) && at.count(L - 1) && o.pendingFrom == kNever) o.pendingFrom = t;
                if (at.empty()) return o;
            }
            return o;
        }
        const int m = row.m;
        bool repeating = false;
        int count = 0;
        long lastEnd = s - 1;
        std::set<int> at = close(row, {0}, m);
        if (at.count(m)) {
            repeating = true;
            at = close(row, {m}, L);
        }
        for (long t = s; t < n; ++t) {
            bool b = false;
            const unsigned char c = static_cast<unsigned char>(text[t]);
            if (!repeating) {
                at = advance(row, at, m, c, b);
                if (b) o.breaks.push_back(t);
                if (at.count(m)) {
                    repeating = true;
                    count = 0;
                    lastEnd = t;
                    at = close(row, {m}, L);
                } else if (at.empty()) {
                    return o;
                }
            } else {
                at = advance(row, at, L, c, b);
                if (b) o.breaks.push_back(t);
                if (at.count(L)) {
                    ++count;
                    lastEnd = t;
                    at = close(row, {m}, L);
                } else if (at.empty()) {
                    if (count >= row.N) {
                        o.time = t;
                        o.end = lastEnd;
                    }
                    return o;
                }
            }
            if (t == n - 1 && repeating) {
                int c2 = count;
                long e = lastEnd;
                if (endsInRun(row) && at.count(L - 1)) {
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
