// velkinctl mouse dpi, lod, rate and pointer: the sensor settings of a profile mode, as the
// resolution, lift-off, report-rate and pointer panels edit them. Every edit runs the
// session's operation the panel runs, so a refusal says what the window says. Levels count
// from 1 here, as the window shows them.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "cli/CliSession.h"
#include "cli/DeviceSession.h"
#include "cli/MouseArgs.h"
#include "cli/MouseRun.h"
#include "cli/MouseSensorCommands.h"
#include "cli/MouseSensorJson.h"
#include "config/GlobalVar.h"
#include "platform/MessageBox.h"
#include "platform/PointerSettings.h"

namespace {

// Apply flags used when --apply is given but no edit changed anything: the general one for dpi,
// lod and rate, the pointer one for pointer.
constexpr int kUsage = 2;
constexpr int kGeneralApply = 2;
constexpr int kPointerApply = 8;

// All four sensor subcommands share these fields. pX, pY, pSpeed and pDoubleClick let count() tell
// whether an int option was given, since its value 0 cannot mark absence.
struct CSensorOptions {
    CMouseRunOptions run;
    int nLevel = 0;
    int nX = 0;
    int nY = 0;
    bool bOn = false;
    bool bOff = false;
    std::string strColour;
    std::string strXY;
    std::string strMm;
    std::string strHz;
    int nSpeed = 0;
    std::string strPrecision;
    std::string strWheel;
    int nDoubleClick = 0;
    CLI::Option* pX = nullptr;
    CLI::Option* pY = nullptr;
    CLI::Option* pSpeed = nullptr;
    CLI::Option* pDoubleClick = nullptr;
};

CSensorOptions g_opt;

// The edits of one command, in their order. A refusal undoes those that went through before
// it, so the profile (also the running program's, when the command is handed over) is as it
// was, and ends the command with the window's message.
class CSensorEdits {
public:
    // The scope has already made the edited profile current, so the snapshot is that profile's
    // mode, with its selected DPI and lift-off levels.
    CSensorEdits(CCliContext& ctx, CMouseRun& run, int nMode)
        : m_ctx(ctx), m_run(run), m_nMode(nMode), m_saved(run.S().Current()->Ms.Mode[nMode]),
          m_nDpiLevel(run.S().DpiLevel(nMode)), m_nLodLevel(run.S().LodLevel(nMode)) {}

    // Successful results OR their apply flags together. On a refusal, the mode and both levels are
    // restored only if an earlier edit changed something. A Done with flag 0 counts as no change.
    // Either way the command then ends through MouseRefused.
    void Do(const CKeyEditResult& r) {
        if (r.eResult == EKeyEdit::Done) {
            m_nFlag |= r.nApplyFlag;
            return;
        }
        if (m_nFlag != 0) {
            CSession& s = m_run.S();
            s.RestoreSensorSettings(m_saved, m_nMode);
            s.SetDpiLevel(m_nMode, m_nDpiLevel);
            s.SetLodLevel(m_nMode, m_nLodLevel);
        }
        MouseRefused(m_ctx, m_run);
    }
    // The apply the edits asked for; 0 when none changed anything.
    int Flag() const { return m_nFlag; }

private:
    CCliContext& m_ctx;
    CMouseRun& m_run;
    int m_nMode;
    MsMode m_saved;
    int m_nDpiLevel;
    int m_nLodLevel;
    int m_nFlag = 0;
};

// Saves what changed; --apply writes the mode's settings even when they were already so, as
// the user asked the mouse to hold them.
void Finish(CCliContext& ctx, CMouseRun& run, CProfileScope& scope, int nFlag, int nCmdFlag) {
    // With nothing changed and no --apply, only the current profile is restored and nothing is
    // saved. With --apply and no change, nCmdFlag is written instead of 0.
    if (nFlag == 0 && !g_opt.run.bApply) {
        scope.Leave();
        return;
    }
    FinishMouseEdit(ctx, run, scope, g_opt.run, nFlag != 0 ? nFlag : nCmdFlag);
}

// The options are checked before the session opens, so bad input fails without loading anything.
void RunDpi(CCliContext& ctx) {
    const CSensorOptions& o = g_opt;
    const bool bX = o.pX->count() > 0, bY = o.pY->count() > 0;
    if (!bX && !bY && !o.bOn && !o.bOff && o.strColour.empty() && o.strXY.empty())
        CliFail("nothing to change: give X, --y, --on, --off, --colour or --xy "
                "(velkinctl mouse show prints the levels)",
                kUsage);
    if (o.bOn && o.bOff)
        CliFail("--on and --off exclude each other", kUsage);
    uint32_t dwColour = 0;
    std::string strWhy;
    if (!o.strColour.empty() && !ParseRgbColour(o.strColour, dwColour, strWhy))
        CliFail("--colour: " + strWhy, kUsage);

    CMouseRun run;
    OpenMouseRun(ctx, o.run, true, run);
    CSession& s = run.S();
    CProfileScope scope(s, o.run.strProfile);
    Profile& p = scope.Edited();
    const int m = MouseEditMode(p, o.run);
    const int k = o.nLevel - 1;
    // --xy decides linkage when given; otherwise bDpiXY 0 in the mode means linked. For example,
    // linked with X 800 and --y 1600 fails before any edit, while X 800 alone sets both.
    const bool bLinked = o.strXY.empty() ? p.Ms.Mode[m].bDpiXY == 0 : o.strXY == "linked";
    if (bLinked && bX && bY && o.nX != o.nY)
        CliFail("X and Y are linked in mode " + std::to_string(m + 1) +
                    ": give one value, or --xy separate",
                kUsage);

    CCliSessionUi ui;
    CSensorEdits edits(ctx, run, m);
    {
        CThreadMessageBoxScope boxes(ctx.msgSink);
        // The edits run in the order the footer promises, so the two must change together.
        if (!o.strXY.empty())
            edits.Do(s.SetDpiSeparateXY(o.strXY == "separate", ui, m));
        if (o.bOn)
            edits.Do(s.SetDpiLevelOn(k, true, ui, m));
        if (bX)
            edits.Do(s.SetDpiValue(k, EDpiAxis::X, o.nX, ui, m));
        if (bY)
            edits.Do(s.SetDpiValue(k, EDpiAxis::Y, o.nY, ui, m));
        if (!o.strColour.empty())
            edits.Do(s.SetDpiColour(k, dwColour, ui, m));
        if (o.bOff)
            edits.Do(s.SetDpiLevelOn(k, false, ui, m));
    }
    // Printed from p, the edited profile, after every edit has gone through.
    PrintJson(DpiLevelsJson(s, p, m));
    Finish(ctx, run, scope, edits.Flag(), kGeneralApply);
}

void RunLod(CCliContext& ctx) {
    const CSensorOptions& o = g_opt;
    if (o.strMm.empty() && !o.bOn && !o.bOff)
        CliFail("nothing to change: give MM, --on or --off (velkinctl mouse show prints the "
                "levels)",
                kUsage);
    if (o.bOn && o.bOff)
        CliFail("--on and --off exclude each other", kUsage);
    // nStep stays -1 when MM is absent; LodStepFromText returns a negative value for text it
    // rejects.
    const int nStep = o.strMm.empty() ? -1 : MouseSensor::LodStepFromText(o.strMm);
    // Only the first 40 characters of the rejected text are echoed.
    if (!o.strMm.empty() && nStep < 0)
        CliFail("MM is a lift-off distance from 0.5 to 2.0 in steps of 0.1, not \"" +
                    o.strMm.substr(0, 40) + "\"",
                kUsage);

    CMouseRun run;
    OpenMouseRun(ctx, o.run, true, run);
    CSession& s = run.S();
    CProfileScope scope(s, o.run.strProfile);
    Profile& p = scope.Edited();
    const int m = MouseEditMode(p, o.run);
    const int k = o.nLevel - 1;

    CCliSessionUi ui;
    CSensorEdits edits(ctx, run, m);
    {
        CThreadMessageBoxScope boxes(ctx.msgSink);
        if (o.bOn)
            edits.Do(s.SetLodLevelOn(k, true, ui, m));
        if (nStep >= 0)
            edits.Do(s.SetLodStep(k, nStep, ui, m));
        if (o.bOff)
            edits.Do(s.SetLodLevelOn(k, false, ui, m));
    }
    PrintJson(LodLevelsJson(s, p, m));
    Finish(ctx, run, scope, edits.Flag(), kGeneralApply);
}

// HZ is required and is checked before the session opens; the session decides whether the mode's
// list offers the rate.
void RunRate(CCliContext& ctx) {
    const CSensorOptions& o = g_opt;
    uint32_t dwRate = 0;
    std::string strWhy;
    if (!ParseRateHz(o.strHz, dwRate, strWhy))
        CliFail("HZ: " + strWhy, kUsage);

    CMouseRun run;
    OpenMouseRun(ctx, o.run, true, run);
    CSession& s = run.S();
    CProfileScope scope(s, o.run.strProfile);
    Profile& p = scope.Edited();
    const int m = MouseEditMode(p, o.run);
    CCliSessionUi ui;
    CSensorEdits edits(ctx, run, m);
    {
        CThreadMessageBoxScope boxes(ctx.msgSink);
        edits.Do(s.SetReportRate(dwRate, ui, m));
    }
    PrintJson(ReportRateJson(s, p, m));
    Finish(ctx, run, scope, edits.Flag(), kGeneralApply);
}

// The settings the desktop has no place for: they stay in the profile and are never set.
void TellPointerSupport() {
    static const std::pair<const char*, EPointerKey> kKeys[] = {
        {"--speed", EPointerKey::Speed},
        {"--precision", EPointerKey::Acceleration},
        {"--wheel", EPointerKey::WheelLines},
        {"--double-click", EPointerKey::DoubleClickMs},
    };
    // Each key the desktop back-end does not support is named on stderr with its option. Nothing
    // fails.
    IPointerSettings& sys = GetPointerSettings();
    for (const auto& [pszOption, eKey] : kKeys)
        if (!sys.Supported(eKey))
            std::fprintf(CliErr(), "velkinctl: %s (%s): %s\n", PointerKeyName(eKey), pszOption,
                         MouseSensor::PointerNotSupported().c_str());
}

// The mode's stored pointer settings are copied and only the given options are overlaid. The whole
// copy then goes to the session as one edit. --precision "on" stores 1; anything else stores 0.
void RunPointer(CCliContext& ctx) {
    const CSensorOptions& o = g_opt;
    const bool bSpeed = o.pSpeed->count() > 0, bClick = o.pDoubleClick->count() > 0;
    if (!bSpeed && !bClick && o.strPrecision.empty() && o.strWheel.empty())
        CliFail("nothing to change: give --speed, --precision, --wheel or --double-click "
                "(velkinctl mouse show prints the settings)",
                kUsage);
    int nWheel = 0;
    std::string strWhy;
    if (!o.strWheel.empty() && !ParseWheelLines(o.strWheel, nWheel, strWhy))
        CliFail(strWhy, kUsage);

    CMouseRun run;
    OpenMouseRun(ctx, o.run, true, run);
    CSession& s = run.S();
    CProfileScope scope(s, o.run.strProfile);
    Profile& p = scope.Edited();
    const int m = MouseEditMode(p, o.run);
    WinPointer wp = p.Ms.Mode[m].Sys;
    if (bSpeed)
        wp.nSpeed = o.nSpeed;
    if (bClick)
        wp.nDblClickMs = o.nDoubleClick;
    if (!o.strPrecision.empty())
        wp.bEnhance = o.strPrecision == "on" ? 1 : 0;
    if (!o.strWheel.empty())
        wp.nWheelLines = nWheel;

    CCliSessionUi ui;
    CSensorEdits edits(ctx, run, m);
    {
        CThreadMessageBoxScope boxes(ctx.msgSink);
        edits.Do(s.SetPointer(wp, ui, m));
    }
    PrintJson(PointerJson(p, m));
    // The write sets the desktop's pointer as the program does; a trial on simulated devices
    // leaves the real desktop alone, and a running program has its own back-end.
    if (o.run.bApply && !ctx.pHost && !SimulationRequested())
        UseDesktopPointerSettings();
    Finish(ctx, run, scope, edits.Flag(), kPointerApply);
    // Runs only when Finish returns; a failed write ends the command before this point.
    if (o.run.bApply)
        TellPointerSupport();
}

// Joins the first nSteps values: {1, 2, 3} gives "1, 2, 3".
std::string Steps(const int* pSteps, int nSteps) {
    std::string s;
    for (int i = 0; i < nSteps; ++i)
        s += (i ? ", " : "") + std::to_string(pSteps[i]);
    return s;
}

} // namespace

void RegisterMouseSensorCommands(CLI::App* pMouse, CCliContext& ctx) {
    g_opt = {}; // registered afresh for every command the program runs
    CSensorOptions& o = g_opt;

    CLI::App* pDpi = pMouse->add_subcommand(
        "dpi", "edit resolution level LEVEL of a mode as the resolution panel does");
    // LEVEL gets no range check here; the session's edit refuses a level the mouse lacks.
    pDpi->add_option("LEVEL", o.nLevel, "level 1..the mouse's level count")->required();
    // X is an optional positional. RunDpi reads its count() through pX, because 0 is a possible
    // typed value.
    o.pX = pDpi->add_option("X", o.nX,
                            "the X resolution, one of the sensor's values (with X and Y linked "
                            "both)");
    o.pY = pDpi->add_option("--y", o.nY, "the Y resolution (with X and Y linked both)");
    pDpi->add_flag("--on", o.bOn, "switch the level on");
    pDpi->add_flag("--off", o.bOff, "switch the level off (one level stays on)");
    pDpi->add_option("--colour", o.strColour, "the level's colour RRGGBB");
    pDpi->add_option("--xy", o.strXY,
                     "linked: X and Y together (every level's Y becomes its X); separate: "
                     "each on its own, where the sensor can")
        ->check(CLI::IsMember({"linked", "separate"}));
    AddMouseRunOptions(pDpi, o.run, true, true);
    pDpi->footer("Several edits run in this order: --xy, --on, X, --y, --colour, --off. When "
                 "one is refused the others are undone and nothing is saved.");
    pDpi->callback([&ctx] { RunDpi(ctx); });

    CLI::App* pLod = pMouse->add_subcommand(
        "lod", "edit lift-off level LEVEL of a mode as the lift-off panel does");
    // MM is kept as text, so RunLod can convert it with LodStepFromText and echo a bad value.
    pLod->add_option("LEVEL", o.nLevel, "level 1..the mouse's lift-off level count")->required();
    pLod->add_option("MM", o.strMm, "the lift-off distance 0.5 to 2.0 mm in steps of 0.1");
    pLod->add_flag("--on", o.bOn, "switch the level on");
    pLod->add_flag("--off", o.bOff, "switch the level off (one level stays on)");
    AddMouseRunOptions(pLod, o.run, true, true);
    pLod->footer("Several edits run in this order: --on, MM, --off. When one is refused the "
                 "others are undone and nothing is saved.");
    pLod->callback([&ctx] { RunLod(ctx); });

    CLI::App* pRate =
        pMouse->add_subcommand("rate", "set a mode's report rate to one its list offers");
    pRate->add_option("HZ", o.strHz, "the rate in Hz as the list shows it, e.g. 500 or 1000")
        ->required();
    AddMouseRunOptions(pRate, o.run, true, true);
    pRate->callback([&ctx] { RunRate(ctx); });

    using namespace MouseSensor;
    CLI::App* pPointer = pMouse->add_subcommand(
        "pointer", "edit the desktop pointer settings a mode carries (set on the desktop when "
                   "the mode is written with --apply)");
    // The help lists the speed steps, but the value is not checked here; SetPointer receives it as
    // typed.
    o.pSpeed =
        pPointer->add_option("--speed", o.nSpeed, "pointer speed: " + Steps(kSpeedSteps, 11));
    pPointer->add_option("--precision", o.strPrecision, "enhanced pointer precision: on or off")
        ->check(CLI::IsMember({"on", "off"}));
    pPointer->add_option("--wheel", o.strWheel,
                         "lines per wheel notch 1..10, or page for one screen per notch");
    o.pDoubleClick =
        pPointer->add_option("--double-click", o.nDoubleClick,
                             "double-click time in ms: " + Steps(kDoubleClickSteps, 11));
    AddMouseRunOptions(pPointer, o.run, true, true);
    pPointer->footer("With --apply the settings this desktop has no place for are named; they "
                     "stay in the profile.");
    pPointer->callback([&ctx] { RunPointer(ctx); });
}
