/*
 * Checks a path, loads the library and keeps its handle for symbol lookups until destruction; a
 * failure leaves the handle null and a reason in error_.
 */
#include "plugins/PluginLibrary.h"

#include "platform/SystemCalls.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace vrx::plugins {

bool IsLoadablePluginPath(const std::string& path)
{
    if (path.empty() || path.front() != '/') return false;
    struct stat st {};
    // stat follows symbolic links, so the type and write bits tested below are those of the link's
    // target.
    if (os::stat(path.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

PluginLibrary::PluginLibrary(const std::string& path)
{
    if (!IsLoadablePluginPath(path)) {
        error_ = "not an absolute path to a regular file only its owner can write";
        return;
    }
    // RTLD_LOCAL: one plug-in's symbols never stand in for another's.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        // dlerror may return null, which must not be assigned to a std::string.
        const char* why = dlerror();
        error_ = why != nullptr ? why : "dlopen failed";
    }
}

PluginLibrary::~PluginLibrary()
{
    if (handle_ != nullptr) dlclose(handle_);
}

void* PluginLibrary::symbol(const char* name) const
{
    // On Linux a null handle would make dlsym search the whole program's symbols, so an unloaded
    // library has to answer nullptr itself.
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

}  // namespace vrx::plugins
