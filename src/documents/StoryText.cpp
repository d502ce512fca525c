/*
 * Maps changes found in a segment's joined text back to the bytes of the part. Positions in that
 * text are spread over the pieces by applyEdits, pieceEdits turns the changed pieces into byte
 * replacements, and applyByteEdits copies the part around them. The story must come from a scan of
 * the very same bytes, since its pieces hold offsets into them.
 */
#include "documents/StoryText.h"

#include "documents/XmlTokenizer.h"

#include <algorithm>
#include <map>

namespace vrx::documents {


std::u32string segmentText(const StoryText& story, size_t segment)
{
    std::u32string out;
    for (const size_t index : story.segments[segment]) out += story.pieces[index].text;
    return out;
}

// With pieces of 3 and 2 characters, position 4 becomes 1 in the second piece. Empty pieces are
// passed over, and a position past the end counts as true.
bool countedAt(const StoryText& story, size_t segment, size_t pos)
{
    for (const size_t index : story.segments[segment]) {
        const size_t size = story.pieces[index].text.size();
        if (pos < size) return story.pieces[index].counted;
        pos -= size;
    }
    return true;
}

bool needsPreserve(std::u32string_view text)
{
    auto blank = [](char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !text.empty() && (blank(text.front()) || blank(text.back()));
}

void applyEdits(const StoryText& story, size_t segment, const std::vector<TextEdit>& edits,
                std::vector<std::optional<PieceChange>>& changes)
{
    if (edits.empty()) return;
    const std::vector<size_t>& members = story.segments[segment];
    std::vector<size_t> starts(members.size());
    size_t total = 0;
    for (size_t m = 0; m < members.size(); ++m) {
        starts[m] = total;
        total += story.pieces[members[m]].text.size();
    }
    // The member holding the character at pos: the last one starting at or before it.
    auto locate = [&](size_t pos) {
        return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
    };
    struct Work {
        std::vector<bool> removed;
        std::vector<std::pair<size_t, std::u32string>> inserts;   // before the local offset
    };
    std::map<size_t, Work> work;   // by member, only the touched ones
    auto workFor = [&](size_t member) -> Work& {
        auto [it, added] = work.try_emplace(member);
        if (added) it->second.removed.assign(story.pieces[members[member]].text.size(), false);
        return it->second;
    };
    for (const TextEdit& edit : edits) {
        if (edit.from < edit.to && edit.from < total) {
            for (size_t m = locate(edit.from); m < members.size() && starts[m] < edit.to; ++m) {
                const size_t size = story.pieces[members[m]].text.size();
                if (size == 0) continue;
                // The deletion is clipped to each piece: [1, 4) over pieces of 2 and 3 characters
                // removes offset 1 of the first and offsets 0 and 1 of the second.
                const size_t from = std::max(edit.from, starts[m]) - starts[m];
                const size_t to = std::min(edit.to, starts[m] + size) - starts[m];
                Work& w = workFor(m);
                for (size_t i = from; i < to; ++i) w.removed[i] = true;
            }
        }
        if (!edit.insert.empty() && edit.anchor < total) {
            const size_t m = locate(edit.anchor);
            // After the last character the offset equals the piece's length, so the text still
            // goes into this piece and not into the next.
            workFor(m).inserts.emplace_back(edit.anchor - starts[m] + (edit.after ? 1 : 0), edit.insert);
        }
    }
    // Entries of other segments are kept, but a touched piece is computed afresh from its source
    // text, so all edits of one segment must come in a single call.
    changes.resize(story.pieces.size());
    for (auto& [member, w] : work) {
        const TextPiece& source = story.pieces[members[member]];
        // A stable sort keeps insertions at the same offset in the order of their edits.
        std::stable_sort(w.inserts.begin(), w.inserts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        PieceChange change;
        if (source.atom) {
            // An atom holds one character, so offset 0 means before the element and 1 means after
            // it.
            for (const auto& [offset, text] : w.inserts) (offset == 0 ? change.before : change.text) += text;
            change.keepAtom = !w.removed[0];
        } else {
            change.text.reserve(source.text.size() + 16);
            size_t next = 0;
            // The loop runs one step past the last character to place insertions at the end.
            // Insertions are written before the deletion test, so text anchored at a deleted
            // character survives.
            for (size_t i = 0; i <= source.text.size(); ++i) {
                while (next < w.inserts.size() && w.inserts[next].first == i) change.text += w.inserts[next++].second;
                if (i < source.text.size() && !w.removed[i]) change.text.push_back(source.text[i]);
            }
        }
        changes[members[member]] = std::move(change);
    }
}

std::vector<ByteEdit> pieceEdits(std::string_view xml, const StoryText& story,
                                 const std::vector<std::optional<PieceChange>>& changes, const TextFormat& format,
                                 size_t first, size_t last)
{
    std::vector<ByteEdit> edits;
    for (size_t index = first; index < story.pieces.size() && index < changes.size() && index < last; ++index) {
        if (!changes[index]) continue;
        const TextPiece& piece = story.pieces[index];
        const PieceChange& change = *changes[index];
        if (piece.atom) {
            // The whole element is replaced, by itself when it is kept, with wrapped text on
            // either side; a deleted atom without insertions leaves no bytes.
            ByteEdit edit{piece.begin, piece.end, {}};
            if (!change.before.empty()) edit.bytes += format.wrap(piece, xml, change.before);
            if (change.keepAtom) edit.bytes.append(xml.substr(piece.begin, piece.end - piece.begin));
            if (!change.text.empty()) edit.bytes += format.wrap(piece, xml, change.text);
            edits.push_back(std::move(edit));
            continue;
        }
        const std::string_view tag = xml.substr(piece.tagBegin, piece.tagEnd - piece.tagBegin);
        // This edit lies before the content edit of the same piece, which keeps the list sorted.
        // An xml:space attribute already present is left as it is.
        if (!format.preserveAttribute.empty() && needsPreserve(change.text) && !xmlAttributeRange(tag, "xml:space"))
            // The start tag gains the attribute just before its closing '>'.
            edits.push_back({piece.tagEnd - 1, piece.tagEnd - 1, " " + format.preserveAttribute});
        edits.push_back({piece.begin, piece.end, format.content(piece, xml, change.text)});
    }
    return edits;
}

std::string applyByteEdits(std::string_view xml, const std::vector<ByteEdit>& edits, size_t from, size_t to)
{
    to = std::min(to, xml.size());
    std::string out;
    out.reserve(to - from + 256);
    size_t copied = from;
    for (const ByteEdit& edit : edits) {
        // An edit that overlaps bytes already copied or reaches past the range is skipped whole.
        // The start of the range must not lie beyond its end, because the sizes are unsigned.
        if (edit.begin < copied || edit.end > to) continue;
        out.append(xml.substr(copied, edit.begin - copied));
        out += edit.bytes;
        copied = edit.end;
    }
    out.append(xml.substr(copied, to - copied));
    return out;
}

std::string rewritePart(std::string_view xml, const StoryText& story,
                        const std::vector<std::optional<PieceChange>>& changes, const TextFormat& format)
{
    return applyByteEdits(xml, pieceEdits(xml, story, changes, format));
}

}  // namespace vrx::documents
