#pragma once
// The vocabulary of a file-operation run: kinds, overwrite modes, the run-wide answer bits,
// the answers of the confirmation dialog and the interface text ids the worker refers to.

#include <cstdint>

namespace vrx::fileops {

// Kinds as the main window passes them (one bit each).
enum class OperationKind : std::uint32_t {
    Copy = 1,
    Delete = 2,
    Move = 4,             // move or rename
    SendToBasket = 8,
    RemoveFromBasket = 16,
};

// How an existing target is treated, for the run and for the current file.
enum class OverwriteMode : std::uint32_t {
    Skip = 1,
    Overwrite = 2,
    Autorename = 3,
    Ask = 4,
};

// AnswerFlags: decisions taken once for the rest of the run.
inline constexpr std::uint32_t kAnswerHiddenYesAll = 0x01;
inline constexpr std::uint32_t kAnswerHiddenNoAll = 0x02;
inline constexpr std::uint32_t kAnswerReadOnlyYesAll = 0x04;
inline constexpr std::uint32_t kAnswerReadOnlyNoAll = 0x08;
inline constexpr std::uint32_t kAnswerOnlyOlder = 0x10;
inline constexpr std::uint32_t kAnswerDeleteFoldersAll = 0x20;
inline constexpr std::uint32_t kAnswerKeepFoldersAll = 0x40;
inline constexpr std::uint32_t kAnswerInsideConfirmedFolder = 0x80;

// Bits of the option word GeneralCheckContainer that a run reads.
inline constexpr std::uint32_t kOptionNoFolderConfirmation = 0x02;  // "Deleting non-empty directories" off: no question
inline constexpr std::uint32_t kOptionDeleteToTrash = 0x04;
inline constexpr std::uint32_t kOptionAskOverwrite = 0x10;
inline constexpr std::uint32_t kOptionAskHiddenSystem = 0x20;
inline constexpr std::uint32_t kOptionAskReadOnly = 0x40;
inline constexpr std::uint32_t kOptionBasketHiddenFiles = 0x80;

// The confirmation dialog's results (the button pressed). The error question shows
// Yes as "Retry", No as "Skip" and Cancel as "Abort".
enum class Answer : int {
    Cancel = 2,
    AutorenameAll = 3,
    Autorename = 4,
    YesAllOlder = 5,
    Yes = 6,
    No = 7,
    NoToAll = 9,
    YesToAll = 10,
};
inline constexpr Answer kRetry = Answer::Yes;
inline constexpr Answer kSkip = Answer::No;
inline constexpr Answer kAbort = Answer::Cancel;

// The confirmation dialog's types.
enum class QuestionType : int {
    Overwrite = 1,        // an existing target
    StepError = 2,        // a failed step: Retry / Skip / Abort
    Protected = 3,        // a hidden, system or read-only file
    CreateFolder = 5,     // a target folder that cannot be created: Yes / No
    NonEmptyFolder = 6,   // a non-empty folder to delete
};

// Question groups (which part of the run asks).
inline constexpr int kGroupCopy = 1;
inline constexpr int kGroupFolder = 2;
inline constexpr int kGroupDelete = 3;

// Steps named in the error question's caption.
inline constexpr int kStepOpenSource = 1;
inline constexpr int kStepSourceInfo = 2;
inline constexpr int kStepDeleteTarget = 3;
inline constexpr int kStepCreateTarget = 4;
inline constexpr int kStepCreateFolder = 5;
inline constexpr int kStepSourceTimes = 7;
inline constexpr int kStepReadAttributes = 1;
inline constexpr int kStepClearAttributes = 2;
inline constexpr int kStepMoveToTrash = 3;
inline constexpr int kStepDelete = 4;

// Interface text ids used by the worker and its dialogs.
namespace text {
inline constexpr int kFolderNotCreated = 41;
inline constexpr int kCopyToItself = 54;
inline constexpr int kHiddenOrSystem = 59;
inline constexpr int kReadOnly = 60;
inline constexpr int kDeleteProtected = 61;
inline constexpr int kStepErrorQuestion = 62;
inline constexpr int kOverwriteQuestion = 63;
inline constexpr int kOverwriteProtected = 64;
inline constexpr int kCreateFolderQuestion = 66;
inline constexpr int kCannotDelete = 67;
inline constexpr int kErrorFileCopy = 68;
inline constexpr int kErrorFileDelete = 69;
inline constexpr int kNonEmptyFolder = 70;
inline constexpr int kFolderNotDeleted = 71;
inline constexpr int kBytes = 72;
inline constexpr int kWarningCaption = 52;
inline constexpr int kRemoveLine = 120;
inline constexpr int kSendLine = 121;
inline constexpr int kFromLine = 122;
inline constexpr int kToLine = 123;
inline constexpr int kDeleteLine = 124;
inline constexpr int kManyToOneFile = 125;
inline constexpr int kInvalidTarget = 126;
inline constexpr int kCopyTitle = 127;
inline constexpr int kMoveTitle = 128;
inline constexpr int kDeleteTitle = 129;
inline constexpr int kSendTitle = 130;
inline constexpr int kRemoveTitle = 131;
inline constexpr int kCreateFolderCaption = 146;
inline constexpr int kOverwriteCaption = 148;
}  // namespace text

// The progress window's title text of a kind.
int kindTitleText(OperationKind kind);
// The source line's label text of a kind ("Delete:  ", "From:  ", ...).
int kindSourceLineText(OperationKind kind);
// The flags reported to the chosen-file walk for each finished entry.
std::uint32_t kindResultFlags(OperationKind kind);

}  // namespace vrx::fileops
