#pragma once
// A preview run changes nothing: each regular file is copied, under its own name, into a
// private folder, and the engine works on that copy exactly as the real run would on the file.
// The observer then sees the original beside the changed copy (to show or print the
// difference) before the copy goes. A file that cannot be copied fails; the engine never
// touches the original in a preview.

#include "jobs/DocumentEngines.h"
#include "platform/PrivateFolder.h"

#include <memory>
#include <string>

namespace vrx::jobs {

class TPreviewObserver {
public:
    virtual ~TPreviewObserver() = default;
    // On the worker's thread, after the engine ran on the copy; changed is the copy's path.
    virtual void OnPreview(const std::string& original, const std::string& changed, TDocumentKind kind, int status) = 0;
};

class TPreviewCopy {
public:
    explicit TPreviewCopy(const std::string& path);
    // True when the file is no regular file (the engine refuses it without writing) or the copy
    // exists; false when a copy was needed and could not be made.
    bool ok() const { return ok_; }
    bool copied() const { return !copy_.empty(); }
    // Where the engine is to work: the copy, or the original when no copy is needed.
    const std::string& enginePath() const { return copied() ? copy_ : original_; }

private:
    std::string original_;
    std::unique_ptr<os::PrivateFolder> folder_;
    std::string copy_;
    bool ok_ = true;
};

}  // namespace vrx::jobs
