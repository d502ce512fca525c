/*
 * Reports bad usage, escapes text for JSON, reads lists of names and draws a progress line for the
 * subcommands. The JSON escaper asks a UTF-8 check at each byte above ASCII whether a whole
 * character starts there, and escapes the byte alone if not. The list reader works in blocks and
 * carries an unfinished name from one block to the next. The progress bar remembers whether it is
 * on screen, so callers clear it before they print and the destructor removes what is left.
 */
#include "cli/CliSupport.h"

#include "platform/FileHandle.h"
#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace vrx::cli {

int usageError(std::string_view command, std::string_view message)
{
    std::cerr << "vrx " << command << ": " << message << "\n";
    return kExitUsage;
}

namespace {

// The length of the valid UTF-8 sequence at text[i] (no overlong forms, no surrogates, at
// most U+10FFFF), or 0.
std::size_t validSequence(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char c = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;   // the allowed range of the second byte
    // C0 and C1 could only start overlong forms, so two-byte leads begin at C2. Continuation bytes
    // and F5 upward match no branch and leave length 0.
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would encode a
        // surrogate.
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    }
    // Must come before byte(1) is read: a sequence cut off by the end of the text counts as
    // invalid.
    if (length == 0 || i + length > text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    char buffer[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (const std::size_t length = validSequence(text, i); length > 0) {
                out.append(text.substr(i, length));
                // The loop's own ++i steps over the last byte, so a three-byte character adds 2
                // here.
                i += length - 1;
            } else {
                std::snprintf(buffer, sizeof buffer, "\\udc%02x", c);
                out += buffer;
            }
        }
    }
    out += '"';
    return out;
}

bool readNameList(const std::string& file, bool nulSeparated, std::vector<std::string>& into, std::string& error)
{
    const bool standardInput = file == "-";
    // For standard input the handle holds -1 and so never owns descriptor 0.
    const os::FileHandle opened(standardInput ? -1 : os::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = standardInput ? STDIN_FILENO : opened.get();
    if (fd < 0) {
        error = "cannot open the list " + file + ": " + std::strerror(errno);
        return false;
    }
    const char end = nulSeparated ? '\0' : '\n';
    std::string name;
    char buffer[65536];
    for (;;) {
        const ssize_t n = os::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            error = "cannot read the list " + (standardInput ? std::string("on standard input") : file) + ": " +
                    std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        for (ssize_t k = 0; k < n; ++k) {
            if (buffer[k] != end) {
                // name lives outside the read loop, so a name split between two blocks is joined.
                name += buffer[k];
            } else if (!name.empty()) {
                into.push_back(std::move(name));
                name.clear();
            }
        }
    }
    // The last name counts even without its end byte.
    if (!name.empty()) into.push_back(std::move(name));
    return true;
}

ProgressBar::ProgressBar(bool enabled) : enabled_(enabled && isatty(STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::update(std::int64_t done, std::int64_t total, std::string_view label)
{
    if (!enabled_) return;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch()).count();
    // drawn_ is false after clear(), so the bar comes back at the next update without waiting out
    // the 200 ms.
    if (drawn_ && now - lastDrawMs_ < 200) return;
    lastDrawMs_ = now;
    const int width = 30;
    // 45 of 100 gives 45 * 30 / 100 = 13 marks; a total of 0 gives an empty bar. The resize below
    // also cuts a bar that would run past 30.
    const int filled = total > 0 ? static_cast<int>(done * width / total) : 0;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(width, '.');
    std::string name(label.substr(0, 40));
    std::fprintf(stderr, "\r[%s] %3d%% %-40s", bar.c_str(), total > 0 ? static_cast<int>(done * 100 / total) : 0,
                 name.c_str());
    drawn_ = true;
}

void ProgressBar::clear()
{
    if (!enabled_ || !drawn_) return;
    // 80 blanks cover the 78 columns update() fills: 32 for the bar, 6 for the percentage with its
    // spaces, 40 for the label.
    std::fprintf(stderr, "\r%80s\r", "");
    drawn_ = false;
}

}  // namespace vrx::cli
