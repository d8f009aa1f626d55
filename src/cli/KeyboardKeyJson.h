#pragma once
// JSON form of a profile's keyboard keys for velkinctl: each key's index, name and the
// function of both halves (the key alone and with the Fn key), as the picker names them.
#include <nlohmann/json.hpp>

#include "session/Session.h"

nlohmann::json KeyboardKeyJson(const CSession& s, const Profile& p, int nKey);
// Every key the keyboard's default table has.
nlohmann::json KeyboardKeysJson(const CSession& s, const Profile& p);
