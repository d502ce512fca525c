#include "lobridge/FileUrl.h"

#include <gtest/gtest.h>

namespace vrx::lobridge {
namespace {

struct UrlCase {
    const char* path;
    const char* url;
};

class FileUrlCases : public ::testing::TestWithParam<UrlCase> {};

TEST_P(FileUrlCases, EncodesEveryByteThatNeedsItAndDecodesBack)
{
    EXPECT_EQ(FileUrl(GetParam().path), GetParam().url);
    EXPECT_EQ(PathFromFileUrl(GetParam().url), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileUrlCases,
    ::testing::Values(UrlCase{"/tmp/a.odt", "file:///tmp/a.odt"},
                      UrlCase{"/tmp/with space/b c.odt", "file:///tmp/with%20space/b%20c.odt"},
                      // "#", "%", "?" and ";" would end or change the URL if left as they are.
                      UrlCase{"/x/#1 50%?;.odt", "file:///x/%231%2050%25%3F%3B.odt"},
                      UrlCase{"/x/back\\slash+plus.odt", "file:///x/back%5Cslash%2Bplus.odt"},
                      // Letters beyond ASCII go as their UTF-8 bytes.
                      UrlCase{"/x/Größe ä.odt", "file:///x/Gr%C3%B6%C3%9Fe%20%C3%A4.odt"}));

TEST(FileUrl, ForeignUrlsGiveNoPath)
{
    EXPECT_EQ(PathFromFileUrl("http://host/a.odt"), "");
    EXPECT_EQ(PathFromFileUrl("file:///a%2"), "/a%2");   // a cut escape stays as written
}

}  // namespace
}  // namespace vrx::lobridge
