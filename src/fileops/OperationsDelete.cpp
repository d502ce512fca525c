// Deleting: one file (or link, never its target), a folder's confirmation, the trash.

#include "fileops/Operations.h"
#include "fileops/Trash.h"
#include "platform/FolderReader.h"
#include "platform/SystemCalls.h"
#include "undo/UndoRecorder.h"

#include <cerrno>

namespace vrx::fileops {

// Removes one file or link by unlink or into the trash, asks before a folder with content goes,
// and moves a whole folder to the trash as one item. Both deleteOneFile and trashFolder use
// trash(), which returns 0 or an errno and reports a successful move to the undo recorder. A
// failure goes to askStepError inside a loop: Retry runs the step again, another answer ends in
// giveUp. Answers that cover more than one folder are kept as bits in answerFlags_.
int TOperations::trash(const std::string& path)
{
    const TrashMove moved = moveToTrash(path);
    if (moved.error == 0 && settings_.undo != nullptr)
        settings_.undo->Trashed(path, moved.trashFolder + "/files/" + moved.trashedName,
                                moved.trashFolder + "/info/" + moved.trashedName + ".trashinfo");
    return moved.error;
}

TOperations::Result TOperations::deleteOneFile(const Source& source, bool partOfMove)
{
    if (!partOfMove) progress_.setLines(source.path, {});
    // A move removes its source for good even when deletes go to the trash, since the data lives
    // on at the target.
    const bool toTrash = settings_.toTrash && !partOfMove;
    bool answeredError = false;
    for (;;) {
        struct stat st {};
        if (os::lstat(source.path.c_str(), &st) != 0) {
            // Saved at once, because the calls that build and show the question may change errno.
            const int error = errno;
            const Answer answer = askStepError(kGroupDelete, kStepReadAttributes, error, source.path);
            if (answer == kRetry) {
                answeredError = true;
                continue;
            }
            return giveUp(error, answer);
        }
        if (!answeredError) {
            std::uint32_t attributes = os::attributesFromStat(st, os::baseName(source.path));
            // A link is judged by the hidden bit alone; its other attributes raise no question.
            if (S_ISLNK(st.st_mode)) attributes &= os::kAttrHidden;
            const Go go = askProtected(source.path, attributes, true);
            if (go != Go::On) return skipped(go);
        }
        // Linux deletes by the folder's permission: the file's own mode is left alone (changing
        // it would change every other hard link of the file too).
        int error = 0;
        int step = kStepDelete;
        int reason = 0;
        if (toTrash) {
            error = trash(source.path);
            step = kStepMoveToTrash;
            reason = text::kCannotDelete;
        } else if (os::unlink(source.path.c_str()) != 0) {
            error = errno;
        }
        if (error == 0) return Result::Done;
        const Answer answer = askStepError(kGroupDelete, step, error, source.path, reason);
        if (answer == kRetry) {
            // Sends the next pass straight to the delete, past the attribute question.
            answeredError = true;
            continue;
        }
        return giveUp(error, answer);
    }
}

// Go::On means delete, Go::Skip keep this folder, Go::End stop. When addedConfirmed comes back
// true, this call set kAnswerInsideConfirmedFolder and the caller must clear it after the folder;
// left set, it would let later folders go without a question.
TOperations::Go TOperations::confirmFolderDelete(const std::string& path, bool& addedConfirmed)
{
    addedConfirmed = false;
    if ((answerFlags_ & (kAnswerDeleteFoldersAll | kAnswerInsideConfirmedFolder)) != 0) return Go::On;
    if ((answerFlags_ & kAnswerKeepFoldersAll) != 0) return Go::Skip;
    Question question;
    question.type = QuestionType::NonEmptyFolder;
    question.group = kGroupFolder;
    question.captionId = text::kWarningCaption;
    question.messageId = text::kNonEmptyFolder;
    question.firstPath = path;
    switch (ask(std::move(question))) {
    case Answer::Yes: break;
    case Answer::YesToAll: answerFlags_ |= kAnswerDeleteFoldersAll; break;
    case Answer::No: return Go::Skip;
    case Answer::NoToAll: answerFlags_ |= kAnswerKeepFoldersAll; return Go::Skip;
    default: return Go::End;
    }
    if ((answerFlags_ & kAnswerInsideConfirmedFolder) == 0) {
        answerFlags_ |= kAnswerInsideConfirmedFolder;
        addedConfirmed = true;
    }
    return Go::On;
}

void TOperations::trashFolder(const Source& source, const EntryMeasure& measure)
{
    progress_.setLines(source.path, {});
    // An empty folder still counts as one item done or skipped, while the progress advances by
    // measure.files, the amount the pre-scan put into the total. With 0 files that is noteDone(1)
    // but addCountDone(0).
    const std::int64_t files = measure.files > 0 ? measure.files : 1;
    bool empty = true;
    {
        // One entry is enough to know; the block closes the reader before the question and the
        // move.
        os::FolderReader reader(source.path);
        empty = !reader.next().has_value();
    }
    bool addedConfirmed = false;
    const Go go = empty ? Go::On : confirmFolderDelete(source.path, addedConfirmed);
    // No walk into the subfolders follows here, so the bit is dropped right away.
    if (addedConfirmed) answerFlags_ &= ~kAnswerInsideConfirmedFolder;
    if (go != Go::On) {
        skipped(go);
        noteSkip(files);
        progress_.addCountDone(measure.files);
        return;
    }
    // The folder goes whole, so the desktop restores it as one item.
    for (;;) {
        const int error = trash(source.path);
        if (error == 0) {
            noteDone(files);
            progress_.addCountDone(measure.files);
            return;
        }
        const Answer answer = askStepError(kGroupDelete, kStepMoveToTrash, error, source.path, text::kCannotDelete);
        if (answer == kRetry) continue;
        giveUp(error, answer);
        progress_.addCountDone(measure.files);
        return;
    }
}

}  // namespace vrx::fileops
