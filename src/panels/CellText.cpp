/*
 * Produces the text of a panel cell by appending to a string the caller owns. A row position is
 * first resolved to an entry through the state's display order, and the column kind then picks the
 * formatting. Callers that already hold an entry can skip the first step. Options, replacement
 * texts and the rename function come from the context.
 */
#include "panels/CellText.h"

#include "core/DisplayTexts.h"
#include "panels/FastTexts.h"
#include "panels/FolderListing.h"
#include "panels/PanelOptions.h"
#include "platform/CaseMapping.h"

namespace vrx::panels {

namespace {

void appendName(std::string& out, std::string_view name, bool folder, std::uint32_t options)
{
    if (folder) out += '[';
    if ((options & kOptionUpperCaseLook) != 0)
        out += NormalizeNameCase(name);
    else
        out += name;
    if (folder) out += ']';
}

// The new name's parts by the same rule as stored names: the extension follows the last
// "." that is not the first character, and folders have none.
void appendNewNamePart(std::string& out, const std::string& newName, bool folder, bool extension)
{
    // An offset equal to the length means there is no extension. For "report.txt" the offset is 7:
    // the extension is "txt", and the name part is the first 6 characters, which leaves out the
    // dot.
    const auto offset = ExtensionOffset(newName, 0, folder);
    const bool hasExtension = offset != newName.size();
    if (extension)
        out.append(newName, offset, std::string::npos);
    else
        out.append(newName, 0, hasExtension ? offset - 1 : newName.size());
}

}  // namespace

void AppendEntryText(std::string& out, int kind, const TFileEntry& e, const TstateOfBrowser& state,
                     const CellContext& context)
{
    const bool folder = e.IsFolder();
    switch (kind) {
    case kCellExtension:
        // A folder's whole name appears in the name column, so this one stays empty.
        if (folder) return;
        if ((context.options & kOptionUpperCaseLook) != 0 && e.HasExtension())
            out += os::toLowerCase(ExtPart(state, e));
        else
            out += ExtPart(state, e);
        return;
    case kCellSize:
        // A folder shows the replacement text until its size has been computed, as
        // ComputeFolderSize does.
        if (folder && (e.StateFlags & kEntrySizeComputed) == 0)
            out += context.folderSizeText;
        else
            AppendFileSize(out, e.Size);
        return;
    case kCellTime: context.times.Append(out, e.WriteTime); return;
    case kCellAttributes:
        // The text has four characters in fixed order, with "-" for an unset flag: archive plus
        // read-only gives "a-r-".
        out += (e.Attributes & os::kAttrArchive) != 0 ? 'a' : '-';
        out += (e.Attributes & os::kAttrHidden) != 0 ? 'h' : '-';
        out += (e.Attributes & os::kAttrReadOnly) != 0 ? 'r' : '-';
        out += (e.Attributes & os::kAttrSystem) != 0 ? 's' : '-';
        return;
    case kCellFullName: appendName(out, state.NameOf(e), folder, context.options); return;
    case kCellNewName:
    case kCellNewExtension:
        // Calling an empty std::function would throw, so without a rename function the cell stays
        // empty.
        if (context.renameName)
            appendNewNamePart(out, context.renameName(EntryFolder(state, e), state.NameOf(e), e.WriteTime), folder,
                              kind == kCellNewExtension);
        return;
    case kCellFolder: out += state.PathOf(state.RealNode(e.Node)); return;
    case kCellStoredName: out += state.NameOf(e); return;
    // Handles kCellName and also any number without a case of its own, such as 8.
    default: appendName(out, folder ? state.NameOf(e) : NamePart(state, e), folder, context.options); return;
    }
}

void AppendCellText(std::string& out, int kind, int node, int position, const TstateOfBrowser& state,
                    const CellContext& context)
{
    // Display positions of entries start at 1, so the parent row has to return before EntryAt is
    // asked.
    if (position == 0) {
        if (kind == kCellName || kind == kCellFullName) out += context.parentRowText;
        return;
    }
    AppendEntryText(out, kind, state.entry(state.EntryAt(node, position)), state, context);
}

std::string CellText(int kind, int node, int position, const TstateOfBrowser& state, const CellContext& context)
{
    std::string out;
    AppendCellText(out, kind, node, position, state, context);
    return out;
}

}  // namespace vrx::panels
