#pragma once
// Small pieces every subcommand shares: usage errors, JSON string escaping, the progress bar.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// Prints "vrx NAME: MESSAGE" to stderr and returns kExitUsage.
int usageError(std::string_view command, std::string_view message);
// A JSON string literal (quotes included) of UTF-8 text. A byte that is not part of valid
// UTF-8 is written as the lone surrogate \udcXX (XX its value), as Python's
// "surrogateescape" does, so the exact bytes of a name can be recovered from the JSON.
std::string jsonString(std::string_view text);

// Names for --files-from: FILE, or standard input for "-"; one per line, or ended by NUL
// bytes when nulSeparated (names that hold a newline). Empty names are skipped; a line's
// bytes are kept as they are. False with the reason in error.
bool readNameList(const std::string& file, bool nulSeparated, std::vector<std::string>& into, std::string& error);

// A one-line progress bar on stderr, drawn only when stderr is a terminal and at most a few
// times a second.
class ProgressBar {
public:
    explicit ProgressBar(bool enabled);
    ~ProgressBar();
    void update(std::int64_t done, std::int64_t total, std::string_view label);
    void clear();

private:
    bool enabled_;
    bool drawn_ = false;
    std::int64_t lastDrawMs_ = 0;
};

}  // namespace vrx::cli
