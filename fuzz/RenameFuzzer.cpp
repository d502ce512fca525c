// The undo journal reader and the rename mask on arbitrary bytes. The first line is a rename
// mask, expanded for a fixed file (no crash, never more than 260 characters); the whole input
// is read as a journal, and a journal that reads back must give the same text when written.
#include "renamer/RenameJournal.h"
#include "renamer/RenameMask.h"

#include "platform/CaseMapping.h"

#include <string_view>

namespace {

size_t characters(std::string_view text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        char32_t c = 0;
        i += static_cast<size_t>(vrx::os::decodeUtf8(text, i, c));
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vrx::TRenamerFileStructure settings;
    settings.Mask = std::string(text.substr(0, text.find('\n')));
    settings.CounterIndex = static_cast<std::int32_t>(size) * 7919;
    settings.CounterStart = -2147483647 - 1;
    settings.CounterStep = 65537;
    settings.CounterDigits = 10;
    const std::string name = vrx::ExpandRenameMask(settings, "/Folder/Holiday", "Document.tar.gz", 0x01D0000000000000ULL);
    if (characters(name) > vrx::kMaxExpandedLength) __builtin_trap();

    vrx::TRenameJournal journal;
    if (vrx::ParseJournal(text, journal) == vrx::TJournalRead::Ok) {
        vrx::TRenameJournal again;
        const std::string written = vrx::JournalText(journal);
        if (vrx::ParseJournal(written, again) != vrx::TJournalRead::Ok || vrx::JournalText(again) != written)
            __builtin_trap();
    }
    return 0;
}
