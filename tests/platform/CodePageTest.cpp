/*
 * Converts short texts between UTF-8 and single-byte code pages and compares the exact bytes.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

TEST(CodePage, ConvertsBothWaysAndMarksMissingCharacters)
{
    // The literal is split after \xdf because the e would otherwise be read as another hex digit.
    EXPECT_EQ(os::fromUtf8("Grüße €", os::kDefaultAnsiCodePage), std::string("Gr\xfc\xdf" "e \x80"));
    EXPECT_EQ(os::toUtf8("Gr\xfc\xdf" "e", os::kDefaultAnsiCodePage), "Grüße");
    EXPECT_EQ(os::fromUtf8("ä", "CP437"), std::string("\x84"));
    EXPECT_EQ(os::fromUtf8("Ж", "CP866"), std::string("\x86"));
    EXPECT_EQ(os::fromUtf8("Ж", "CP437"), std::string("?"));
    EXPECT_FALSE(os::fromUtf8("x", "NO-SUCH-CODEPAGE"));
}

}  // namespace
}  // namespace vrx
