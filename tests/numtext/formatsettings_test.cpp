// SPDX-License-Identifier: MIT
// The separators of real locales, as the C library reports them. The test set-up
// generates sk_SK.UTF-8, sk_SK (ISO-8859-2), en_US.UTF-8 and de_DE.UTF-8.
#include "numtext/numtext.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

bool installed(const char* name)
{
    const locale_t locale = newlocale(LC_ALL_MASK, name, locale_t{});
    if (locale == locale_t{})
        return false;
    freelocale(locale);
    return true;
}

// Runs GetFormatSettings under an environment, and puts everything back.
class GetFormatSettingsTest : public testing::Test {
protected:
    void TearDown() override
    {
        unsetenv("LC_ALL");
        unsetenv("LC_NUMERIC");
        unsetenv("LANG");
        numtext::DefaultFormatSettings = {U'.', U','};
    }

    numtext::TFormatSettings loadWith(const char* variable, const char* value)
    {
        unsetenv("LC_ALL");
        unsetenv("LC_NUMERIC");
        unsetenv("LANG");
        setenv(variable, value, 1);
        numtext::DefaultFormatSettings = {U'?', U'~'};
        numtext::GetFormatSettings();
        return numtext::DefaultFormatSettings;
    }
};

TEST_F(GetFormatSettingsTest, ReadsTheSeparatorsOfRealLocales)
{
    struct Row {
        const char* locale;
        char32_t decimal;
        char32_t thousands;
    };
    const Row rows[] = {
        {"sk_SK.UTF-8", U',', U'\u202F'},  // the narrow no-break space, three bytes in UTF-8
        {"sk_SK", U',', U'\u00A0'},        // ISO-8859-2: the byte 0xA0, a no-break space
        {"en_US.UTF-8", U'.', U','},
        {"de_DE.UTF-8", U',', U'.'},
        {"C", U'.', U'\0'},  // an empty thousands separator
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        ASSERT_TRUE(installed(row.locale)) << "run the test set-up, which generates the locale";
        const numtext::TFormatSettings settings = loadWith("LC_ALL", row.locale);
        EXPECT_EQ(settings.DecimalSeparator, row.decimal);
        EXPECT_EQ(settings.ThousandSeparator, row.thousands);
    }
}

TEST_F(GetFormatSettingsTest, TakesTheNumericCategoryAndThenLang)
{
    EXPECT_EQ(loadWith("LC_NUMERIC", "de_DE.UTF-8").DecimalSeparator, U',');
    EXPECT_EQ(loadWith("LANG", "en_US.UTF-8").DecimalSeparator, U'.');
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ(loadWith("LC_NUMERIC", "de_DE.UTF-8").ThousandSeparator, U'.');
}

TEST_F(GetFormatSettingsTest, FallsBackWhenTheLocaleIsMissing)
{
    const numtext::TFormatSettings settings = loadWith("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(settings.DecimalSeparator, U'.');
    EXPECT_EQ(settings.ThousandSeparator, U',');
}

TEST_F(GetFormatSettingsTest, LeavesTheGlobalLocaleAlone)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    loadWith("LC_ALL", "sk_SK.UTF-8");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
