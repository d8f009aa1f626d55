#pragma once
// The language a user's session asks for, as the locale variables name it, matched against
// the installation's language folders. A first start has no lang.ini of the user's yet: the
// window then speaks the session's language when the product line ships it.
#include <functional>
#include <string>
#include <vector>

#include "config/GlobalVar.h"

// Reads one environment variable; null or empty when it is not set.
using EnvReader = std::function<const char*(const char*)>;

// The locale names the session asks for, most wanted first: the entries of LANGUAGE
// (colon-separated) and then the first set of LC_ALL, LC_MESSAGES and LANG. LANGUAGE is
// only honoured when that locale is not "C" or "POSIX", as gettext does.
std::vector<std::string> WantedLocales(const EnvReader& getEnv);

// Index of the first entry of vLangs whose folder fits a wanted locale, or -1. A locale
// "de_AT.UTF-8@euro" fits the folders "de_AT", "de-AT" and "de" (case ignored); its full
// territory form is tried on every folder before the bare language.
int LangIndexForLocales(const std::vector<SkinEntry>& vLangs,
                        const std::vector<std::string>& vLocales);
