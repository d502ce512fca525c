#include "cli/CliSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>

namespace vrx::cli {

int usageError(std::string_view command, std::string_view message)
{
    std::cerr << "vrx " << command << ": " << message << "\n";
    return kExitUsage;
}

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                // Pass valid UTF-8 sequences through; anything else becomes U+FFFD.
                int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
                bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
                for (int k = 1; valid && k < length; ++k)
                    valid = (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) == 0x80;
                if (valid) {
                    out.append(text.substr(i, static_cast<size_t>(length)));
                    i += static_cast<size_t>(length) - 1;
                } else {
                    out += "\xEF\xBF\xBD";
                }
            }
        }
    }
    out += '"';
    return out;
}

ProgressBar::ProgressBar(bool enabled) : enabled_(enabled && isatty(STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::update(std::int64_t done, std::int64_t total, std::string_view label)
{
    if (!enabled_) return;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch()).count();
    if (drawn_ && now - lastDrawMs_ < 200) return;
    lastDrawMs_ = now;
    const int width = 30;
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
    std::fprintf(stderr, "\r%80s\r", "");
    drawn_ = false;
}

}  // namespace vrx::cli
