#include "android/Configuration.h"

#include <cctype>
#include <map>

#include "android/Device.h"
#include "android/JavaException.h"
#include "engine/core/TestReset.h"

namespace Android {

namespace {
int g_queries = 0;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
bool AllAlpha(const std::string& s) {
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

int Configuration::SdkInt() { return Device::Profile().SDK_INT; }

Locale Configuration::ParseLocale(const std::string& text) {
    // Cut before splitting, so a charset cannot end up in the country: "pt_BR.UTF-8" becomes
    // "pt_BR", then "pt" and "BR". Without a '.' or '@' the search gives npos and substr keeps the
    // whole text.
    std::string t = text.substr(0, text.find_first_of(".@"));
    size_t sep = t.find_first_of("_-");
    std::string language = t.substr(0, sep);
    std::string country = sep == std::string::npos ? "" : t.substr(sep + 1);
    // Drops whatever follows the second part: "de_DE_x" leaves "DE".
    country = country.substr(0, country.find_first_of("_-"));
    Locale out;
    // java.util.Locale drops what is not a language or region subtag.
    if (language.size() >= 2 && language.size() <= 8 && AllAlpha(language)) out.language = Lower(language);
    // Takes two letters, or three characters that start with a digit, such as "419". Otherwise the
    // country stays empty while the language is kept.
    if ((country.size() == 2 && AllAlpha(country)) || (country.size() == 3 && std::isdigit(static_cast<unsigned char>(country[0]))))
        out.country = Upper(country);
    // Android still reports the old ISO codes of these three languages.
    if (out.language == "he") out.language = "iw";
    if (out.language == "yi") out.language = "ji";
    if (out.language == "id") out.language = "in";
    return out;
}

Locale Configuration::PrimaryLocale() {
    if (!Device::IsOpen())
        throw JavaException("java.lang.NullPointerException: Attempt to invoke virtual method 'android.content.res.Resources "
                            "android.app.Activity.getResources()' on a null object reference");
    // Counted before the scripted failure is thrown, so a query scripted to fail counts too, while
    // one made without a device does not.
    ++g_queries;
    if (!scriptedFailure.empty()) throw JavaException(scriptedFailure);
    // Before API level 24 the configuration has one locale; the profile holds the primary one either way.
    return ParseLocale(Device::Profile().locale);
}

int Configuration::SystemLanguageOf(const Locale& locale) {
    // Holds old and new codes side by side ("iw" and "he", "in" and "id"), because ParseLocale
    // yields the old ones but a caller may fill a Locale by hand.
    static const std::map<std::string, int> numbers = {
        {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"cs", 7},  {"da", 8},  {"nl", 9},
        {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17},
        {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25},
        {"nb", 26}, {"no", 26}, {"nn", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sh", 31}, {"sr", 31},
        {"hr", 31}, {"bs", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38},
        {"vi", 39},
    };
    // Chinese is the one language whose number depends on the country: "zh_HK" gives 41, "zh_CN"
    // or a bare "zh" gives 40.
    if (locale.language == "zh")
        return (locale.country == "TW" || locale.country == "HK" || locale.country == "MO") ? 41 : 40;
    auto it = numbers.find(locale.language);
    return it == numbers.end() ? 42 : it->second;
}

int Configuration::SystemLanguage() {
    if (!Device::IsOpen()) return 42;
    return SystemLanguageOf(ParseLocale(Device::Profile().locale));
}

int Configuration::QueryCount() { return g_queries; }

void Configuration::ResetForTests() {
    g_queries = 0;
    scriptedFailure.clear();
}

LUMO_TEST_RESET(Android, Configuration::ResetForTests);

}  // namespace Android
