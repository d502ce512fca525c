/*
 * Prepares one file operation and sees it through to its end. The target text is resolved first,
 * then the chosen entries are counted, checked against the name mask and measured, and the
 * finished settings move into a TOperations worker that the host runs. Both walks over chosen end
 * with a rewind, so the worker starts at the first entry. A bad target, an empty choice or several
 * files for one fixed name return early with started still false.
 */
#include "fileops/StartFileOperation.h"

#include "fileops/NameMask.h"
#include "fileops/Operations.h"
#include "fileops/Prescan.h"
#include "fileops/TargetResolution.h"
#include "platform/SystemCalls.h"

namespace vrx::fileops {

// The two "ask" options work in reverse: a missing bit sets the matching yes-to-all flag. Options
// of 0 therefore pass read-only and hidden files without a question but still ask about folders.
std::uint32_t initialAnswerFlags(std::uint32_t options)
{
    std::uint32_t flags = 0;
    if ((options & kOptionAskReadOnly) == 0) flags |= kAnswerReadOnlyYesAll;
    if ((options & kOptionAskHiddenSystem) == 0) flags |= kAnswerHiddenYesAll;
    if ((options & kOptionNoFolderConfirmation) != 0) flags |= kAnswerDeleteFoldersAll;
    return flags;
}

OverwriteMode initialOverwriteMode(std::uint32_t options)
{
    return (options & kOptionAskOverwrite) != 0 ? OverwriteMode::Ask : OverwriteMode::Overwrite;
}

namespace {

// Follows links, so a linked folder counts by where its content lives. A failed stat gives false,
// which leads to the full measuring.
bool sameDevice(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    return os::stat(a.c_str(), &sa) == 0 && os::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

}  // namespace

FileOperationRun StartFileOperation(const FileOperationRequest& request, ChosenFileSource& chosen, OperationHost& host)
{
    FileOperationRun run;
    const OperationKind kind = request.kind;
    const bool copyOrMove = kind == OperationKind::Copy || kind == OperationKind::Move;

    OperationSettings settings;
    settings.kind = kind;
    settings.undo = request.undo;
    if (copyOrMove) {
        const ResolvedTarget target = ResolveTarget(request.targetText, request.sourceFolder);
        if (!target.valid) {
            host.notify(Notice{NoticeIcon::Warning, text::kInvalidTarget, target.badFolder, {}, 0, {}});
            return run;
        }
        settings.targetFolder = target.folder;
        settings.nameMask = target.nameMask;
    }

    std::size_t entries = 0;
    std::string firstName;
    {
        TChosenFile entry;
        while (chosen.next(entry)) {
            if (entries++ == 0) firstName = entry.name;
        }
        chosen.rewind();
    }
    if (entries == 0) return run;
    if (copyOrMove) {
        if (entries == 1 && request.targetText.find('/') == std::string::npos)
            run.focusName = ApplyNameMask(settings.nameMask, firstName);
        // Several entries would all land on the one name "x.txt"; a mask with wildcards is let
        // through because it can give each its own.
        if (entries > 1 && !settings.nameMask.empty() && !hasWildcards(settings.nameMask)) {
            host.notify(Notice{NoticeIcon::Warning, text::kManyToOneFile, {}, {}, 0, {}});
            run.focusName.clear();
            return run;
        }
    }

    // An empty target folder leaves each entry in its own folder, hence on its own file system. An
    // empty source folder with a real target counts as different drives, as there is no single
    // folder to compare.
    if (kind == OperationKind::Move)
        settings.sameDrive = settings.targetFolder.empty() ||
                             (!request.sourceFolder.empty() && sameDevice(request.sourceFolder, settings.targetFolder));
    PrescanResult scan = PrescanChosen(chosen, kind, !settings.sameDrive);
    // On one drive an unmeasured folder counts as one entry, so moving two folders gives a total
    // of 2.
    settings.countToDo = settings.sameDrive ? static_cast<std::int64_t>(entries) : scan.countToDo;
    settings.bytesToDo = scan.bytesToDo;
    settings.measures = std::move(scan.measures);
    if (kind == OperationKind::RemoveFromBasket) settings.countToDo = static_cast<std::int64_t>(entries);
    settings.answerFlags = initialAnswerFlags(request.options) | request.extraAnswerFlags;
    settings.overwriteMode = request.overwriteMode.value_or(initialOverwriteMode(request.options));
    settings.toTrash = kind == OperationKind::Delete && (request.options & kOptionDeleteToTrash) != 0;
    settings.basketHiddenFiles = (request.options & kOptionBasketHiddenFiles) != 0;
    settings.basket = request.basket;

    {
        // The inner block destroys the worker before the Basket copy is committed below.
        TOperations worker(std::move(settings), host);
        run.started = true;
        host.runWorker(worker);
        worker.wait();
    }
    if (kind == OperationKind::SendToBasket && request.basket != nullptr) request.basket->commit();
    return run;
}

}  // namespace vrx::fileops
