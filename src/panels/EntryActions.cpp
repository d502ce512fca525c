/*
 * Turns a panel entry or a typed name into a full path and acts on it, through the system or an
 * outside program. Positions and names are checked first, so a refused call changes nothing on
 * disk. Folders come from the state's node paths, and both viewer and editor are started through
 * startOn.
 */
#include "panels/EntryActions.h"

#include "panels/FolderListing.h"
#include "panels/ProgramStarter.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <cerrno>

namespace vrx::panels {

namespace {

bool startOn(const std::string& setting, const std::string& path, const std::string& folder)
{
    // Only the setting is split; the path is added afterwards as one argument, so a name with
    // spaces stays whole.
    std::vector<std::string> argv = SplitProgramSetting(setting);
    if (argv.empty()) return false;
    argv.push_back(path);
    return CurrentProgramStarter().Start(argv, folder);
}

}  // namespace

bool IsPlainName(std::string_view name)
{
    // A NUL would cut the path short in the C calls that receive it. Names that merely begin with
    // dots, such as "..a", pass.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

ActionResult ViewEntry(const TstateOfBrowser& state, int node, int position, bool editor,
                       const ViewerPrograms& programs)
{
    // Positions count from 1, so 0 is refused too.
    if (position < 1 || position > state.node(node).EntryCount) return ActionResult::Refused;
    const TFileEntry& e = state.entry(state.EntryAt(node, position));
    const std::string folder = EntryFolder(state, e);
    const std::string path = EntryPath(state, e);
    if (!os::pathExists(path)) return ActionResult::FileNotFound;
    const std::string& program = editor && !e.IsFolder() ? programs.editor : programs.viewer;
    return startOn(program, path, folder) ? ActionResult::Done : ActionResult::NotStarted;
}

bool CreateFolderInNode(std::string_view name, const TstateOfBrowser& state)
{
    if (state.NodeCount < 1 || (state.node(1).Flags & kNodeVirtual) != 0 || !IsPlainName(name)) return false;
    const std::string path = os::joinPath(NodePath(state, 1), name);
    // The umask narrows 0777, and mkdir fails when the name is already taken.
    return os::mkdir(path.c_str(), 0777) == 0;
}

bool CreateAndEdit(std::string_view name, const TstateOfBrowser& state, const ViewerPrograms& programs)
{
    if (state.NodeCount < 1 || (state.node(1).Flags & kNodeVirtual) != 0 || !IsPlainName(name)) return false;
    const std::string folder = NodePath(state, 1);
    const std::string path = os::joinPath(folder, name);
    if (!os::pathExists(path)) {
        // Exclusive creation: a file that appears meanwhile is never emptied.
        os::FileHandle created = os::openExclusiveWrite(path);
        // EEXIST means that the file appeared after the check above; the editor then opens that
        // one.
        if (!created && errno != EEXIST) return false;
    }
    return startOn(programs.editor, path, folder);
}

}  // namespace vrx::panels
