/*
 * Checks a list of named string parameters tied to one ini section. Lookups ignore case and try
 * the stored value, then the default, and throw when neither exists. Loading replaces the stored
 * values with those of the section; saving writes them back but leaves defaults out. A section
 * name must be given before either, and the text helpers at the end convert stored flags.
 */
#include "core/UserParameters.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

TEST(TUserParameters, ValuesWinOverDefaultsAndNamesIgnoreCase)
{
    TUserParameters p("Replacer");
    p.SetDefault("CreateBackUpCopy", "0");
    p.SetValue("CreateBackUpCopy", "-1");
    EXPECT_EQ(p.GetValue("createbackupcopy"), "-1");
    // Deleting removes just the stored value, so the default shows through again.
    p.DeleteValue("CREATEBACKUPCOPY");
    EXPECT_EQ(p.GetValue("CreateBackUpCopy"), "0");
    p.DeleteValue("NotThere");   // no effect

    p.SetValue("a", "1");
    p.SetValue("A", "2");
    p.SetDefault("x", "1");
    p.SetDefault("X", "2");
    // Names that differ in case share one entry, and the later write replaces the value.
    EXPECT_EQ(p.Values.pairs().size(), 1u);
    EXPECT_EQ(p.GetValue("a"), "2");
    EXPECT_EQ(p.GetValue("x"), "2");
}

TEST(TUserParameters, AddValueIfAbsentKeepsAStoredValue)
{
    TUserParameters p("Replacer");
    p.LoadFromIni(IniFile::parse("[Replacer]\nMSWORD_WHOLEWORD=-1\n"));
    p.AddValueIfAbsent("msword_wholeword", "0");
    p.AddValueIfAbsent("MSWORD_REPLACE_IN_FOOTNOTES", "-1");
    EXPECT_EQ(p.GetValue("MSWORD_WHOLEWORD"), "-1");
    EXPECT_EQ(p.GetValue("MSWORD_REPLACE_IN_FOOTNOTES"), "-1");
}

TEST(TUserParameters, LoadAndSaveCarryUnknownKeysButNeverDefaults)
{
    IniFile ini = IniFile::parse("[Batch Replacer]\nLIST_FIND_STR=41\nCustom=keep me\nInitialDir=/t\n[Other]\nx=1\n");
    TUserParameters p("Batch Replacer");
    p.SetValue("stale", "gone after load");
    p.LoadFromIni(ini);
    EXPECT_THROW(p.GetValue("stale"), UserParametersError);
    // Deleting from the list does not erase the key from the ini: the save writes the values it
    // has and leaves other keys alone, so 41 is still there below.
    p.DeleteValue("LIST_FIND_STR");
    p.DeleteValue("InitialDir");
    EXPECT_EQ(p.GetValue("custom"), "keep me");
    p.SetDefault("CreateBackUpCopy", "-1");
    p.SetValue("MSWORD_WHOLEWORD", "0");
    p.SaveToIni(ini);
    EXPECT_EQ(ini.readString("Batch Replacer", "Custom"), "keep me");
    EXPECT_EQ(ini.readString("Batch Replacer", "MSWORD_WHOLEWORD"), "0");
    // A saved default would become a stored value and hide a later change of the default.
    EXPECT_FALSE(ini.value("Batch Replacer", "CreateBackUpCopy"));
    EXPECT_EQ(ini.readString("Batch Replacer", "LIST_FIND_STR"), "41");   // the window's own key stays

    const std::string before = ini.text();
    TUserParameters empty("Batch Replacer");
    EXPECT_NO_THROW(empty.SaveToIni(ini));
    EXPECT_EQ(ini.text(), before);
}

TEST(TUserParameters, MisuseRaisesTheExactMessages)
{
    TUserParameters p;
    IniFile ini = IniFile::parse("[s]\nk=v\n");
    p.SetValue("k", "mine");
    const std::string before = ini.text();
    // Both calls must fail before they touch anything: the list keeps "mine" and the ini text
    // stays the same.
    for (int call = 0; call < 2; ++call) {
        try {
            if (call == 0) p.LoadFromIni(ini);
            else p.SaveToIni(ini);
            ADD_FAILURE() << "no error";
        } catch (const UserParametersError& e) {
            EXPECT_STREQ(e.what(), "Parameter section for TUserParameters object is undefined!");
        }
    }
    EXPECT_EQ(p.GetValue("k"), "mine");
    EXPECT_EQ(ini.text(), before);
    try {
        p.GetValue("sizeOfFirstPart");
        ADD_FAILURE() << "no error";
    } catch (const UserParametersError& e) {
        EXPECT_STREQ(e.what(), "Parameter sizeOfFirstPart is absent in the list! (userparameters)");
    }
}

TEST(TextToBool, AcceptsIntegersAndBooleanWords)
{
    // An integer other than 0 counts as true, and the whole text must parse, so "1x" gives no
    // value. True is written as -1, not 1.
    struct Case {
        const char* text;
        std::optional<bool> value;
    } const cases[] = {{"-1", true}, {"0", false}, {"1", true}, {"True", true}, {"FALSE", false},
                       {"42", true}, {"", std::nullopt}, {"yes", std::nullopt}, {"1x", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(TextToBool(c.text), c.value) << c.text;
    EXPECT_EQ(BoolToText(true), "-1");
    EXPECT_EQ(BoolToText(false), "0");
}

}  // namespace
}  // namespace vrx
