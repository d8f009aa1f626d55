// The session's locale variables choose the installation's language on a first start.
#include <gtest/gtest.h>

#include <map>

#include "config/LocaleLanguage.h"

namespace {
// Each entry gets the folder string in both of its fields, so a case only has to name the shipped
// folders.
std::vector<SkinEntry> Langs(std::initializer_list<const char*> folders) {
    std::vector<SkinEntry> v;
    for (const char* psz : folders)
        v.push_back({psz, psz});
    return v;
}
} // namespace

// The expected lists show the precedence: LC_ALL beats LC_MESSAGES, which beats LANG. A LANGUAGE
// list is split at colons, its empty items are dropped, and the chosen locale is appended last.
// LANGUAGE is ignored when the locale is C or when no locale variable is set at all.
TEST(LocaleLanguage, TheVariablesAreReadInGettextsOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> expected;
    } const kCases[] = {
        {{}, {}},
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, {"fr_FR"}},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "it_IT"}}, {"it_IT"}},
        {{{"LANG", "de_DE"}, {"LANGUAGE", "fr:pt_BR::"}}, {"fr", "pt_BR", "de_DE"}},
        // LANGUAGE is not heard while the locale is the neutral one.
        {{{"LANG", "C"}, {"LANGUAGE", "fr"}}, {"C"}},
        {{{"LANGUAGE", "fr"}}, {}},
    };
    for (const Case& c : kCases) {
        // The lambda stands in for getenv and returns nullptr for names missing from the case's
        // map. The returned pointer stays valid as long as c.env, which outlives the call.
        const auto v = WantedLocales([&c](const char* pszName) -> const char* {
            const auto it = c.env.find(pszName);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(v, c.expected) << ::testing::PrintToString(c.expected);
    }
}

// The expected value is an index into langs, or -1 when nothing matches. Folder names match
// without regard to case ("DE", "pt_br"), and the codeset and @modifier are dropped. C and POSIX
// never match, even a folder with the same name.
TEST(LocaleLanguage, ALocaleFindsItsFolder) {
    struct Case {
        std::vector<std::string> locales;
        std::vector<SkinEntry> langs;
        int nExpected;
    } const kCases[] = {
        {{"de_DE.UTF-8"}, Langs({"en", "de"}), 1},
        {{"de_AT.UTF-8@euro"}, Langs({"en", "DE"}), 1},
        {{"de_AT"}, Langs({"de", "de-AT"}), 1}, // the territory's own folder wins
        {{"pt_BR"}, Langs({"pt_br", "en"}), 0},
        {{"fr_FR", "de_DE"}, Langs({"en", "de"}), 1}, // the first wanted that is shipped
        {{"fr_FR"}, Langs({"en", "de"}), -1},
        {{"C.UTF-8"}, Langs({"c", "en"}), -1},
        {{"POSIX"}, Langs({"posix"}), -1},
        {{}, Langs({"en", "de"}), -1},
        {{"de_DE"}, Langs({}), -1},
        {{"d"}, Langs({"de"}), -1}, // a prefix is not a language
    };
    // Printing the wanted locales identifies the failing row, since several rows share the same
    // folder lists.
    for (const Case& c : kCases)
        EXPECT_EQ(LangIndexForLocales(c.langs, c.locales), c.nExpected)
            << ::testing::PrintToString(c.locales);
}
