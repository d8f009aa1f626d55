// velkinctl keyboard key: gives a keyboard key a function as the key function picker does,
// through the same picker rules and the session's assignment, so a refusal says what the
// window says.
#include <CLI/CLI.hpp>
#include <string>

#include "cli/CliSession.h"
#include "cli/KeyboardKeyJson.h"
#include "cli/LightArgs.h"
#include "cli/MouseArgs.h"
#include "cli/MouseInputs.h"
#include "cli/MouseRun.h"
#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "device/models/DeviceFamily.h"
#include "platform/MessageBox.h"
#include "session/KeyboardKeys.h"
#include "storage/MacroRecord.h"

namespace {

using KeyboardKeys::ECategory;

constexpr int kUsage = 2;
constexpr int kKeyWrite = 1;

struct CKeyOptions {
    CMouseRunOptions run;
    std::string strKey;
    std::string strFunction;
    std::string strMacro;
    std::string strCombo;
    bool bFn = false;
    bool bDefault = false;
};

CKeyOptions g_opt;

std::string FunctionNames() {
    std::string s = "combo, macro, default";
    for (const KeyboardKeys::CMediaEntry& e : KeyboardKeys::MediaEntries())
        s += std::string(", ") + e.pszName;
    return s;
}

// The category and, for the list's functions, the word FUNCTION and the options name.
KeyboardKeys::CPickerState ChoiceOf(const CSession& s) {
    const CKeyOptions& o = g_opt;
    KeyboardKeys::CPickerState st;
    std::string strFun = o.strFunction;
    if (strFun.empty())
        strFun = o.bDefault            ? "default"
                 : !o.strCombo.empty() ? "combo"
                 : !o.strMacro.empty() ? "macro"
                                       : "";
    if (strFun.empty())
        CliFail("give FUNCTION (" + FunctionNames() + ", or a function word)", kUsage);
    // A raw word stands for its name wherever the name is taken: the combination's and the
    // macro's words then take --combo and --macro as their names do.
    if (uint32_t dwWord = 0; ParseFunctionWord(strFun, dwWord)) {
        if (dwWord == FUN_KB_COMBO)
            strFun = "combo";
        else if (dwWord == FUN_KB_MACRO)
            strFun = "macro";
    }
    if (o.bDefault && strFun != "default")
        CliFail("--default restores the key's default and takes no other FUNCTION", kUsage);
    if (!o.strCombo.empty() && strFun != "combo")
        CliFail("--combo goes only with the combo function", kUsage);
    if (!o.strMacro.empty() && strFun != "macro")
        CliFail("--macro goes only with the macro function", kUsage);

    if (strFun == "default") {
        st.eCategory = ECategory::Default;
    } else if (strFun == "combo") {
        st.eCategory = ECategory::Combo;
        if (o.strCombo.empty())
            CliFail("a key combination needs --combo KEYS (e.g. ctrl+shift+a, or MOD,KEY[,KEY2])",
                    kUsage);
        std::string strWhy;
        if (!ParseKeyCombo(o.strCombo, st.byMod, st.byVk, st.byVk2, strWhy))
            CliFail("--combo: " + strWhy, kUsage);
    } else if (strFun == "macro") {
        st.eCategory = ECategory::Macro;
        if (o.strMacro.empty())
            CliFail("a macro key needs --macro NAME|ID (velkinctl macros list shows them)", kUsage);
        std::string strWhy;
        const StMacro* p = FindCliMacro(s.macros, o.strMacro, strWhy);
        if (!p)
            CliFail("--macro: " + strWhy, kUsage);
        st.eTreeItem = EPickedItem::Macro;
        st.dwTreeValue = p->dwId & MACRO_ID_MASK;
    } else {
        st.eCategory = ECategory::Media;
        for (const KeyboardKeys::CMediaEntry& e : KeyboardKeys::MediaEntries())
            if (strFun == e.pszName)
                st.dwListFun = e.dwFun;
        if (st.dwListFun == 0 && !ParseFunctionWord(strFun, st.dwListFun))
            CliFail("FUNCTION: no function is named " + strFun + " (" + FunctionNames() +
                        ", or a function word)",
                    kUsage);
    }
    return st;
}

void RunKeyboardKey(CCliContext& ctx) {
    const CKeyOptions& o = g_opt;
    CMouseRun run;
    OpenFamilyRun(ctx, o.run, true, FAMILY_KEYBOARD, run);
    CSession& s = run.S();
    CProfileScope scope(s, o.run.strProfile);
    Profile& p = scope.Edited();
    int nKey = 0;
    std::string strWhy;
    if (!ParseKeyboardKey(gVar, o.strKey, nKey, strWhy))
        CliFail("KEY: " + strWhy, kUsage);
    const int nKeys = KeyboardKeys::KeyCount(gVar);
    if (nKey < 0 || nKey >= nKeys)
        CliFail("KEY must be a key index 0 to " + std::to_string(nKeys - 1) + " or a key name",
                kUsage);
    const EKbLayer eLayer = o.bFn ? EKbLayer::Fn : EKbLayer::Main;
    const KeyboardKeys::CPickerState st = ChoiceOf(s);

    KeyAssign chosen = p.Kb.KbKeys[nKey];
    CCliSessionUi ui;
    CKeyEditResult r;
    {
        CThreadMessageBoxScope boxes(ctx.msgSink);
        if (!KeyboardKeys::PickerOk(st, KeyboardKeys::DefaultFor(gVar, nKey, eLayer), chosen)) {
            ui.Message(Txt(KeyboardKeys::PICK_NONE_TEXT));
            MouseRefused(ctx, run);
        }
        r = s.AssignKeyboardKey(nKey, eLayer, chosen, ui);
    }
    if (r.eResult != EKeyEdit::Done)
        MouseRefused(ctx, run);
    PrintJson(KeyboardKeyJson(s, p, nKey));
    if (r.nApplyFlag == 0 && !o.run.bApply) {
        scope.Leave();
        return;
    }
    FinishMouseEdit(ctx, run, scope, o.run, kKeyWrite);
}

} // namespace

void RegisterKeyboardKeyCommands(CLI::App& app, CCliContext& ctx) {
    g_opt = {}; // registered afresh for every command the program runs
    CKeyOptions& o = g_opt;
    CLI::App* pKb = app.get_subcommand("keyboard");
    CLI::App* pKey = pKb->add_subcommand(
        "key", "give a keyboard key a function as the key function picker does");
    pKey->add_option("KEY", o.strKey, "the key: its name as velkinctl keyname prints it, or index")
        ->required();
    pKey->add_option("FUNCTION", o.strFunction,
                     FunctionNames() + ", or a function word (decimal or 0x hexadecimal)");
    pKey->add_flag("--fn", o.bFn, "set what the key does together with the keyboard's Fn key");
    pKey->add_option("--macro", o.strMacro, "macro: the macro's name or id");
    pKey->add_option("--combo", o.strCombo,
                     "combo: the keys, e.g. ctrl+shift+a, rctrl+f5, alt+0x2c, or MOD,KEY[,KEY2]");
    pKey->add_flag("--default", o.bDefault, "give the key back its factory function");
    AddMouseRunOptions(pKey, o.run, false, true, "keyboard");
    pKey->footer("velkinctl keyboard show lists every key's functions under \"keys\".");
    pKey->callback([&ctx] { RunKeyboardKey(ctx); });
}
