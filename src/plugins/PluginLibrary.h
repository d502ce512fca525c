#pragma once
// One loaded plug-in library, unloaded when the object goes. Only an absolute path to a
// regular file is ever handed to the loader, so no search path (LD_LIBRARY_PATH, the current
// folder) can put another library in its place; a file that others than its owner may write
// is refused as well, since anyone who can change it could run code in the program.

#include <string>

namespace vrx::plugins {

class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // Why it did not load (for tests and diagnostics).
    const std::string& error() const { return error_; }
    // The address of an export, or nullptr.
    void* symbol(const char* name) const;
    void* handle() const { return handle_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

// Whether a path may be loaded at all (absolute, a regular file, not writable by group or others).
bool IsLoadablePluginPath(const std::string& path);

}  // namespace vrx::plugins
