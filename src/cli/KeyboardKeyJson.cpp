/*
 * Turns a profile's keyboard key assignments into JSON, one object per key index. KeyboardKeysJson
 * walks from 0 to KeyboardKeys::KeyCount and calls KeyboardKeyJson for each index. KeyboardKeyJson
 * names the key from its default record, renders the main and Fn halves through HalfJson, and sets
 * "changed" from KeyboardKeys::DiffersFromDefault.
 */
#include "cli/KeyboardKeyJson.h"

#include "cli/KeyAssignJson.h"
#include "config/FunctionNames.h"
#include "config/KeyNames.h"
#include "session/KeyboardKeys.h"
#include "storage/WideField.h"

namespace {

// The "macro" field stays null unless FunClass gives 5 and dwMacroId is found among the session's
// macros.
nlohmann::json HalfJson(const CSession& s, const KeyFun& kf) {
    nlohmann::json jMacro = nullptr;
    if (FunClass(kf.dwFun) == 5)
        if (const StMacro* p = s.macros.Find(kf.dwMacroId))
            jMacro = GetWideField(p->szName, MACRO_NAME_LEN);
    return {{"dwFun", HexWordJson(kf.dwFun)},
            {"dwParam", HexWordJson(kf.dwParam)},
            {"dwMacroId", kf.dwMacroId},
            {"byMod", kf.byMod},
            {"byVk", kf.byVk},
            {"byVk2", kf.byVk2},
            {"name", GetFunName(kf, s.var)},
            {"macro", jMacro}};
}

} // namespace

nlohmann::json KeyboardKeyJson(const CSession& s, const Profile& p, int nKey) {
    const KeyAssign& k = p.Kb.KbKeys[nKey];
    // The name follows the default key code, not what the profile assigns, so a remapped key keeps
    // the same name; a default code of 0 gives an empty name.
    const uint8_t byVk = KeyboardKeys::DefaultRecord(s.var, nKey).Main.byVk;
    return {{"key", nKey},
            {"name", byVk != 0 ? GetKeyName(byVk, s.var.KbType) : std::string()},
            {"main", HalfJson(s, k.Main)},
            {"fn", HalfJson(s, k.Fn)},
            {"changed", KeyboardKeys::DiffersFromDefault(s.var, p, nKey)}};
}

nlohmann::json KeyboardKeysJson(const CSession& s, const Profile& p) {
    nlohmann::json j = nlohmann::json::array();
    for (int k = 0; k < KeyboardKeys::KeyCount(s.var); ++k)
        j.push_back(KeyboardKeyJson(s, p, k));
    return j;
}
