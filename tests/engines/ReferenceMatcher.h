#pragma once
// The plain byte-by-byte candidate matcher that defines what the text engine must produce:
// every byte is tested against every live candidate, a new candidate starts at each byte while
// the first one is under way, the first candidate to complete wins. Output goes through the same
// buffer, flush and rewind steps into a string standing for the temporary file. Slow on purpose
// and kept literal; the tests compare the fast engine against it. Ignoring case, each
// character of the find text is taken whole in its small or its capital form, never a mix of
// their bytes (a candidate keeps the forms its current character can still be).

#include "engines/ReplaceRequest.h"
#include "engines/WordDelimiters.h"
#include "support/Utf8Reference.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vrx::test {

struct ReferenceResult {
    std::string output;
    std::int64_t count = 0;
};

inline ReferenceResult referenceMatch(const std::string& in, const engines::TReplaceRequest& request, int mode,
                                      int firstPartLen = 0, size_t piece = 262144)
{
    // Insert between with nothing to end the gap is insert after the first part.
    if (mode == 32 && firstPartLen == static_cast<int>(request.Find.size())) mode = 8;
    const std::string& f = request.Find;
    const std::string& u = request.UpperForm();
    const std::string& r = request.Replace;
    const std::int64_t findLen = static_cast<std::int64_t>(f.size());
    const std::int64_t replaceLen = static_cast<std::int64_t>(r.size());
    const std::int64_t endingLen = findLen - firstPartLen;
    const bool wholeWord = request.WholeWord;
    const bool ignoreCase = !request.CaseSensitive;
    // The first part and the ending are texts of their own.
    std::vector<bool> charStart = utf8CharStarts(f);
    if (mode == 32) {
        const std::vector<bool> first = utf8CharStarts(std::string_view(f).substr(0, static_cast<size_t>(firstPartLen)));
        const std::vector<bool> ending = utf8CharStarts(std::string_view(f).substr(static_cast<size_t>(firstPartLen)));
        for (size_t k = 0; k < charStart.size(); ++k)
            charStart[k] = k < first.size() - 1 ? first[k] : ending[k - first.size() + 1];
    }

    struct Candidate {
        std::int64_t matched = 0;
        std::int64_t start = 0;
        bool dead = false;
        int forms = 3;   // 1: the small form is still possible, 2: the capital form
    };
    std::string file;
    std::string buffer;
    std::int64_t outPos = 0, bufStart = 0, bufCount = 0;
    auto putAt = [&](std::int64_t at, char c) {
        if (static_cast<std::int64_t>(buffer.size()) <= at) buffer.resize(static_cast<size_t>(at + 1));
        buffer[static_cast<size_t>(at)] = c;
    };
    auto flush = [&] {
        if (static_cast<std::int64_t>(file.size()) < bufStart + bufCount) file.resize(static_cast<size_t>(bufStart + bufCount));
        if (bufCount > 0) std::memcpy(&file[static_cast<size_t>(bufStart)], buffer.data(), static_cast<size_t>(bufCount));
    };

    std::vector<Candidate> candidates(1);
    bool curDelim = true;
    bool firstSeen = false;
    std::int64_t insertPoint = 0;
    int count = 0;
    const std::int64_t n = static_cast<std::int64_t>(in.size());
    std::int64_t pos = 0;
    while (pos < n) {
        const std::int64_t pieceEnd = std::min<std::int64_t>(n, pos + static_cast<std::int64_t>(piece));
        bufStart = outPos;
        bufCount = 0;
        for (std::int64_t i = pos; i < pieceEnd; ++i) {
            const char c = in[static_cast<size_t>(i)];
            const bool prevDelim = curDelim;
            putAt(bufCount, c);
            curDelim = wholeWord ? engines::IsWordDelimiter(c) : false;
            const std::int64_t restart = (mode == 32 && firstSeen) ? firstPartLen : 0;
            if (candidates[0].matched != 0) {
                size_t slot = 1;
                while (slot < candidates.size() && !candidates[slot].dead) ++slot;
                if (slot == candidates.size()) candidates.emplace_back();
                candidates[slot].matched = restart;
                candidates[slot].dead = false;
            }
            int complete = -1;
            size_t lastLive = 0;
            for (size_t k = 0; k < candidates.size(); ++k) {
                Candidate& cd = candidates[k];
                if (cd.dead) continue;
                bool hit = false;
                if (cd.matched < findLen) {
                    const auto m = static_cast<size_t>(cd.matched);
                    if (charStart[m]) cd.forms = ignoreCase ? 3 : 1;
                    int forms = 0;
                    if ((cd.forms & 1) && c == f[m]) forms |= 1;
                    if ((cd.forms & 2) && c == u[m]) forms |= 2;
                    cd.forms = forms;
                    hit = forms != 0;
                }
                if (wholeWord) {
                    if (cd.matched == 0) hit = hit && prevDelim;
                    if (cd.matched == findLen) hit = curDelim;
                }
                if (hit) {
                    if (cd.matched == 0) cd.start = outPos;
                    ++cd.matched;
                    if (mode == 32 && !firstSeen && cd.matched == firstPartLen) {
                        firstSeen = true;
                        insertPoint = outPos + 1;
                    }
                    const bool lastByte = i == n - 1;
                    if (cd.matched > findLen || ((!wholeWord || lastByte) && cd.matched >= findLen)) {
                        complete = static_cast<int>(k);
                        break;
                    }
                } else if (k == 0) {
                    cd.matched = (mode == 32 && firstSeen) ? firstPartLen : 0;
                } else {
                    cd.dead = true;
                }
                if (!cd.dead) lastLive = k;
            }
            if (complete < 0) {
                candidates.resize(lastLive + 1);
                ++outPos;
                ++bufCount;
                if (bufCount >= static_cast<std::int64_t>(piece)) {
                    flush();
                    bufStart = outPos;
                    bufCount = 0;
                }
                continue;
            }
            const Candidate done = candidates[static_cast<size_t>(complete)];
            ++count;
            std::int64_t s = done.start;
            if (mode == 8) s += findLen;
            if (mode == 32) {
                s = insertPoint;
                firstSeen = false;
            }
            if (s < bufStart) {
                bufCount = 0;
                bufStart = s;
            } else {
                bufCount -= outPos - s;
                if (replaceLen + bufCount >= static_cast<std::int64_t>(piece)) {
                    flush();
                    bufStart = s;
                    bufCount = 0;
                }
            }
            outPos = s;
            for (char b : r) putAt(bufCount++, b);
            outPos += replaceLen;
            const bool stepBack = done.matched > findLen;
            const std::int64_t endIndex = stepBack ? i : i + 1;
            if (stepBack) --i;
            std::int64_t back = 0;
            if (mode == 16) back = findLen;
            if (mode == 32) back = endingLen;
            for (std::int64_t k = endIndex - back; k < endIndex; ++k) putAt(bufCount++, in[static_cast<size_t>(k)]);
            outPos += back;
            candidates.assign(1, Candidate{});
        }
        if (bufCount > 0) flush();
        pos = pieceEnd;
    }
    file.resize(static_cast<size_t>(outPos));
    return {mode == 128 ? in : file, count};
}

}  // namespace vrx::test
