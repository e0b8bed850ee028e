/*
 * Checks how locale text becomes Java language and country codes and a system language number, and
 * what locale queries do once the device is closed.
 */
#include <gtest/gtest.h>

#include "android/Configuration.h"
#include "android/Device.h"
#include "android/JavaException.h"

using Android::Configuration;

TEST(ConfigurationTest, LocaleTextAsJavaKeepsIt) {
    struct Case {
        const char* text;
        const char* language;
        const char* country;
        int systemLanguage;
    };
    // Java's older codes are expected: "he" gives "iw", "yi" gives "ji" and "id" gives "in".
    // Encoding and @ suffixes are dropped; malformed "1x_ZZZZ" gives empty codes and 42.
    const Case cases[] = {
        {"he_IL.UTF-8", "iw", "IL", 17}, {"yi_US", "ji", "US", 42},  {"id_ID", "in", "ID", 20}, {"EN-gb", "en", "GB", 10},
        {"de_AT@euro", "de", "AT", 15},  {"sr_RS@latin", "sr", "RS", 31}, {"zh_CN", "zh", "CN", 40}, {"zh_HK", "zh", "HK", 41},
        {"es_419", "es", "419", 34},     {"fr", "fr", "", 14},       {"", "", "", 42},          {"1x_ZZZZ", "", "", 42},
        {"nb_NO", "nb", "NO", 26},       {"ar_EG", "ar", "EG", 1},
    };
    for (const Case& c : cases) {
        Android::Locale l = Configuration::ParseLocale(c.text);
        EXPECT_EQ(l.language, c.language) << c.text;
        EXPECT_EQ(l.country, c.country) << c.text;
        EXPECT_EQ(Configuration::SystemLanguageOf(l), c.systemLanguage) << c.text;
    }
}

TEST(ConfigurationTest, QueryWithoutActivityThrows) {
    Android::Device::Close();
    Configuration::ResetForTests();
    EXPECT_THROW(Configuration::PrimaryLocale(), Android::JavaException);
    // Does not throw like PrimaryLocale, but returns the number expected for an empty locale.
    EXPECT_EQ(Configuration::SystemLanguage(), 42);
}
