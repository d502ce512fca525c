#pragma once
// What a panel does with an entry outside itself: start the viewer or the editor on it,
// create a folder or a file in the panel's folder.

#include "panels/PanelState.h"

#include <string>
#include <string_view>

namespace vrx::panels {

// The "Viewer" and "Editor" settings: a program, optionally with arguments of its own.
struct ViewerPrograms {
    std::string viewer = "xdg-open";
    std::string editor = "xdg-open";
};

enum class ActionResult { Done, FileNotFound, NotStarted, Refused };

// Starts the viewer (or the editor) with the entry's full path as its last argument, in the
// entry's folder; a folder is opened with the viewer too.
ActionResult ViewEntry(const TstateOfBrowser& state, int node, int position, bool editor,
                       const ViewerPrograms& programs = {});
// Creates a folder of that name in node 1's folder. The name is one name: "/", "." and ".."
// are refused, so it cannot reach outside the panel's folder.
bool CreateFolderInNode(std::string_view name, const TstateOfBrowser& state);
// Creates an empty file of that name in node 1's folder unless something of that name
// exists, and starts the editor on it.
bool CreateAndEdit(std::string_view name, const TstateOfBrowser& state, const ViewerPrograms& programs = {});

// Whether text is a single usable file name.
bool IsPlainName(std::string_view name);

}  // namespace vrx::panels
