#pragma once
// The current activity's configuration: its primary locale, as
// Resources.getConfiguration() gives it, and the system-language number the
// engine derives from it. The locale comes from the device profile (taken
// from LANG at first start).
#include <string>

namespace Android {

struct Locale {
    std::string language;  // Locale.getLanguage(): lower case, legacy codes kept ("iw", "ji", "in")
    std::string country;   // Locale.getCountry(): upper case, may be empty
};

class Configuration {
public:
    // Build$VERSION.SDK_INT.
    static int SdkInt();
    // getLocales().get(0) from API level 24 on, the field `locale` before it.
    // Throws JavaException without a current activity (no device open) or when
    // the device is scripted to fail the query.
    static Locale PrimaryLocale();
    // The engine's system-language number (0..42, 42 unknown) for the device locale.
    static int SystemLanguage();
    // Parses "ll", "ll_CC" or "ll-CC" (".charset" and "@variant" dropped) the way
    // java.util.Locale keeps it.
    static Locale ParseLocale(const std::string& text);
    static int SystemLanguageOf(const Locale& locale);

    // How many locale queries reached the Java side (tests).
    static int QueryCount();
    // Tests: every query throws JavaException with this text while it is non-empty.
    static inline std::string scriptedFailure;
    static void ResetForTests();
};

}  // namespace Android
