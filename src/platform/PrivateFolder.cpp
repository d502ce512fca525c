/*
 * Makes a uniquely named folder of mode 0700 under an absolute TMPDIR, else under /tmp, and on
 * destruction unlinks its entries and then removes it. An empty path_ marks a failed creation, and
 * the destructor then does nothing.
 */
#include "platform/PrivateFolder.h"

#include "platform/SystemCalls.h"

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vrx::os {

PrivateFolder::PrivateFolder(const std::string& purpose)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        // The process id separates processes and the counter separates objects within one; the
        // clock's low 24 bits help against leftovers of an earlier process with the same id.
        const std::string candidate = base + "/vrx-" + purpose + "-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(counter.fetch_add(1)) + "-" + std::to_string(tick & 0xFFFFFF);
        if (os::mkdir(candidate.c_str(), 0700) == 0) {
            path_ = candidate;
            return;
        }
        if (errno != EEXIST) return;
    }
}

PrivateFolder::~PrivateFolder()
{
    if (path_.empty()) return;
    if (DIR* dir = os::opendir(path_.c_str())) {
        // Names are gathered first so that nothing is unlinked while the stream is still being
        // read.
        std::vector<std::string> names;
        while (const dirent* entry = os::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        os::closedir(dir);
        for (const std::string& name : names) os::unlink((path_ + "/" + name).c_str());
    }
    os::rmdir(path_.c_str());
}

}  // namespace vrx::os
