// SPDX-License-Identifier: MIT
// The separators of Windows locales, as the system reports them for the
// thread's locale; the rows differ from the user's locale, which the settings
// must not take.
#include "numtext/numtext.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Runs GetFormatSettings under a thread locale, and puts everything back.
class GetFormatSettingsTest : public testing::Test {
protected:
    void SetUp() override { m_previous = GetThreadLocale(); }
    void TearDown() override
    {
        SetThreadLocale(m_previous);
        numtext::DefaultFormatSettings = {U'.', U','};
    }

    static numtext::TFormatSettings loadWith(LCID locale)
    {
        EXPECT_TRUE(SetThreadLocale(locale));
        numtext::DefaultFormatSettings = {U'?', U'~'};
        numtext::GetFormatSettings();
        return numtext::DefaultFormatSettings;
    }

    LCID m_previous = 0;
};

TEST_F(GetFormatSettingsTest, ReadsTheSeparatorsOfTheThreadsLocale)
{
    struct Row {
        const char* name;
        LANGID language;
        char32_t decimal;
        char32_t thousands;
    };
    const Row rows[] = {
        {"sk-SK", 0x041B, U',', U'\u00A0'},  // the byte 0xA0 of code page 1250
        {"en-US", 0x0409, U'.', U','},      {"de-DE", 0x0407, U',', U'.'},
        {"de-CH", 0x0807, U'.', U'\u2019'},  // the byte 0x92 of code page 1252, no Latin-1 control character
        {"ru-RU", 0x0419, U',', U'\u00A0'},  // code page 1251
        {"hi-IN", 0x0439, U'.', U','},       // a locale without an ANSI code page of its own
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const numtext::TFormatSettings settings = loadWith(MAKELCID(row.language, SORT_DEFAULT));
        EXPECT_EQ(settings.DecimalSeparator, row.decimal);
        EXPECT_EQ(settings.ThousandSeparator, row.thousands);
    }
}

}  // namespace
