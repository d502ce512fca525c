#include "cli/MatchingLines.h"

#include "cli/CliSupport.h"
#include "finder/ContentMatcher.h"
#include "platform/FileHandle.h"
#include "platform/SystemCalls.h"

#include <fcntl.h>

#include <memory>

namespace vrx::cli {

TLineTest TermsLineTest(const finder::ContentTerms& terms)
{
    // Lines are lines of 8-bit or UTF-8 text; a UTF-16 line would print half its bytes as NULs.
    finder::ContentTerms plain = terms;
    for (finder::TTermPattern& pattern : plain.patterns)
        if (pattern.encoding == finder::kEncodingUtf16 || pattern.encoding == finder::kEncodingUtf16BE)
            pattern.length = 0;
    auto matcher = std::make_shared<finder::ContentMatcher>(plain, false);
    auto scanner = std::make_shared<finder::ContentScanner>(*matcher);
    return [matcher, scanner](std::string_view line) {
        scanner->begin();
        return !line.empty() && scanner->feed(line.data(), line.size());
    };
}

namespace {

void writeLine(const std::string& path, long number, std::string_view line, bool json, std::FILE* out)
{
    std::string text;
    if (json) {
        text = "{\"path\":" + jsonString(path) + ",\"line\":" + std::to_string(number) +
               ",\"text\":" + jsonString(line) + "}\n";
    } else {
        text = path + ":" + std::to_string(number) + ":";
        text.append(line);
        text += '\n';
    }
    std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace

long PrintMatchingLines(const std::string& path, const TLineTest& test, bool json, std::FILE* out)
{
    // Non-blocking, so a FIFO that appeared meanwhile cannot hang the search.
    const os::FileHandle file(os::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) return -1;
    long printed = 0;
    long number = 1;
    std::string line;
    char buffer[65536];
    for (;;) {
        const ssize_t n = os::read(file.get(), buffer, sizeof buffer);
        if (n < 0) return -1;
        if (n == 0) break;
        std::string_view block(buffer, static_cast<std::size_t>(n));
        for (std::size_t end = block.find('\n'); end != std::string_view::npos; end = block.find('\n')) {
            // Whole lines of the block are tested where they lie; only a line cut by the block
            // end is gathered.
            std::string_view whole = block.substr(0, end);
            if (!line.empty()) {
                line.append(whole);
                whole = line;
            }
            if (test(whole)) {
                writeLine(path, number, whole, json, out);
                ++printed;
            }
            line.clear();
            ++number;
            block.remove_prefix(end + 1);
        }
        line.append(block);
    }
    if (!line.empty() && test(line)) {
        writeLine(path, number, line, json, out);
        ++printed;
    }
    return printed;
}

}  // namespace vrx::cli
