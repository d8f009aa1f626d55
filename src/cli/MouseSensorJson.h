#pragma once
// The sensor settings of a profile mode as velkinctl prints them: resolution levels, lift-off
// levels, report rate and pointer settings, counted from 1 as the window shows them.
#include <nlohmann/json.hpp>

#include "session/Session.h"

nlohmann::json DpiLevelsJson(const CSession& s, const Profile& p, int nMode);
nlohmann::json LodLevelsJson(const CSession& s, const Profile& p, int nMode);
nlohmann::json ReportRateJson(const CSession& s, const Profile& p, int nMode);
nlohmann::json PointerJson(const Profile& p, int nMode);
