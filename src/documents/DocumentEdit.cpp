/*
 * Searches a story segment by segment and turns the matches into text edits according to the mode.
 * Counting and editing are separate, so a match can be counted without being edited, or edited
 * without being counted. The edits of one segment are gathered first and applied together, because
 * match positions refer to the text as it was searched.
 */
#include "documents/DocumentEdit.h"

namespace vrx::documents {

StoryPass runPattern(const StoryText& story, const TextPattern& pattern, int mode, const ReplacementFor& replacement,
                     const std::function<bool(size_t segment)>& editable)
{
    StoryPass pass;
    for (size_t segment = 0; segment < story.segments.size(); ++segment) {
        const std::u32string text = segmentText(story, segment);
        const std::vector<TextMatch> matches = pattern.findAll(text);
        if (matches.empty()) continue;
        std::vector<TextEdit> edits;
        for (const TextMatch& match : matches) {
            // A match that starts outside counted text can still be edited below; it is just left
            // out of count.
            if (countedAt(story, segment, match.start)) ++pass.count;
            if (mode == kModeJustFind) continue;
            TextEdit edit;
            switch (mode) {
            case kModeReplace:
            case kModeBatch:
                edit.from = match.start;
                edit.to = match.end;
                edit.insert = replacement(text, match);
                edit.anchor = match.start;
                break;
            case kModeDelete:
                edit.from = match.start;
                edit.to = match.end;
                break;
            case kModeInsertBefore:
                edit.from = edit.to = match.start;
                edit.insert = replacement(text, match);
                edit.anchor = match.start;
                break;
            case kModeInsertAfter:
                edit.from = edit.to = match.end;
                edit.insert = replacement(text, match);
                // match.end is one past the match, so the anchor is its last character.
                edit.anchor = match.end - 1;
                edit.after = true;
                break;
            case kModeInsertBetween:
                edit.from = match.gapStart;
                edit.to = match.gapEnd;
                edit.insert = replacement(text, match);
                if (match.gapEnd > match.gapStart) {
                    edit.anchor = match.gapStart;
                } else {
                    // Nothing between the parts: the text goes after the first part.
                    edit.anchor = match.gapStart - 1;
                    edit.after = true;
                    // For "ab" and "cd" in "abcd" the gap is 2 to 2: insert at 2, anchor 1, after
                    // set. With an empty first part, gapStart - 1 would lie before the match, so
                    // the anchor moves to the match start.
                    if (match.gapStart == match.start) edit.anchor = match.start, edit.after = false;
                }
                break;
            default: continue;
            }
            edits.push_back(std::move(edit));
        }
        // editable is asked after counting, so a locked segment adds to count but stays as it is.
        if (edits.empty() || (editable && !editable(segment))) continue;
        applyEdits(story, segment, edits, pass.changes);
        pass.changed = true;
    }
    return pass;
}

}  // namespace vrx::documents
