#include "panels/FastTexts.h"

#include "core/DisplayTexts.h"
#include "core/FileTimes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>

namespace vrx::panels {
namespace {

TEST(FastTexts, SizesMatchFormatFileSize)
{
    std::mt19937_64 random(3);
    std::vector<std::uint64_t> values = {0, 9, 999, 1000, 4294967296ULL, 1000000000ULL, 0x7FFFFFFFFFFFFFFFULL};
    // File sizes are below 2^63.
    for (int i = 0; i < 2000; ++i) values.push_back(random() >> (1 + random() % 63));
    for (const std::uint64_t v : values) {
        std::string out = "x";
        AppendFileSize(out, v);
        EXPECT_EQ(out, "x" + FormatFileSize(static_cast<std::int64_t>(v))) << v;
    }
}

// The cache of local offsets must never change a text, in zones with daylight saving, with
// half and three-quarter hour offsets and with the old local mean times of their history.
TEST(FastTexts, TimesMatchFileTimeToTextInManyZones)
{
    const char* saved = std::getenv("TZ");
    const std::string previous = saved != nullptr ? saved : "";
    std::mt19937_64 random(4);
    for (const char* zone : {"UTC", "Europe/Berlin", "America/St_Johns", "Asia/Kathmandu", "Australia/Lord_Howe",
                             "Europe/Amsterdam", "Pacific/Chatham"}) {
        setenv("TZ", zone, 1);
        tzset();
        FileTimeWriter writer;
        for (int i = 0; i < 4000; ++i) {
            // Mostly near one another (a cache that hits), some anywhere from 1601 on.
            const os::FileTime t = i % 4 == 0 ? random() % 0x0300000000000000ULL
                                              : 130000000000000000ULL + (random() % 2000000000000000ULL);
            std::string out;
            writer.Append(out, t);
            ASSERT_EQ(out, FileTimeToText(t)) << zone << " " << t;
        }
        // Both sides of a daylight-saving change, minute by minute.
        const os::FileTime march2026 = os::toFileTime(1774746000 - 7200);
        for (int minute = 0; minute < 300; ++minute) {
            const os::FileTime t = march2026 + static_cast<os::FileTime>(minute) * 600000000ULL;
            std::string out;
            writer.Append(out, t);
            ASSERT_EQ(out, FileTimeToText(t)) << zone << " minute " << minute;
        }
    }
    if (saved != nullptr)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace vrx::panels
