#include "core/UnifiedDiff.h"

#include <algorithm>
#include <cstring>

namespace vrx {

namespace {

constexpr std::size_t kBlock = 4096;
constexpr std::size_t kFirstWindow = 64;
// Beyond this many lines on each side without a line in common, the rest of both texts is one
// change (still exact, only longer than it might be).
// The windows grow by four from the first to the last size.
constexpr std::size_t kLastWindow = 4096;

std::size_t commonPrefix(const char* a, const char* b, std::size_t n)
{
    std::size_t k = 0;
    while (k + kBlock <= n && std::memcmp(a + k, b + k, kBlock) == 0) k += kBlock;
    while (k < n && a[k] == b[k]) ++k;
    return k;
}

std::int64_t countLines(std::string_view text, std::size_t from, std::size_t to)
{
    std::int64_t n = 0;
    const char* p = text.data() + from;
    const char* end = text.data() + to;
    while (p < end) {
        const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (hit == nullptr) break;
        ++n;
        p = static_cast<const char*>(hit) + 1;
    }
    return n;
}

std::size_t lineEnd(std::string_view text, std::size_t start)
{
    const std::size_t nl = text.find('\n', start);
    return nl == std::string_view::npos ? text.size() : nl + 1;
}

// Up to `count` line starts from `from`, then the end of the last one; eof when the text ends there.
struct Window {
    std::vector<std::size_t> starts;   // starts[k] = start of line k; starts.back() = end of the last line
    bool eof = false;
    std::size_t lines() const { return starts.size() - 1; }
};

Window window(std::string_view text, std::size_t from, std::size_t count)
{
    Window w;
    w.starts.push_back(from);
    std::size_t at = from;
    while (w.lines() < count && at < text.size()) {
        at = lineEnd(text, at);
        w.starts.push_back(at);
    }
    w.eof = at >= text.size();
    return w;
}

std::string_view lineOf(std::string_view text, const Window& w, std::size_t k)
{
    return text.substr(w.starts[k], w.starts[k + 1] - w.starts[k]);
}

// The nearest pair (x, y), by x + y, where both texts meet again: an equal line, or both ends.
bool findAnchor(std::string_view a, const Window& wa, std::string_view b, const Window& wb, std::size_t& x,
                std::size_t& y)
{
    const std::size_t na = wa.lines(), nb = wb.lines();
    for (std::size_t d = 1; d <= na + nb; ++d) {
        for (std::size_t i = d > nb ? d - nb : 0; i <= std::min(d, na); ++i) {
            const std::size_t j = d - i;
            const bool endA = i == na, endB = j == nb;
            if (endA || endB) {
                if (endA && endB && wa.eof && wb.eof) {
                    x = i;
                    y = j;
                    return true;
                }
                continue;
            }
            if (lineOf(a, wa, i) == lineOf(b, wb, j)) {
                x = i;
                y = j;
                return true;
            }
        }
    }
    return false;
}

void appendRange(std::string& out, std::int64_t start, std::int64_t length)
{
    // 1-based; an empty range names the line before it.
    out += std::to_string(length == 0 ? start : start + 1);
    if (length != 1) out += "," + std::to_string(length);
}

void appendLine(std::string& out, char mark, std::string_view line)
{
    out += mark;
    out.append(line);
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

void appendLines(std::string& out, char mark, std::string_view text, std::size_t from, std::size_t to)
{
    while (from < to) {
        const std::size_t end = lineEnd(text, from);
        appendLine(out, mark, text.substr(from, end - from));
        from = end;
    }
}

// Start of the line `count` lines before the one starting at `start` (or the text's start).
std::size_t linesBack(std::string_view text, std::size_t start, int count, int& taken)
{
    taken = 0;
    while (taken < count && start > 0) {
        const std::size_t before = start - 1;   // the '\n' ending the previous line
        const std::size_t nl = before == 0 ? std::string_view::npos : text.rfind('\n', before - 1);
        start = nl == std::string_view::npos ? 0 : nl + 1;
        ++taken;
    }
    return start;
}

std::size_t linesForward(std::string_view text, std::size_t start, int count, int& taken)
{
    taken = 0;
    while (taken < count && start < text.size()) {
        start = lineEnd(text, start);
        ++taken;
    }
    return start;
}

}  // namespace

std::vector<TDiffChange> DiffLines(std::string_view a, std::string_view b)
{
    std::vector<TDiffChange> changes;
    std::size_t i = 0, j = 0;
    std::int64_t la = 0, lb = 0;
    for (;;) {
        const std::size_t n = std::min(a.size() - i, b.size() - j);
        const std::size_t k = commonPrefix(a.data() + i, b.data() + j, n);
        if (k == n && a.size() - i == b.size() - j) break;
        // Back to the start of the line the difference is in; up to there both are equal.
        const std::size_t at = i + k;
        const std::size_t nl = at == i ? std::string_view::npos : a.rfind('\n', at - 1);
        const std::size_t start = nl == std::string_view::npos || nl < i ? i : nl + 1;
        const std::int64_t skipped = countLines(a, i, start);
        la += skipped;
        lb += skipped;
        j += start - i;
        i = start;

        std::size_t x = 0, y = 0;
        Window wa, wb;
        bool found = false;
        for (std::size_t size = kFirstWindow; size <= kLastWindow && !found; size *= 4) {
            wa = window(a, i, size);
            wb = window(b, j, size);
            found = findAnchor(a, wa, b, wb, x, y);
        }
        if (!found) {
            wa = window(a, i, SIZE_MAX);
            wb = window(b, j, SIZE_MAX);
            x = wa.lines();
            y = wb.lines();
        }
        TDiffChange c;
        c.oldLine = la;
        c.oldCount = static_cast<std::int64_t>(x);
        c.newLine = lb;
        c.newCount = static_cast<std::int64_t>(y);
        c.oldBegin = i;
        c.oldEnd = wa.starts[x];
        c.newBegin = j;
        c.newEnd = wb.starts[y];
        changes.push_back(c);
        i = c.oldEnd;
        j = c.newEnd;
        la += c.oldCount;
        lb += c.newCount;
    }
    return changes;
}

std::string UnifiedDiff(std::string_view a, std::string_view b, std::string_view oldLabel, std::string_view newLabel,
                        int context)
{
    const std::vector<TDiffChange> changes = DiffLines(a, b);
    if (changes.empty()) return {};
    std::string out;
    out += "--- ";
    out.append(oldLabel);
    out += "\n+++ ";
    out.append(newLabel);
    out += "\n";
    std::size_t first = 0;
    while (first < changes.size()) {
        // Changes closer than two contexts share one hunk.
        std::size_t last = first;
        while (last + 1 < changes.size()) {
            const TDiffChange& prev = changes[last];
            const TDiffChange& next = changes[last + 1];
            if (next.oldLine - (prev.oldLine + prev.oldCount) > 2 * context) break;
            ++last;
        }
        const TDiffChange& c1 = changes[first];
        const TDiffChange& cn = changes[last];
        int before = 0, after = 0;
        const std::size_t from = linesBack(a, c1.oldBegin, context, before);
        const std::size_t to = linesForward(a, cn.oldEnd, context, after);
        const std::int64_t oldStart = c1.oldLine - before, newStart = c1.newLine - before;
        const std::int64_t oldLength = cn.oldLine + cn.oldCount + after - oldStart;
        const std::int64_t newLength = cn.newLine + cn.newCount + after - newStart;
        out += "@@ -";
        appendRange(out, oldStart, oldLength);
        out += " +";
        appendRange(out, newStart, newLength);
        out += " @@\n";
        appendLines(out, ' ', a, from, c1.oldBegin);
        for (std::size_t k = first; k <= last; ++k) {
            const TDiffChange& c = changes[k];
            if (k > first) appendLines(out, ' ', a, changes[k - 1].oldEnd, c.oldBegin);
            appendLines(out, '-', a, c.oldBegin, c.oldEnd);
            appendLines(out, '+', b, c.newBegin, c.newEnd);
        }
        appendLines(out, ' ', a, cn.oldEnd, to);
        first = last + 1;
    }
    return out;
}

}  // namespace vrx
