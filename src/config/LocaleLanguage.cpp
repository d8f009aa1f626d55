/*
 * Turns the session's locale variables into an ordered list of wanted locale names and picks the
 * first installed language folder that fits one of them. WantedLocales gathers the names through
 * an environment reader. LangIndexForLocales reduces each name to lower-case candidates with
 * underscores and compares them with folder names normalised the same way.
 */
#include "config/LocaleLanguage.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string str) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(str.begin(), str.end(), str.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return str;
}

bool IsNeutral(const std::string& strLocale) {
    // Neutral means empty, "C", "POSIX" or any "C." form such as "C.UTF-8".
    return strLocale.empty() || strLocale == "C" || strLocale == "POSIX" ||
           strLocale.rfind("C.", 0) == 0;
}

// "de_AT.UTF-8@euro" -> {"de_at", "de"}; the neutral locales give nothing.
std::vector<std::string> Candidates(const std::string& strLocale) {
    if (IsNeutral(strLocale))
        return {};
    // The name is cut at the first '.' or '@' and every '-' becomes '_', so "pt-BR.UTF-8" gives
    // "pt_br" and then "pt".
    std::string str = strLocale.substr(0, strLocale.find_first_of(".@"));
    std::replace(str.begin(), str.end(), '-', '_');
    str = Lower(str);
    std::vector<std::string> v;
    if (str.empty())
        return v;
    v.push_back(str);
    const size_t nUnderscore = str.find('_');
    // A name starting with '_' gives no bare-language candidate.
    if (nUnderscore != std::string::npos && nUnderscore > 0)
        v.push_back(str.substr(0, nUnderscore));
    return v;
}

} // namespace

std::vector<std::string> WantedLocales(const EnvReader& getEnv) {
    auto get = [&getEnv](const char* pszName) -> std::string {
        const char* psz = getEnv ? getEnv(pszName) : nullptr;
        return psz ? std::string(psz) : std::string();
    };
    std::string strLocale;
    // The first variable that is set and non-empty wins.
    for (const char* pszName : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        strLocale = get(pszName);
        if (!strLocale.empty())
            break;
    }
    std::vector<std::string> v;
    if (!IsNeutral(strLocale)) {
        const std::string strList = get("LANGUAGE");
        size_t nStart = 0;
        // The "<=" keeps the last piece, and empty pieces are skipped, so "fr::de" gives "fr" and
        // "de".
        while (nStart <= strList.size()) {
            const size_t nEnd = std::min(strList.find(':', nStart), strList.size());
            if (nEnd > nStart)
                v.push_back(strList.substr(nStart, nEnd - nStart));
            nStart = nEnd + 1;
        }
    }
    if (!strLocale.empty())
        v.push_back(strLocale);
    return v;
}

int LangIndexForLocales(const std::vector<SkinEntry>& vLangs,
                        const std::vector<std::string>& vLocales) {
    for (const std::string& strLocale : vLocales) {
        for (const std::string& strWanted : Candidates(strLocale)) {
            for (size_t i = 0; i < vLangs.size(); ++i) {
                // Folder names are normalised like the candidates, so "de-AT" matches "de_at".
                std::string strFolder = Lower(vLangs[i].szFolder);
                std::replace(strFolder.begin(), strFolder.end(), '-', '_');
                if (!strFolder.empty() && strFolder == strWanted)
                    return static_cast<int>(i);
            }
        }
    }
    return -1;
}
