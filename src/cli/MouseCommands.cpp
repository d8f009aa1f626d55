// velkinctl mouse: the mouse buttons of a profile, as the key panel edits them. Every edit
// runs the session's operation the panel runs, so the menu a button offers, the completion
// of a choice and the rules of an assignment are the window's, and a refusal says what the
// window says. Buttons, modes and key sets are counted from 1 here, as the window shows them.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/ApplyRun.h"
#include "cli/CliSession.h"
#include "cli/KeyAssignJson.h"
#include "cli/LightJson.h"
#include "cli/MouseArgs.h"
#include "cli/MouseInputs.h"
#include "cli/MouseRun.h"
#include "cli/MouseSensorCommands.h"
#include "cli/MouseSensorJson.h"
#include "config/FunctionNames.h"
#include "config/GlobalVar.h"
#include "device/models/DeviceFamily.h"
#include "session/MouseKeys.h"
#include "storage/WideField.h"

namespace {

// Exit status given to CliFail for a malformed or out-of-range argument; the CliFail calls that
// leave it out use CliFail's own default status.
constexpr int kUsage = 2;

// CLI11 writes the parsed values into this struct. Only one subcommand runs per invocation, so a
// single global set serves key, keyset and mode. nButton is 1-based as typed. nValue holds SET for
// keyset and MODE for mode, both checked to 1..3 at registration.
struct CMouseOptions {
    CMouseRunOptions run;
    int nButton = 0;
    std::string strFunction;
    std::string strParam;
    CMouseKeyArgs inputs;
    int nValue = 0; // keyset / mode
};

// The options are bound to this object's fields by reference when they are registered, so it must
// stay at a fixed address until parsing ends. RegisterMouseCommands resets it to defaults.
CMouseOptions g_opt;

// Returns an empty string when no macro has the id. The name is read from the fixed-size wide
// field MACRO_NAME_LEN long.
std::string MacroNameOf(const CMacroStore& store, uint32_t dwId) {
    const StMacro* p = store.Find(dwId);
    return p ? GetWideField(p->szName, MACRO_NAME_LEN) : std::string();
}

// Only the Main function of the assignment is described, plus the assignment's dwGun. nButton is
// 0-based and printed plus one. Function class 5 looks its macro up in s.macros and class 12 in
// s.bullets. Any other class, or an id the store lacks, leaves "macro" as JSON null.
nlohmann::json ButtonJson(CSession& s, const KeyAssign& k, int nButton) {
    const KeyFun& kf = k.Main;
    const uint32_t nClass = FunClass(kf.dwFun);
    nlohmann::json jMacro = nullptr;
    if (nClass == 5 || nClass == 12) {
        const CMacroStore& store = nClass == 5 ? s.macros : s.bullets;
        // The Find check comes first so that a dangling id prints null rather than the empty
        // string MacroNameOf would return.
        if (store.Find(kf.dwMacroId))
            jMacro = MacroNameOf(store, kf.dwMacroId);
    }
    return {{"button", nButton + 1},
            {"dwFun", HexWordJson(kf.dwFun)},
            {"dwParam", HexWordJson(kf.dwParam)},
            {"dwMacroId", kf.dwMacroId},
            {"byMod", kf.byMod},
            {"byVk", kf.byVk},
            {"byVk2", kf.byVk2},
            {"dwGun", HexWordJson(k.dwGun)},
            {"name", GetFunName(kf, gVar)},
            {"macro", jMacro}};
}

// Returns a 0-based mode: the one --mode names, else the profile's current mode.
int EditMode(const Profile& p) {
    return MouseEditMode(p, g_opt.run);
}

// The session is opened with bChanging false, so nothing is saved or written. The scope makes the
// --profile profile current only for the command and restores the previous one when it is
// destroyed. "mode" is the mode being shown and "currentMode" is the profile's own mode; they
// differ when --mode names another one.
void RunShow(CCliContext& ctx) {
    CMouseRun run;
    OpenMouseRun(ctx, g_opt.run, false, run);
    CProfileScope scope(run.S(), g_opt.run.strProfile);
    const Profile& p = scope.Edited();
    const int m = EditMode(p);
    // Only the key set current for this mode is printed; the buttons of the other key sets are
    // not.
    const int nSet = MouseKeys::CurrentKeySet(p, m);
    nlohmann::json jButtons = nlohmann::json::array();
    // The button count comes from the device description in gVar, not from the profile.
    for (int i = 0; i < MouseKeys::KeyCount(gVar); ++i)
        jButtons.push_back(ButtonJson(run.S(), p.Ms.Mode[m].Keys[nSet][i], i));
    PrintJson(
        {{"profile",
          {{"dwId", HexWordJson(p.dwId)}, {"szName", GetWideField(p.szName, PROFILE_NAME_LEN)}}},
         {"mode", m + 1},
         {"currentMode", MouseKeys::EditMode(p) + 1},
         {"keySet", nSet + 1},
         {"buttons", jButtons},
         {"resolution", DpiLevelsJson(run.S(), p, m)},
         {"liftOff", LodLevelsJson(run.S(), p, m)},
         {"rate", ReportRateJson(run.S(), p, m)},
         {"pointer", PointerJson(p, m)},
         {"lighting", MouseLightJson(gVar, p, m)}});
}

// FUNCTION: a raw word, or the name of an entry of the button's menu.
uint32_t ResolveFunction(const Profile& p, int k, int m) {
    // A FUNCTION that parses as a number is taken as a raw word before any name lookup. Otherwise
    // the menu is built for this button, mode and profile. A heading entry fails and lists the
    // entries whose nParent is its index. A name that exists among all mouse functions but is
    // missing from this button's menu fails without kUsage. Anything else is a usage error.
    uint32_t dwWord = 0;
    if (ParseFunctionWord(g_opt.strFunction, dwWord))
        return dwWord;
    const std::vector<CKeyMenuItem> vMenu = BuildMouseKeyMenu(gVar, &p, k, m);
    const int n = MouseKeys::FindMenuName(vMenu, g_opt.strFunction);
    if (n >= 0) {
        const CKeyMenuItem& e = vMenu[size_t(n)];
        if (!e.bHeading)
            return e.dwFun;
        std::string strSubs;
        for (const CKeyMenuItem& sub : vMenu)
            if (sub.nParent == n)
                strSubs += (strSubs.empty() ? "" : ", ") + sub.strName;
        CliFail(g_opt.strFunction + " heads a sub-menu; choose one of its entries: " + strSubs,
                kUsage);
    }
    // Checking against the full function list tells "known, but not offered on this button" apart
    // from a name that does not exist.
    for (const CKeyFunName& f : MouseKeyFunctionNames(gVar))
        if (f.strName == g_opt.strFunction)
            CliFail("the menu of button " + std::to_string(k + 1) + " in mode " +
                    std::to_string(m + 1) + " offers no " + g_opt.strFunction);
    CliFail("FUNCTION must be a function word or a name velkinctl mouse key --help lists, not " +
                g_opt.strFunction,
            kUsage);
}

// The steps run in order. First the session is opened for a change and the edited profile is
// scoped. Then the button is checked against the device, the function is resolved, and the
// assignment is made. Finally the assigned button is printed, and the result is saved and written
// when --apply is given.
void RunKey(CCliContext& ctx) {
    CMouseRun run;
    OpenMouseRun(ctx, g_opt.run, true, run);
    CSession& s = run.S();
    CProfileScope scope(s, g_opt.run.strProfile);
    Profile& p = scope.Edited();
    const int m = EditMode(p);
    const int k = g_opt.nButton - 1;
    const int nKeys = MouseKeys::KeyCount(gVar);
    // CLI11 only bounds BUTTON by MS_KEY_MAX. Here it is narrowed to the device's own count: with
    // 6 buttons, BUTTON 8 gives k = 7 and fails.
    if (k < 0 || k >= nKeys)
        CliFail("BUTTON must be 1 to " + std::to_string(nKeys) + " (this mouse has " +
                    std::to_string(nKeys) + " buttons)",
                kUsage);
    const uint32_t dwWord = ResolveFunction(p, k, m);

    CCliSessionUi ui;
    // These inputs read the --macro, --combo, fire, --colour, --gun and --bullet options when the
    // session asks for them. The object is still queried after the edit for Problem() and
    // Unused().
    CCliMouseInputs inputs(g_opt.inputs, s.macros, s.bullets, gVar.Dev.Ms);
    CKeyEditResult r;
    {
        // The platform boxes of the edit are velkinctl's, also when the program runs it.
        CThreadMessageBoxScope boxes(ctx.msgSink);
        // --param skips the window's completion and assigns the raw word and parameter directly.
        // This is allowed only for functions that TakesRawParam accepts.
        if (!g_opt.strParam.empty()) {
            uint32_t dwParam = 0;
            if (!ParseFunctionWord(g_opt.strParam, dwParam))
                CliFail("--param must be a number from 0 to 0xFFFFFFFF, not " + g_opt.strParam,
                        kUsage);
            if (!MouseKeys::TakesRawParam(dwWord))
                CliFail("--param goes only with functions that take nothing else; " +
                            g_opt.strFunction + " is completed as the window completes it",
                        kUsage);
            // Value-initialising the assignment zeroes every field the command does not set,
            // including the key bytes, the macro id and dwGun.
            KeyAssign key{};
            key.Main.dwFun = dwWord;
            key.Main.dwParam = dwParam;
            r = s.AssignMouseKey(k, key, ui, m);
        } else {
            r = s.ChooseMouseKey(dwWord, k, ui, inputs, m);
        }
    }
    // Cancelled means an input was missing or malformed; Problem() holds the reason when one was
    // recorded. Refused and NoProfile print the session's message boxes and exit with status 1
    // through MouseRefused. Only Done goes on to printing.
    switch (r.eResult) {
    case EKeyEdit::Done:
        break;
    case EKeyEdit::Cancelled:
        CliFail(inputs.Problem().empty() ? "nothing was assigned" : inputs.Problem(), kUsage);
    case EKeyEdit::Refused:
    case EKeyEdit::NoProfile:
        MouseRefused(ctx, run);
    }
    // An option that was given but never asked for, such as --colour with a macro function, only
    // draws a warning on stderr; the assignment still stands.
    for (const std::string& strOption : inputs.Unused())
        std::fprintf(CliErr(), "velkinctl: %s was not needed for %s and is ignored\n",
                     strOption.c_str(), g_opt.strFunction.c_str());
    // The key set is read again after the edit, and the stored assignment is printed. This shows
    // what completion filled in, not what was typed.
    const int nSet = MouseKeys::CurrentKeySet(p, m);
    PrintJson(ButtonJson(s, p.Ms.Mode[m].Keys[nSet][k], k));
    // The apply flag the session returned for this edit decides what a --apply write sends.
    FinishMouseEdit(ctx, run, scope, g_opt.run, r.nApplyFlag);
}

// This command takes no --mode option. It works on the profile's stored mode, which must be index
// 1 (mode 2). The firmware, the key-set button for SET, and the firmware's storage are each
// checked before the session selects the set.
void RunKeySet(CCliContext& ctx) {
    CMouseRun run;
    OpenMouseRun(ctx, g_opt.run, true, run);
    CSession& s = run.S();
    CProfileScope scope(s, g_opt.run.strProfile);
    const Profile& p = scope.Edited();
    const int nSet = g_opt.nValue - 1;
    // The low byte of MsFw decides this: 0x20F masks to 15 and fails, while 0x210 masks to 16 and
    // passes on to the key-set button count.
    if ((gVar.MsFw & 0xFF) <= 15 || MouseKeys::KeySetButtonCount(gVar) == 0)
        CliFail("this mouse has no key-set keys (MsFw " + MouseHex(gVar.MsFw) +
                ", [MS] KeySwVk); its buttons have one key set per mode");
    if (p.Ms.nMode != 1)
        CliFail("key sets are switched in mode 2; the profile is in mode " +
                std::to_string(MouseKeys::EditMode(p) + 1) + " (velkinctl mouse mode 2)");
    if (!MouseKeys::KeySetButtonShown(gVar, &p, nSet))
        CliFail("key set " + std::to_string(nSet + 1) + " has no key-set key ([MS] KeySwVk)");
    if (!MouseKeys::KeySetStored(gVar))
        CliFail("this mouse's firmware (MsFw " + MouseHex(gVar.MsFw) +
                ") keeps no key set in the profile: the window only shows key set " +
                std::to_string(nSet + 1) + "; nothing was stored");
    // Any result other than Done ends the command through MouseRefused, so nothing is saved.
    const CKeyEditResult r = s.SelectMouseKeySet(nSet);
    if (r.eResult != EKeyEdit::Done)
        MouseRefused(ctx, run);
    FinishMouseEdit(ctx, run, scope, g_opt.run, r.nApplyFlag);
}

// MODE is converted to a 0-based index. No result is checked after SwitchMode. The save, and with
// --apply the write, always follow.
void RunMode(CCliContext& ctx) {
    CMouseRun run;
    OpenMouseRun(ctx, g_opt.run, true, run);
    CProfileScope scope(run.S(), g_opt.run.strProfile);
    run.S().SwitchMode(g_opt.nValue - 1, false);
    // The mouse takes the profile's mode at the end of every write; the keys are the least
    // a write sends.
    FinishMouseEdit(ctx, run, scope, g_opt.run, 1);
}

// Lists the function names wrapped at 92 columns; nLine starts at 1 for the leading space. For
// example, at nLine 85 a 6-letter name gives 85 + 6 + 2 = 93, which exceeds 92, so it starts a new
// line.
std::string FunctionNamesHelp() {
    std::string str = "FUNCTION names (the entries of the button's menu in the window):\n ";
    size_t nLine = 1;
    const CGlobalVar varPlain; // no resolution locks: they are named after their resolution
    // A default CGlobalVar keeps the listed names independent of the installation. The dpi-lock
    // entries are described generically after the list.
    for (const CKeyFunName& f : MouseKeyFunctionNames(varPlain)) {
        if (nLine + f.strName.size() + 2 > 92) {
            str += "\n ";
            nLine = 1;
        }
        str += " " + f.strName;
        nLine += f.strName.size() + 1;
    }
    return str + "\n  dpi-lock-RESOLUTION (one per resolution the mouse description offers a "
                 "lock to, e.g. dpi-lock-1600)\n"
                 "The headings dpi and media are no functions; choose an entry below them.";
}

// The device named in the --apply help is AddMouseRunOptions' default, "mouse".
void AddCommonOptions(CLI::App* pCmd, bool bMode, bool bApply) {
    AddMouseRunOptions(pCmd, g_opt.run, bMode, bApply);
}

} // namespace

// The callbacks capture ctx by reference, so ctx must outlive the parse that runs them.
// require_subcommand(1) makes a bare "mouse" an error.
void RegisterMouseCommands(CLI::App& app, CCliContext& ctx) {
    g_opt = {}; // registered afresh for every command the program runs
    CLI::App* pMouse = app.add_subcommand(
        "mouse", "the mouse buttons and sensor settings of a profile, as the key, resolution, "
                 "lift-off, rate and pointer panels edit them (buttons, levels, modes and key "
                 "sets count from 1)");
    pMouse->require_subcommand(1);

    CLI::App* pShow = pMouse->add_subcommand(
        "show", "print the buttons of a mode (function word, parameters, display name, macro), "
                "its key set and mode, its resolution and lift-off levels, report rate and "
                "pointer settings as JSON");
    AddCommonOptions(pShow, true, false);
    pShow->callback([&ctx] { RunShow(ctx); });

    CLI::App* pKey = pMouse->add_subcommand(
        "key", "give button BUTTON a function, completed and checked as the window does it");
    // The range here is the compile-time maximum MS_KEY_MAX; RunKey checks the connected model's
    // own count.
    pKey->add_option("BUTTON", g_opt.nButton, "button 1..the mouse's button count")
        ->required()
        ->check(CLI::Range(1, MS_KEY_MAX));
    pKey->add_option("FUNCTION", g_opt.strFunction,
                     "function word (0x01000013) or name (see below)")
        ->required();
    pKey->add_option("--param", g_opt.strParam,
                     "dwParam of a raw function word that takes nothing else");
    // These options write into g_opt.inputs, which RunKey passes to CCliMouseInputs.
    CMouseKeyArgs& in = g_opt.inputs;
    pKey->add_option("--macro", in.strMacro, "macro: the macro's name or id");
    pKey->add_option("--combo", in.strCombo,
                     "combo: the keys, e.g. ctrl+shift+a, rctrl+f5, alt+0x2c, or MOD,KEY[,KEY2]");
    pKey->add_option("--interval", in.strInterval, "fire: the interval in ms (5..255)");
    pKey->add_option("--count", in.strCount, "fire: the shots, 0 while held (0..255)");
    pKey->add_option("--fire-button", in.strFireButton,
                     "fire: click, menu, middle, forward or back");
    pKey->add_option("--colour", in.strColour, "key-snipe: the colour RRGGBB");
    pKey->add_option("--gun", in.strGun,
                     "gun-preset: m4|akm|m16|p9|scar-l|uzi|tompson[,level=0..2,recoil=1..255,"
                     "speed=1..127,colour=RRGGBB,option=0|1]");
    pKey->add_option("--bullet", in.strBullet, "gun-preset: a bullet macro's name or id");
    AddCommonOptions(pKey, true, true);
    pKey->footer(FunctionNamesHelp());
    pKey->callback([&ctx] { RunKey(ctx); });

    CLI::App* pKeySet = pMouse->add_subcommand(
        "keyset", "show key set 1..3 of mode 2, as the key-set buttons do (stored where the "
                  "firmware keeps it)");
    pKeySet->add_option("SET", g_opt.nValue, "key set 1..3")->required()->check(CLI::Range(1, 3));
    // keyset and mode take --apply but no --mode: keyset works on the profile's stored mode, and
    // mode sets that mode itself.
    AddCommonOptions(pKeySet, false, true);
    pKeySet->callback([&ctx] { RunKeySet(ctx); });

    CLI::App* pMode =
        pMouse->add_subcommand("mode", "make mode 1..3 the profile's current mouse mode");
    // MODE is bound to the same field as SET; that works only because one subcommand runs per
    // invocation.
    pMode->add_option("MODE", g_opt.nValue, "mode 1..3")->required()->check(CLI::Range(1, 3));
    AddCommonOptions(pMode, false, true);
    pMode->callback([&ctx] { RunMode(ctx); });

    // The sensor subcommands attach to the same "mouse" command and reset their own option set.
    RegisterMouseSensorCommands(pMouse, ctx);
}
