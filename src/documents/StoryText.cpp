#include "documents/StoryText.h"

#include "documents/XmlTokenizer.h"

#include <algorithm>

namespace vrx::documents {

namespace {

struct Position {
    size_t piece;    // index into story.pieces
    size_t offset;   // inside the piece's text
};

std::vector<Position> positionsOf(const StoryText& story, size_t segment)
{
    std::vector<Position> out;
    for (const size_t index : story.segments[segment])
        for (size_t i = 0; i < story.pieces[index].text.size(); ++i) out.push_back({index, i});
    return out;
}

}  // namespace

std::u32string segmentText(const StoryText& story, size_t segment)
{
    std::u32string out;
    for (const size_t index : story.segments[segment]) out += story.pieces[index].text;
    return out;
}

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
    const std::vector<Position> positions = positionsOf(story, segment);
    changes.resize(story.pieces.size());
    // Per piece: which characters go, and what is inserted before (or after) each offset.
    struct Work {
        std::vector<bool> removed;
        std::vector<std::u32string> insertBefore;   // size = text size + 1 (the last: at the end)
        bool touched = false;
    };
    std::vector<Work> work(story.pieces.size());
    auto workFor = [&](size_t piece) -> Work& {
        Work& w = work[piece];
        if (!w.touched) {
            const size_t size = story.pieces[piece].text.size();
            w.removed.assign(size, false);
            w.insertBefore.assign(size + 1, {});
            w.touched = true;
        }
        return w;
    };
    for (const TextEdit& edit : edits) {
        for (size_t i = edit.from; i < edit.to && i < positions.size(); ++i)
            workFor(positions[i].piece).removed[positions[i].offset] = true;
        if (!edit.insert.empty() && edit.anchor < positions.size()) {
            const Position at = positions[edit.anchor];
            Work& w = workFor(at.piece);
            w.insertBefore[at.offset + (edit.after ? 1 : 0)] += edit.insert;
        }
    }
    for (size_t piece = 0; piece < work.size(); ++piece) {
        Work& w = work[piece];
        if (!w.touched) continue;
        const TextPiece& source = story.pieces[piece];
        // Earlier edits of another segment cannot touch this piece; start from the original.
        PieceChange change;
        if (source.atom) {
            change.before = w.insertBefore[0];
            change.text = w.insertBefore[1];
            change.keepAtom = !w.removed[0];
        } else {
            for (size_t i = 0; i < source.text.size(); ++i) {
                change.text += w.insertBefore[i];
                if (!w.removed[i]) change.text.push_back(source.text[i]);
            }
            change.text += w.insertBefore[source.text.size()];
        }
        changes[piece] = std::move(change);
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
            ByteEdit edit{piece.begin, piece.end, {}};
            if (!change.before.empty()) edit.bytes += format.wrap(piece, xml, change.before);
            if (change.keepAtom) edit.bytes.append(xml.substr(piece.begin, piece.end - piece.begin));
            if (!change.text.empty()) edit.bytes += format.wrap(piece, xml, change.text);
            edits.push_back(std::move(edit));
            continue;
        }
        const std::string_view tag = xml.substr(piece.tagBegin, piece.tagEnd - piece.tagBegin);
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
