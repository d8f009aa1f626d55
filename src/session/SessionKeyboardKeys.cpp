// Giving a keyboard key of the current profile a function, as the key function picker and
// velkinctl keyboard key do.
#include <string>

#include "config/FunctionNames.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "session/Session.h"

namespace {
// The apply flag handed back when a key really changed; an unchanged key returns 0.
constexpr int kKeyboardKeyWrite = 1;
} // namespace

CKeyEditResult CSession::AssignKeyboardKey(int nKey, EKbLayer eLayer, const KeyAssign& chosen,
                                           ISessionUi& ui) {
    Profile* p = Current();
    // A profile whose id is 0 is treated as no profile at all.
    if (!p || p->dwId == 0)
        return CKeyEditResult{EKeyEdit::NoProfile, 0};
    const int nKeys = KeyboardKeys::KeyCount(var);
    if (nKey < 0 || nKey >= nKeys) {
        ui.Message("There is no keyboard key " + std::to_string(nKey) + " (the keyboard has " +
                   std::to_string(nKeys) + " keys).");
        return CKeyEditResult{EKeyEdit::Refused, 0};
    }
    const KeyFun& fun = chosen.Main;
    // For a class 5 function, the chosen dwMacroId must pass MacroFits for this key and layer
    // against Limits().nMaxMacros before anything is stored.
    if (FunClass(fun.dwFun) == 5 &&
        !KeyboardKeys::MacroFits(*p, nKey, eLayer, fun.dwMacroId, Limits().nMaxMacros)) {
        ui.Message(Txt("tc_msg26"));
        return CKeyEditResult{EKeyEdit::Refused, 0};
    }
    const KeyAssign cur = p->Kb.KbKeys[nKey];
    // Only the chosen layer is compared. If it already holds the same function, the edit is done
    // with flag 0: no lock, no notify and nothing to write.
    if (KeyboardKeys::SameFunction(KeyboardKeys::LayerOf(cur, eLayer), fun))
        return CKeyEditResult{EKeyEdit::Done, 0};

    // KeyboardKeys::Assigned builds the new record from the key's default record, its current one,
    // the layer and the function.
    const KeyAssign n =
        KeyboardKeys::Assigned(KeyboardKeys::DefaultRecord(var, nKey), cur, eLayer, fun);
    {
        auto lock = LockProfile();
        p->Kb.KbKeys[nKey] = n;
    }
    // The log prints the layer first and then the key.
    LogPrint("Key[%d][%d] set to %s (funid=0x%08x)", static_cast<int>(eLayer), nKey,
             GetFunName(fun, var).c_str(), fun.dwFun);
    Notify(ESessionChange::KeyboardKeys, nKey);
    return CKeyEditResult{EKeyEdit::Done, kKeyboardKeyWrite};
}
