#pragma once
// The lighting of a profile as velkinctl prints it (mouse show, keyboard show, pad show and
// the light commands).
#include <nlohmann/json.hpp>

#include "config/GlobalVar.h"
#include "storage/Profile.h"

nlohmann::json MouseLightJson(const CGlobalVar& var, const Profile& p, int nMode);
nlohmann::json KeyboardLightJson(const CGlobalVar& var, const Profile& p);
nlohmann::json PadLightJson(const CGlobalVar& var, const Profile& p);
