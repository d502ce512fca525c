/*
 * Reads a folder tree back from disk as plain values, so that a test can compare it before and
 * after an operation, finds partial copies left behind and sets file times. Links are handled as
 * links: neither the tree walks nor the time setting follow them.
 */
#include "OperationTestSupport.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <unistd.h>

namespace vrx::fileops::test {

std::map<std::string, NodeState> snapshotTree(const std::string& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, NodeState> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = it->path().string();
        struct stat st {};
        ::lstat(path.c_str(), &st);
        NodeState node;
        node.mode = st.st_mode & 07777;
        // Keeps the fraction of the second: 2 s and 5 ns become 2000000005, so times within the
        // same second still differ.
        node.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        if (S_ISLNK(st.st_mode)) {
            node.type = 'l';
            node.mode = 0;  // link modes carry no meaning
            node.content = fs::read_symlink(path).string();
        } else if (S_ISDIR(st.st_mode)) {
            node.type = 'd';
        } else {
            node.type = 'f';
            node.content = vrx::test::readFile(path);
        }
        // Keys are relative to the root, so trees under different roots can compare equal; the
        // root itself gets no entry.
        out[it->path().lexically_relative(root).string()] = node;
    }
    return out;
}

std::vector<std::string> leftoverPartials(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(".vrxpart") != std::string::npos) out.push_back(entry.path());
    return out;
}

void setMtime(const std::string& path, long long unixSeconds)
{
    const struct timespec times[2] = {{unixSeconds, 0}, {unixSeconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace vrx::fileops::test
