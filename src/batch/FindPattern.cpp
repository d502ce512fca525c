#include "batch/FindPattern.h"

#include "platform/CaseMapping.h"

namespace vrx::batch {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendLiteralRun(ParsedPattern& out, const std::string& run, bool caseSensitive)
{
    if (run.empty()) return;
    const std::string lower = caseSensitive ? run : os::toLowerCase(run);
    const std::string upper = caseSensitive ? run : os::toUpperCase(run);
    // The mapping keeps lengths; should it ever not, fall back to exact bytes.
    const bool folded = lower.size() == run.size() && upper.size() == run.size();
    for (std::size_t i = 0; i < run.size(); ++i) {
        PatternElement e;
        e.bytes.set(static_cast<unsigned char>(run[i]));
        if (folded) {
            e.bytes.set(static_cast<unsigned char>(lower[i]));
            e.bytes.set(static_cast<unsigned char>(upper[i]));
        }
        out.elements.push_back(e);
    }
}

// Parses "[...]" starting at text[i] == '['; returns the position after "]" or -1 (error at
// errorPos).
long parseSet(std::string_view text, std::size_t i, std::bitset<256>& set, int& errorPos)
{
    const std::size_t open = i;
    std::size_t close = text.find(']', open + 1);
    if (close == std::string_view::npos) {
        errorPos = static_cast<int>(text.size());
        return -1;
    }
    if (close == open + 1) {
        errorPos = static_cast<int>(close);
        return -1;
    }
    std::string_view body = text.substr(open + 1, close - open - 1);
    bool negate = false;
    if (body.size() > 1 && body[0] == '^') {
        negate = true;
        body.remove_prefix(1);
    }
    for (std::size_t k = 0; k < body.size(); ++k) {
        const unsigned char from = static_cast<unsigned char>(body[k]);
        if (k + 2 < body.size() && body[k + 1] == '-') {
            const unsigned char to = static_cast<unsigned char>(body[k + 2]);
            const unsigned char lo = from < to ? from : to;
            const unsigned char hi = from < to ? to : from;
            for (unsigned v = lo; v <= hi; ++v) set.set(v);
            k += 2;
        } else {
            set.set(from);
        }
    }
    if (negate) set.flip();
    return static_cast<long>(close + 1);
}

}  // namespace

ParsedPattern literalPattern(std::string_view text, bool caseSensitive)
{
    ParsedPattern out;
    appendLiteralRun(out, std::string(text), caseSensitive);
    if (!text.empty()) out.literalSpans.emplace_back(0, text.size());
    if (text.empty()) out.errorPos = 0;
    return out;
}

ParsedPattern parseFindPattern(std::string_view text, bool caseSensitive)
{
    ParsedPattern out;
    auto fail = [&](std::size_t pos) {
        out.errorPos = static_cast<int>(pos);
        out.elements.clear();
        out.literalSpans.clear();
        out.repeatAt = -1;
        return out;
    };
    if (text.empty()) return fail(0);

    std::string run;              // literal bytes not yet turned into elements
    std::size_t spanStart = 0;
    bool inSpan = false;
    auto literal = [&](std::size_t at, char byte) {
        if (!inSpan) {
            spanStart = at;
            inSpan = true;
        }
        run.push_back(byte);
    };
    auto endRun = [&](std::size_t at) {
        appendLiteralRun(out, run, caseSensitive);
        run.clear();
        if (inSpan) out.literalSpans.emplace_back(spanStart, at - spanStart);
        inSpan = false;
    };

    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '*') {
            if (i + 1 >= n) return fail(i);
            if (text[i + 1] == '*') {
                literal(i, '*');
                i += 2;
                continue;
            }
            if (!isDigit(text[i + 1])) return fail(i + 1);
            endRun(i);
            std::size_t k = i + 1;
            long value = 0;
            while (k < n && isDigit(text[k])) {
                if (value < 100000000) value = value * 10 + (text[k] - '0');
                ++k;
            }
            if (k >= n || text[k] != '*') return fail(k);
            if (value < 1) return fail(k);
            if (out.repeatAt >= 0) return fail(i);
            if (k + 1 >= n) return fail(k);
            out.repeatAt = static_cast<int>(out.elements.size());
            out.repeatMin = static_cast<int>(value);
            i = k + 1;
            continue;
        }
        if (c == '[') {
            // A set outside an item is a set too when it is complete; otherwise "[" is a
            // literal byte (so any text keeps passing as literals).
            const std::size_t close = text.find(']', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                endRun(i);
                PatternElement element;
                int errorPos = -1;
                parseSet(text, i, element.bytes, errorPos);
                out.elements.push_back(element);
                i = close + 1;
                continue;
            }
        }
        if (c != '#') {
            literal(i, c);
            ++i;
            continue;
        }
        if (i + 1 >= n) return fail(i);
        if (text[i + 1] == '#') {
            literal(i, '#');
            i += 2;
            continue;
        }
        // An item: elements separated by ",", closed by "#".
        endRun(i);
        const std::size_t itemOpen = i;
        std::size_t k = i + 1;
        for (;;) {
            if (k >= n) return fail(n);
            const char e = text[k];
            PatternElement element;
            if (e == '*') {
                if (k != itemOpen + 1) return fail(k);
                if (k + 1 >= n) return fail(n);
                if (text[k + 1] != '#') return fail(k + 1);
                element.kind = PatternElement::Kind::Star;
                out.elements.push_back(element);
                k += 2;
                break;
            }
            if (e == 'B') {
                if (k + 1 >= n) return fail(n);
                if (text[k + 1] != '#') return fail(k + 1);
                element.kind = PatternElement::Kind::Break;
                out.elements.push_back(element);
                k += 2;
                break;
            }
            if (e == '?') {
                element.bytes.set();
                ++k;
            } else if (e == '[') {
                int errorPos = -1;
                const long next = parseSet(text, k, element.bytes, errorPos);
                if (next < 0) return fail(static_cast<std::size_t>(errorPos));
                k = static_cast<std::size_t>(next);
            } else if (e == 'x' || e == 'X') {
                ++k;
                long value = 0;
                while (k < n && hexValue(text[k]) >= 0) {
                    if (value <= 255) value = value * 16 + hexValue(text[k]);
                    ++k;
                }
                if (k < n && value > 255) return fail(k);
                element.bytes.set(static_cast<std::size_t>(value & 0xFF));
            } else if (isDigit(e)) {
                long value = 0;
                while (k < n && isDigit(text[k])) {
                    if (value <= 255) value = value * 10 + (text[k] - '0');
                    ++k;
                }
                if (k < n && value > 255) return fail(k);
                element.bytes.set(static_cast<std::size_t>(value & 0xFF));
            } else {
                return fail(k);
            }
            out.elements.push_back(element);
            if (k >= n) return fail(n);
            if (text[k] == '#') {
                ++k;
                break;
            }
            if (text[k] != ',') return fail(k);
            ++k;
        }
        i = k;
    }
    endRun(n);
    return out;
}

}  // namespace vrx::batch
