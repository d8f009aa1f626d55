// velkinctl mouse light, keyboard show|light|colour and pad show|light: the lighting of a
// profile as the lighting panels edit it. Every edit runs the session's operation the panel
// runs, so a refusal says what the window says.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/CliSession.h"
#include "cli/KeyboardKeyJson.h"
#include "cli/LightArgs.h"
#include "cli/LightCommands.h"
#include "cli/LightJson.h"
#include "cli/MouseArgs.h"
#include "cli/MouseRun.h"
#include "config/GlobalVar.h"
#include "platform/MessageBox.h"

namespace {

// Status handed to CliFail for every argument error in these commands.
constexpr int kUsage = 2;
// Apply flag Save hands to FinishMouseEdit when --apply is given but the session reported no flag
// of its own.
constexpr int kGeneralApply = 2;
// This value lies far outside any level these options take, so Given can tell a value that was
// typed from one left alone.
constexpr int kUnset = -1000000; // an option not given (one option object per command holds it)

// Every option of every light command. CLI11 writes the parsed values straight into these fields,
// and each Run function reads them once its command's callback fires.
struct CLightOptions {
    CMouseRunOptions run;
    std::string strEffect;
    // 1-based as typed; RunMouseLight passes nLight - 1 to the session.
    int nLight = 1;
    std::string strColours;
    std::string strDirection;
    std::string strOption;
    std::string strGroup;
    std::string strFill;
    std::vector<std::string> vKeys;
    int nSpeed = kUnset, nBrightness = kUnset, nSpeed2 = kUnset, nChoice = kUnset, nValue1 = kUnset,
        nValue2 = kUnset;
};

// The one option object all light commands share; RegisterLightCommands resets it and binds the
// options to its fields.
CLightOptions g_opt;

bool Given(int n) {
    return n != kUnset;
}

// Without --colours this returns an empty vector, which each caller reads as leaving the stored
// colours as they are.
std::vector<uint32_t> Colours(int nMax) {
    std::vector<uint32_t> v;
    std::string strWhy;
    if (!g_opt.strColours.empty() && !ParseColourList(g_opt.strColours, nMax, v, strWhy))
        CliFail("--colours: " + strWhy, kUsage);
    return v;
}

int Effect(const std::vector<CLightEffect>& v) {
    int n = 0;
    std::string strWhy;
    // Resolves the required EFFECT text against the effects the device offers, by index or by
    // name.
    if (!ParseEffect(v, g_opt.strEffect, n, strWhy))
        CliFail("EFFECT: " + strWhy, kUsage);
    return n;
}

// A refused edit ends the command with the window's message; nothing is saved.
void Finish(CCliContext& ctx, CMouseRun& run, const CKeyEditResult& r) {
    // Only a result other than Done goes to MouseRefused; a Done edit falls through so the caller
    // prints and saves.
    if (r.eResult != EKeyEdit::Done)
        MouseRefused(ctx, run);
}

// Saves an edit that changed something and, with --apply, writes it (also when nothing changed:
// the user asked the device to hold it).
void Save(CCliContext& ctx, CMouseRun& run, CProfileScope& scope, int nFlag) {
    // nFlag 0 means the session reported nothing to apply. Without --apply the scope is then left
    // through Leave rather than FinishMouseEdit.
    if (nFlag == 0 && !g_opt.run.bApply) {
        scope.Leave();
        return;
    }
    // kGeneralApply is used only when nFlag is 0, which reaches this line only with --apply.
    FinishMouseEdit(ctx, run, scope, g_opt.run, nFlag != 0 ? nFlag : kGeneralApply);
}

void RunMouseLight(CCliContext& ctx) {
    const CLightOptions& o = g_opt;
    CMouseRun run;
    OpenFamilyRun(ctx, o.run, true, FAMILY_MOUSE, run);
    CSession& s = run.S();
    CProfileScope scope(s, o.run.strProfile);
    Profile& p = scope.Edited();
    // m is the mode index the edit targets, chosen from the profile and the run options.
    const int m = MouseEditMode(p, o.run);
    // Effect and colours are parsed before the edit is built, so a usage error ends the command
    // before the profile is touched.
    const int nEffect = Effect(Lighting::MouseEffects(gVar));
    const std::vector<uint32_t> vColours = Colours(Lighting::MouseSwatches(gVar));

    // The edit starts from the light's current values, so every option not given keeps what the
    // profile holds.
    CMsLightEdit edit = Lighting::MouseEdit(gVar, p, m, o.nLight - 1);
    edit.nLight = o.nLight - 1;
    // ChooseMouseEffect runs only when the effect differs, so giving the current effect again
    // leaves the loaded values in the edit.
    if (edit.nEffect != nEffect)
        Lighting::ChooseMouseEffect(gVar, p, m, nEffect, edit);
    if (Given(o.nSpeed))
        edit.nSpeed = o.nSpeed;
    if (Given(o.nBrightness))
        edit.nBrightness = o.nBrightness;
    // The IsMember check allows only up and down, so anything other than "up" here means down.
    if (!o.strDirection.empty())
        edit.bUp = o.strDirection == "up";
    if (!o.strOption.empty())
        edit.bOption = o.strOption == "on";
    if (Given(o.nSpeed2))
        edit.nSpeed2 = o.nSpeed2;
    if (Given(o.nChoice))
        edit.nChoice2 = o.nChoice;
    if (Given(o.nValue1))
        edit.nValue1 = o.nValue1;
    if (Given(o.nValue2))
        edit.nValue2 = o.nValue2;
    // --colours fills swatches from the first one on. Swatches past the given ones keep their
    // colour but are deselected.
    if (!vColours.empty()) {
        for (size_t i = 0; i < vColours.size(); ++i)
            edit.aColours[i] = vColours[i];
        // Selects exactly the given swatches: 3 colours give (1 << 3) - 1 = 7, bits 0 to 2.
        edit.dwSelected = (1u << vColours.size()) - 1u;
    }
    CCliSessionUi ui;
    CKeyEditResult r;
    {
        // The scope wraps only the session call, so only SetMouseLight runs under ctx.msgSink.
        CThreadMessageBoxScope boxes(ctx.msgSink);
        r = s.SetMouseLight(edit, ui, m);
    }
    Finish(ctx, run, r);
    // Printed before Save, so the output shows the edited profile whether or not a write follows.
    PrintJson(MouseLightJson(gVar, p, m));
    Save(ctx, run, scope, r.nApplyFlag);
}

// Read-only: prints the lighting JSON with each key's functions added under "keys", and never
// calls Save.
void RunKeyboardShow(CCliContext& ctx) {
    CMouseRun run;
    OpenFamilyRun(ctx, g_opt.run, false, FAMILY_KEYBOARD, run);
    CProfileScope scope(run.S(), g_opt.run.strProfile);
    nlohmann::json j = KeyboardLightJson(gVar, scope.Edited());
    j["keys"] = KeyboardKeysJson(run.S(), scope.Edited());
    PrintJson(j);
}

void RunPadShow(CCliContext& ctx) {
    CMouseRun run;
    OpenFamilyRun(ctx, g_opt.run, false, FAMILY_PAD, run);
    CProfileScope scope(run.S(), g_opt.run.strProfile);
    PrintJson(PadLightJson(gVar, scope.Edited()));
}

// Called only when --group is given; an empty string would fail both the number and every name.
int Group() {
    int n = 0;
    std::string strWhy;
    if (!ParseColourGroup(g_opt.strGroup, n, strWhy))
        CliFail("--group: " + strWhy, kUsage);
    return n;
}

void RunKeyboardLight(CCliContext& ctx) {
    const CLightOptions& o = g_opt;
    CMouseRun run;
    OpenFamilyRun(ctx, o.run, true, FAMILY_KEYBOARD, run);
    CSession& s = run.S();
    CProfileScope scope(s, o.run.strProfile);
    Profile& p = scope.Edited();
    // All arguments are checked before any session call, so a usage error changes nothing.
    const int nEffect = Effect(Lighting::KeyboardEffects(gVar));
    const std::vector<uint32_t> vColours = Colours(Lighting::kKbColours);
    // -1 marks no --group; the session's group step is then skipped.
    const int nGroup = o.strGroup.empty() ? -1 : Group();
    // No CLI11 check is attached to the keyboard's --direction, so it is checked here.
    if (!o.strDirection.empty() && o.strDirection != "1" && o.strDirection != "2")
        CliFail("--direction is 1 or 2", kUsage);

    // The edit is built for the requested effect; each given option then overrides one of its
    // values.
    CKbLightEdit edit = Lighting::KeyboardEdit(p, nEffect);
    if (Given(o.nSpeed))
        edit.nSpeed = o.nSpeed;
    if (Given(o.nBrightness))
        edit.nBrightness = o.nBrightness;
    if (!o.strDirection.empty())
        edit.nDirection = o.strDirection == "2" ? 2 : 1;
    if (!o.strOption.empty())
        edit.bOption = o.strOption == "on";
    // Colours replace slots from the first one on; slots beyond the given count keep their values.
    for (size_t i = 0; i < vColours.size(); ++i)
        edit.aColours[i] = vColours[i];
    CCliSessionUi ui;
    // The group in force before the edit, kept so that a refused light edit can bring it back.
    const uint16_t wGroupWas = p.Kb.wColorGroup;
    int nFlag = 0;
    {
        CThreadMessageBoxScope boxes(ctx.msgSink);
        // The group is selected before the light edit, and its apply flag is collected along with
        // the light edit's.
        if (nGroup >= 0) {
            const CKeyEditResult r = s.SelectColourGroup(nGroup, ui);
            Finish(ctx, run, r);
            nFlag |= r.nApplyFlag;
        }
        const CKeyEditResult r = s.SetKeyboardLight(edit, ui);
        // The old group is restored only when the light edit is refused and the group step
        // produced a flag; the result of restoring is not checked.
        if (r.eResult != EKeyEdit::Done && nFlag != 0)
            s.SelectColourGroup(wGroupWas, ui); // a running program gets its group back
        Finish(ctx, run, r);
        // nFlag ORs the flags of both steps, so Save writes when either step changed something.
        nFlag |= r.nApplyFlag;
    }
    PrintJson(KeyboardLightJson(gVar, p));
    Save(ctx, run, scope, nFlag);
}

void RunKeyboardColour(CCliContext& ctx) {
    const CLightOptions& o = g_opt;
    // Exactly one of --fill and KEYS must be given: both or neither fails.
    if (o.strFill.empty() == o.vKeys.empty())
        CliFail("give --fill COLOUR, or KEY... followed by a colour RRGGBB or off", kUsage);
    // Without --fill, KEYS needs at least one key and then the colour, as in "0 1 FF0000".
    if (o.strFill.empty() && o.vKeys.size() < 2)
        CliFail("give the keys, then their colour RRGGBB or off", kUsage);
    CMouseRun run;
    OpenFamilyRun(ctx, o.run, true, FAMILY_KEYBOARD, run);
    CSession& s = run.S();
    CProfileScope scope(s, o.run.strProfile);
    Profile& p = scope.Edited();
    // The colour is the last positional word, or the value of --fill.
    const std::string strColour = o.strFill.empty() ? o.vKeys.back() : o.strFill;
    uint32_t dwColour = 0;
    std::string strWhy;
    // "off" leaves dwColour at 0, the value KeyboardLightJson leaves out of litKeys.
    if (strColour != "off" && !ParseRgbColour(strColour, dwColour, strWhy))
        CliFail("COLOUR: " + strWhy + " (or off)", kUsage);
    std::vector<int> vKeys;
    // With --fill the loop does not run. Otherwise it stops before the last word, which is the
    // colour. A bad name ends the command before any session call.
    for (size_t i = 0; o.strFill.empty() && i + 1 < o.vKeys.size(); ++i) {
        int k = 0;
        if (!ParseKeyboardKey(gVar, o.vKeys[i], k, strWhy))
            CliFail("KEY: " + strWhy, kUsage);
        vKeys.push_back(k);
    }
    const int nGroup = o.strGroup.empty() ? -1 : Group();

    CCliSessionUi ui;
    const uint16_t wGroupWas = p.Kb.wColorGroup;
    int nFlag = 0;
    {
        CThreadMessageBoxScope boxes(ctx.msgSink);
        if (nGroup >= 0) {
            const CKeyEditResult r = s.SelectColourGroup(nGroup, ui);
            Finish(ctx, run, r);
            nFlag |= r.nApplyFlag;
        }
        // PaintKeys gets the parsed key list; FillKeys takes no list.
        const CKeyEditResult r =
            o.strFill.empty() ? s.PaintKeys(vKeys, dwColour, ui) : s.FillKeys(dwColour, ui);
        // As in RunKeyboardLight, a refused paint restores the earlier group only when the group
        // step produced a flag.
        if (r.eResult != EKeyEdit::Done && nFlag != 0)
            s.SelectColourGroup(wGroupWas, ui);
        Finish(ctx, run, r);
        nFlag |= r.nApplyFlag;
    }
    PrintJson(KeyboardLightJson(gVar, p));
    Save(ctx, run, scope, nFlag);
}

void RunPadLight(CCliContext& ctx) {
    const CLightOptions& o = g_opt;
    CMouseRun run;
    OpenFamilyRun(ctx, o.run, true, FAMILY_PAD, run);
    CSession& s = run.S();
    CProfileScope scope(s, o.run.strProfile);
    Profile& p = scope.Edited();
    const int nEffect = Effect(Lighting::PadEffects(gVar));
    const std::vector<uint32_t> vColours = Colours(Lighting::kPadSwatches);
    // No CLI11 check is attached to the pad's --direction either, so it is checked here.
    if (!o.strDirection.empty() && o.strDirection != "1" && o.strDirection != "2")
        CliFail("--direction is 1 or 2", kUsage);

    CPadLightEdit edit = Lighting::PadEdit(p, nEffect);
    if (Given(o.nSpeed))
        edit.nSpeed = o.nSpeed;
    if (Given(o.nBrightness))
        edit.nBrightness = o.nBrightness;
    // "2" sets bSecondDirection and "1" clears it.
    if (!o.strDirection.empty())
        edit.bSecondDirection = o.strDirection == "2";
    if (!vColours.empty()) {
        for (size_t i = 0; i < vColours.size(); ++i)
            edit.aColours[i] = vColours[i];
        // As on the mouse, the given colours are exactly the selected swatches: 2 colours give
        // dwSelected 3.
        edit.dwSelected = (1u << vColours.size()) - 1u;
    } else if (edit.dwSelected == 0) {
        edit.dwSelected = (1u << Lighting::kPadSwatches) - 1u; // a fresh effect shows all
    }
    CCliSessionUi ui;
    CKeyEditResult r;
    {
        CThreadMessageBoxScope boxes(ctx.msgSink);
        r = s.SetPadLight(edit, ui);
    }
    Finish(ctx, run, r);
    PrintJson(PadLightJson(gVar, p));
    Save(ctx, run, scope, r.nApplyFlag);
}

// The options every light command shares.
void AddLevels(CLI::App* pCmd, const std::string& strSpeed, const std::string& strBrightness) {
    CLightOptions& o = g_opt;
    // EFFECT stays text so that ParseEffect can later take either a number or a name.
    pCmd->add_option("EFFECT", o.strEffect, "the effect's number or its name as shown")->required();
    pCmd->add_option("--speed", o.nSpeed, strSpeed);
    pCmd->add_option("--brightness", o.nBrightness, strBrightness);
}

} // namespace

void RegisterLightCommands(CLI::App& app, CCliContext& ctx) {
    // Resetting the shared object clears values left from an earlier parse before any option is
    // bound to it.
    g_opt = {}; // registered afresh for every command the program runs
    CLightOptions& o = g_opt;

    // Adds "light" under the existing mouse command instead of creating one.
    CLI::App* pMouse = app.get_subcommand("mouse");
    CLI::App* pMsLight = pMouse->add_subcommand(
        "light", "choose a mode's light effect and its values as the lighting panel does");
    AddLevels(pMsLight, "speed level (1..3; 1..5 on mice with the extended panel)",
              "brightness level 1..4 (25 % .. 100 %)");
    // The range check keeps nLight at 1 or 2, so the index passed on is 0 or 1.
    pMsLight->add_option("--light", o.nLight, "the light to set on two-light mice")
        ->check(CLI::Range(1, 2));
    pMsLight->add_option("--direction", o.strDirection, "up or down")
        ->check(CLI::IsMember({"up", "down"}));
    pMsLight->add_option("--option", o.strOption, "the effect's option box: on or off")
        ->check(CLI::IsMember({"on", "off"}));
    pMsLight->add_option("--colours", o.strColours,
                         "colours of the first swatches, RRGGBB,RRGGBB,...; exactly these "
                         "swatches are selected");
    pMsLight->add_option("--speed2", o.nSpeed2,
                         "extended panel: the second speed slider 1..6 (effect 4)");
    pMsLight->add_option("--choice", o.nChoice, "extended panel: the second list");
    pMsLight->add_option("--value1", o.nValue1, "extended panel: value slider 1");
    pMsLight->add_option("--value2", o.nValue2, "extended panel: value slider 2");
    AddMouseRunOptions(pMsLight, o.run, true, true);
    pMsLight->footer("Values the effect does not show are refused. velkinctl mouse show prints "
                     "the lighting and the effects offered.");
    // Each callback captures ctx by reference, so ctx must outlive the parse that runs it.
    pMsLight->callback([&ctx] { RunMouseLight(ctx); });

    CLI::App* pKb =
        app.add_subcommand("keyboard", "the keyboard's lighting and key functions in a profile");
    // A bare keyboard or pad command, without show, light or colour, is a usage error.
    pKb->require_subcommand(1);
    CLI::App* pKbShow =
        pKb->add_subcommand("show", "print the keyboard lighting and key functions of a profile");
    AddMouseRunOptions(pKbShow, o.run, false, false);
    pKbShow->callback([&ctx] { RunKeyboardShow(ctx); });

    CLI::App* pKbLight = pKb->add_subcommand(
        "light", "choose the keyboard's light effect and its values as the lighting panel does");
    AddLevels(pKbLight, "speed level 1..SpeedNum", "brightness level 1..BriNum");
    pKbLight->add_option("--direction", o.strDirection, "1 or 2");
    pKbLight->add_option("--option", o.strOption, "on or off")->check(CLI::IsMember({"on", "off"}));
    pKbLight->add_option("--colours", o.strColours,
                         "the main colour, then up to six further ones: RRGGBB,...");
    pKbLight->add_option("--group", o.strGroup, "colour group number or name to choose");
    AddMouseRunOptions(pKbLight, o.run, false, true, "keyboard");
    pKbLight->callback([&ctx] { RunKeyboardLight(ctx); });

    CLI::App* pKbColour = pKb->add_subcommand(
        "colour", "paint keys of a colour group while the per-key effect is chosen");
    // KEYS takes every positional word, the colour included; RunKeyboardColour splits off the last
    // one.
    pKbColour->add_option("KEYS", o.vKeys,
                          "keys (names as velkinctl keyname prints them, or indexes), then "
                          "RRGGBB or off");
    pKbColour->add_option("--fill", o.strFill, "give every key this colour RRGGBB (or off)");
    pKbColour->add_option("--group", o.strGroup, "colour group number or name to paint");
    AddMouseRunOptions(pKbColour, o.run, false, true, "keyboard");
    pKbColour->callback([&ctx] { RunKeyboardColour(ctx); });

    CLI::App* pPad = app.add_subcommand("pad", "the pad's lighting in a profile");
    pPad->require_subcommand(1);
    CLI::App* pPadShow = pPad->add_subcommand("show", "print the pad lighting of a profile");
    AddMouseRunOptions(pPadShow, o.run, false, false);
    pPadShow->callback([&ctx] { RunPadShow(ctx); });
    CLI::App* pPadLight = pPad->add_subcommand(
        "light", "choose the pad's light effect and its values as the lighting panel does");
    AddLevels(pPadLight, "speed 1..15", "brightness level 1..4");
    pPadLight->add_option("--direction", o.strDirection, "1 or 2");
    pPadLight->add_option("--colours", o.strColours,
                          "up to seven colours RRGGBB,...; exactly these are selected");
    AddMouseRunOptions(pPadLight, o.run, false, true, "pad");
    pPadLight->callback([&ctx] { RunPadLight(ctx); });
}
