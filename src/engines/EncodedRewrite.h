#pragma once
// A plain file whose text is in UTF-16 or carries a byte-order mark is changed through its
// UTF-8 text, so the byte engines (and their letter-case rules) work on it unchanged: the text
// goes into a private working copy, the engine runs on that copy as on any file, and a changed
// copy is written back in the file's own encoding, mark first, through the file's temporary
// sibling and one rename, as every rewrite is. The file itself is never half-written.

#include "engines/BaseReplacer.h"
#include "engines/TextEncoding.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vrx::engines {

// The encoding of a regular file, from its first bytes; nothing for a file that cannot be
// read or is not a regular file (the engine reports those itself). Never blocks on a pipe.
// unmarkedCodePage: the 8-bit code page of files without a mark, empty for bytes as they stand.
std::optional<TDetectedEncoding> DetectFileEncoding(const std::string& fileName, bool utf16WithoutMark,
                                                    const std::string& unmarkedCodePage = {});

// What the engine made of the working copy.
struct TWorkResult {
    int status = 1;
    std::int64_t count = 0;
};

// Runs engine on the UTF-8 text of fileName and puts a changed text back (changesFiles: the
// mode writes at all). outer supplies the backup choice and the stop flag and receives the
// file's size before and the count. Returns the file's result code; reason() says why a file
// failed here (invalid text, the working copy, a file changed meanwhile).
class TEncodedRewrite {
public:
    int Run(TBaseReplacer& outer, const std::string& fileName, TDetectedEncoding encoding, bool changesFiles,
            const std::function<TWorkResult(const std::string& workPath)>& engine);
    const std::string& reason() const { return reason_; }

private:
    int fail(std::string reason);
    std::string reason_;
};

// Why a file that went through rewrite failed: the rewrite's own reason, else the file's
// (outer), else the working copy's (work).
TReason EncodedReason(const TEncodedRewrite& rewrite, const TBaseReplacer& outer, const TBaseReplacer& work);

}  // namespace vrx::engines
