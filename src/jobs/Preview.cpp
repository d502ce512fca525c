/*
 * Builds the preview copy in the constructor: ok_ turns false before the first step that can fail
 * and true after the last, so an early return in between reports failure.
 */
#include "jobs/Preview.h"

#include "platform/FileInfo.h"
#include "platform/Files.h"

namespace vrx::jobs {

TPreviewCopy::TPreviewCopy(const std::string& path) : original_(path)
{
    const auto info = os::fileInfo(path);
    if (!info || info->danglingLink || !S_ISREG(info->mode)) return;
    ok_ = false;
    folder_ = std::make_unique<os::PrivateFolder>("preview");
    if (folder_->path().empty()) return;
    const size_t slash = path.rfind('/');
    const std::string copy = folder_->path() + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
    // Links are resolved, so the copy holds the target's content.
    if (!os::copyFileContents(os::resolveLinks(path), copy)) return;
    copy_ = copy;
    ok_ = true;
}

}  // namespace vrx::jobs
