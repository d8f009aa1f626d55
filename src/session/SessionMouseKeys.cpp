// Giving a mouse button of the current profile a function: completing a menu choice,
// assigning the finished KeyAssign with its rules, and the key-set buttons.
#include <set>
#include <string>

#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "platform/MessageBox.h"
#include "session/KeyDialogRules.h"
#include "session/Session.h"

namespace {

// Shown in a platform message box, not through ui, when an extended key index is bad.
constexpr const char* kWrongExKey = "Wrong Ex Key Index";
constexpr int kExKeyNum = 6;
// Buttons 0..19 of a key set go to the device; the macro buffers serve those.
constexpr int kSentKeys = 20;
// With separate buffers each store serves at most this many distinct ids on sent keys.
constexpr int kMacroMax = 10;
// With shared buffers macros and bullets together stay below this, and bullets alone below
// kSharedBulletMax.
constexpr int kSharedMacroMax = 14;
constexpr int kSharedBulletMax = 8;

CKeyEditResult Result(EKeyEdit e, int nApplyFlag = 0) {
    return CKeyEditResult{e, nApplyFlag};
}

// A button a profile has a record for; the window offers no other, velkinctl says so itself.
bool ValidButton(int nButton, ISessionUi& ui) {
    if (nButton >= 0 && nButton < MS_KEY_MAX)
        return true;
    ui.Message("There is no mouse button " + std::to_string(nButton + 1) + ".");
    return false;
}

// The button's slot in the key set that mode currently uses; indices are not checked here.
KeyAssign& Slot(Profile& pro, int nMode, int nButton) {
    return pro.Ms.Mode[nMode].Keys[MouseKeys::CurrentKeySet(pro, nMode)][nButton];
}

} // namespace

// Collects the distinct macro and bullet ids on buttons 0..19 of each mode's current set, skipping
// the slot being replaced and ids gone from their store. With low nibble 1 or 3 of MsFw the
// buffers are shared: 13 others of which 3 bullets take one more, 14 do not, and 8 other bullets
// refuse even a macro. Otherwise each kind has its own ten: ten distinct macros elsewhere refuse
// an eleventh.
bool CSession::MacroBuffersTake(const Profile& pro, int nMode, int nButton,
                                const KeyAssign& key) const {
    const uint32_t nClass = FunClass(key.Main.dwFun);
    std::set<uint32_t> setMacros, setBullets;
    for (int m = 0; m < MS_MODE_NUM; ++m) {
        const int nSet = MouseKeys::CurrentKeySet(pro, m);
        for (int i = 0; i < kSentKeys; ++i) {
            // Only the slot that is replaced gives its macro up: button k of the other modes
            // keeps holding a buffer.
            if (m == nMode && i == nButton)
                continue;
            const KeyFun& kf = pro.Ms.Mode[m].Keys[nSet][i].Main;
            if (FunClass(kf.dwFun) == 5 && macros.Find(kf.dwMacroId))
                setMacros.insert(kf.dwMacroId);
            else if (FunClass(kf.dwFun) == 12 && bullets.Find(kf.dwMacroId))
                setBullets.insert(kf.dwMacroId);
        }
    }
    const std::set<uint32_t>& setOwn = nClass == 5 ? setMacros : setBullets;
    if (setOwn.count(key.Main.dwMacroId))
        return true; // shares a buffer that is loaded anyway
    const int i = int(setMacros.size());
    const int g = int(setBullets.size());
    const int nNibble = var.MsFw & 0xF;
    if (nNibble == 1 || nNibble == 3)
        return !(i + g >= kSharedMacroMax || g >= kSharedBulletMax);
    return nClass == 5 ? i < kMacroMax : g < kMacroMax;
}

// The plain path, with no gun option to store.
CKeyEditResult CSession::AssignMouseKey(int nButton, const KeyAssign& key, ISessionUi& ui,
                                        int nMode) {
    return AssignMouseKeyWith(nButton, key, ui, nMode, nullptr);
}

// The order is profile, button, left-click rule, buffer room, then the write under the lock. A
// function other than left click is refused unless another of the first KeyCount buttons in the
// set still left-clicks: replacing the only left click with a macro is refused.
CKeyEditResult CSession::AssignMouseKeyWith(int nButton, const KeyAssign& key, ISessionUi& ui,
                                            int nMode, const uint8_t* pbyGunOpt) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    if (!ValidButton(nButton, ui))
        return Result(EKeyEdit::Refused);
    const int m = MouseKeys::EditMode(*p, nMode);
    const int nSet = MouseKeys::CurrentKeySet(*p, m);
    const KeyAssign* pSet = p->Ms.Mode[m].Keys[nSet];

    // The rules read the profile without the lock: only this thread writes it.
    if (key.Main.dwFun != FUN_LEFT_CLICK) {
        bool bOtherClick = false;
        for (int i = 0; i < MouseKeys::KeyCount(var) && !bOtherClick; ++i)
            bOtherClick = i != nButton && pSet[i].Main.dwFun == FUN_LEFT_CLICK;
        if (!bOtherClick) {
            ui.Message(Txt("tc_ms12"));
            return Result(EKeyEdit::Refused);
        }
    }
    const uint32_t nClass = FunClass(key.Main.dwFun);
    if ((nClass == 5 || nClass == 12) && !MacroBuffersTake(*p, m, nButton, key)) {
        ui.Message(Txt("tc_msg26"));
        return Result(EKeyEdit::Refused);
    }

    KeyAssign n = key;
    // The new function keeps the nMatrixInx of the button's default in MsDefKey[0], whatever the
    // caller's key held.
    const KeyAssign& def = var.Dev.Keys.MsDefKey[0][nButton];
    n.Main.nMatrixInx = def.Main.nMatrixInx;
    {
        auto lock = LockProfile();
        KeyAssign& a = Slot(*p, 0, nButton);
        KeyAssign& b = Slot(*p, 1, nButton);
        // Otherwise a button that held the mode switch in either mode gets its default back in
        // both, so no one-sided switch remains, and then the target mode's slot takes the new
        // function.
        if (n.Main.dwFun == FUN_MODE_SWITCH) {
            // The mode switch works only when both switchable modes have it on this button.
            a = n;
            b = n;
        } else {
            if (a.Main.dwFun == FUN_MODE_SWITCH || b.Main.dwFun == FUN_MODE_SWITCH) {
                a = def;
                b = def;
            }
            Slot(*p, m, nButton) = n;
        }
        // The gun option is stored on mode 1 only.
        if (pbyGunOpt)
            p->Ms.Mode[1].byGunOpt = *pbyGunOpt;
    }
    Notify(ESessionChange::MouseKeys, nButton);
    return Result(EKeyEdit::Done, 1);
}

// Builds a KeyAssign from the menu word by its class and code, then hands it to
// AssignMouseKeyWith. Cancelled means the user backed out of an input; Refused means a check said
// no.
CKeyEditResult CSession::ChooseMouseKey(uint32_t dwWord, int nButton, ISessionUi& ui,
                                        IMouseKeyInputs& inputs, int nMode) {
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    if (!ValidButton(nButton, ui))
        return Result(EKeyEdit::Refused);
    const int m = MouseKeys::EditMode(*p, nMode);
    // A copy: the inputs may run an event loop in which the profile changes.
    const KeyAssign cur = Slot(*p, m, nButton);
    const uint32_t nClass = FunClass(dwWord);
    const uint32_t dwCode = FunCode(dwWord);
    KeyAssign n{};
    const uint8_t* pbyGunOpt = nullptr;
    uint8_t byGunOpt = 0;

    if (nClass == 5) {
        if (macros.Count() == 0) {
            ui.Message(Txt("tc_msg9"));
            return Result(EKeyEdit::Refused);
        }
        uint32_t dwId = 0;
        if (!inputs.PickMacro(dwId))
            return Result(EKeyEdit::Cancelled);
        n.Main.dwFun = FUN_MACRO;
        n.Main.dwMacroId = dwId;
    } else if (nClass == 2) {
        uint8_t byMod = 0, byVk = 0, byVk2 = 0;
        // A capture with neither modifier nor key counts as cancelled; with no modifier the key is
        // stored under a different function word.
        if (!inputs.CaptureCombo(byMod, byVk, byVk2) || (byMod == 0 && byVk == 0))
            return Result(EKeyEdit::Cancelled);
        n.Main.byMod = byMod;
        n.Main.byVk = byVk;
        n.Main.byVk2 = byVk2;
        n.Main.dwFun = byMod != 0 ? FUN_COMBO : 0x020000A0;
    } else if (dwCode == 0xA4) {
        CFireKey fire = FireKeyFrom(cur);
        if (!inputs.FireKey(cur, fire))
            return Result(EKeyEdit::Cancelled);
        n.Main.dwFun = FUN_FIRE;
        n.Main.dwParam = FireParam(fire);
    } else if (nClass == 8 && (dwCode & 0xFF) == 0xA6) {
        n.Main.dwFun = FUN_DPI_LOCK;
        // The parameter is bits 8..15 of the word plus one: a byte of 2 there gives 3.
        n.Main.dwParam = ((dwWord >> 8) & 0xFF) + 1;
    } else if (nClass == 8 && dwCode == 0xAF) {
        // Only one key-snipe button per set; choosing it again on the button that has it is
        // allowed.
        const int nSet = MouseKeys::CurrentKeySet(*p, m);
        for (int i = 0; i < MS_KEY_MAX; ++i) {
            if (i != nButton && p->Ms.Mode[m].Keys[nSet][i].Main.dwFun == FUN_KEY_SNIPE) {
                ui.Message(Txt("tc_keysnipe2"));
                return Result(EKeyEdit::Refused);
            }
        }
        uint32_t dwColour = 0;
        if (!inputs.PickColour(dwColour))
            return Result(EKeyEdit::Cancelled);
        n.Main.dwFun = FUN_KEY_SNIPE;
        n.Main.dwParam = dwColour;
    } else if (nClass == 8 && dwCode == 0xAD) {
        n.Main.dwFun = FUN_CUSTOM_KEY;
        n.Main.dwParam = uint32_t(var.Dev.Keys.nCustomKeyParam);
    } else if (nClass == 11) {
        const uint32_t i = dwCode;
        // The code is the extended key index; an index of kExKeyNum or more, or one whose ExKey
        // entry is zero, is refused.
        if (i >= kExKeyNum || var.Dev.Ms.ExKey[i] == 0) {
            PlatformMessageBox("Error", kWrongExKey);
            return Result(EKeyEdit::Refused);
        }
        n.Main.dwFun = dwWord;
        n.Main.dwParam = uint32_t(var.Dev.Ms.ExKey[i]);
    } else if (nClass == 10 && dwCode == 0xC0) {
        // Only a button that does not hold a gun key yet is counted against the limit, over mode
        // 1's current set: with KeyCount 8, eight gun keys already there refuse a ninth.
        if (cur.Main.dwFun != FUN_GUN_KEY) {
            const MsMode& two = p->Ms.Mode[1];
            int nGuns = 0;
            for (const KeyAssign& k : two.Keys[MouseKeys::CurrentKeySet(*p, 1)])
                nGuns += k.Main.dwFun == FUN_GUN_KEY ? 1 : 0;
            if (nGuns > MouseKeys::KeyCount(var) - 1) {
                ui.Message(Txt("tc_chiji20"));
                return Result(EKeyEdit::Refused);
            }
        }
        CGunPreset gun = GunPresetFrom(cur, p, var.Dev.Ms);
        if (!inputs.GunPreset(cur, gun))
            return Result(EKeyEdit::Cancelled);
        FillGunKey(gun, n);
        byGunOpt = gun.byGunOpt;
        pbyGunOpt = &byGunOpt;
    } else if (nClass == 10 && dwCode == 0xC2) {
        n.Main.dwFun = FUN_GUN_SWITCH;
    } else {
        n.Main.dwFun = dwWord;
    }
    // An input may have run an event loop in which the profile went away.
    if (Current() != p)
        return Result(EKeyEdit::Cancelled);
    // m has already gone through EditMode; AssignMouseKeyWith passes it through EditMode again.
    return AssignMouseKeyWith(nButton, n, ui, m, pbyGunOpt);
}

// Sets 0 to 2 only. Stored in the profile just when the firmware keeps key sets, which pbStored
// reports; the apply flag is 3 when mode two holds gun keys, else 1.
CKeyEditResult CSession::SelectMouseKeySet(int nKeySet, bool* pbStored) {
    if (pbStored)
        *pbStored = false;
    Profile* p = Current();
    if (!p || p->dwId == 0)
        return Result(EKeyEdit::NoProfile);
    if (nKeySet < 0 || nKeySet > 2)
        return Result(EKeyEdit::Refused);
    LogPrint("SwitchKeyMode to 0x%x", unsigned(nKeySet));
    // With the other firmwares the buttons change only which set is shown.
    if (MouseKeys::KeySetStored(var)) {
        {
            auto lock = LockProfile();
            p->Ms.Mode[MouseKeys::EditMode(*p)].nKeySet = nKeySet;
        }
        if (pbStored)
            *pbStored = true;
    }
    Notify(ESessionChange::KeySet, nKeySet);
    return Result(EKeyEdit::Done, MouseKeys::ModeTwoHasGunKeys(*p) ? 3 : 1);
}

// Does nothing and returns false while ApplyNow is off or the flag is 0.
bool CSession::ApplyNow(int nFamily, int nFlag) {
    if (!var.ApplyNow || nFlag == 0)
        return false;
    return RequestApply(nFamily, nFlag);
}
