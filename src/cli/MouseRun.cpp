// The session, profile scope, refusal and save with --apply the velkinctl mouse commands
// share.
#include "cli/MouseRun.h"

#include <cstdio>

#include "cli/CliSession.h"
#include "config/GlobalVar.h"
#include "device/models/DeviceFamily.h"
#include "session/MouseKeys.h"

namespace {
// Exit status for usage errors, here an installation without the requested device family.
constexpr int kUsage = 2;
} // namespace

// For example, 0x20F prints as "0x20f". Twelve bytes fit "0x", up to eight hex digits and the
// terminator.
std::string MouseHex(int n) {
    char sz[12];
    std::snprintf(sz, sizeof sz, "0x%x", unsigned(n));
    return sz;
}

void OpenMouseRun(CCliContext& ctx, const CMouseRunOptions& opt, bool bChanging, CMouseRun& run) {
    OpenFamilyRun(ctx, opt, bChanging, FAMILY_MOUSE, run);
}

// The message-box count is recorded first, so PrintBoxes later shows only boxes raised by this
// command. A changing command with --apply goes through ChooseDevice and returns at once.
// Otherwise the session is opened for the CLI, and the command ends when it has no current
// profile.
void OpenFamilyRun(CCliContext& ctx, const CMouseRunOptions& opt, bool bChanging, int nFamily,
                   CMouseRun& run) {
    ctx.LoadInstallation();
    run.nBoxes = ctx.msgSink.m_vEntries.size();
    const CFamilyInfo* pInfo = FamilyInfo(nFamily);
    if (!pInfo->pfnConfigured(gVar))
        CliFail(std::string("this installation has no ") + pInfo->pszName + " (" +
                    pInfo->pszAbsent + ")",
                kUsage);
    if (bChanging && opt.bApply) {
        ChooseDevice(ctx, pInfo->pszName, true, run.setup);
        return;
    }
    run.setup.pSession = OpenCliSession(ctx, bChanging, true);
    run.setup.nFamily = nFamily;
    if (!run.S().Current())
        CliFail("there is no profile; create one with: velkinctl profiles new NAME");
}

// Remembers the id of the current profile so Leave can restore it. An empty strProfile edits the
// current profile itself.
CProfileScope::CProfileScope(CSession& s, const std::string& strProfile) : m_s(s) {
    m_dwWas = s.Current()->dwId;
    m_pEdited = strProfile.empty() ? s.Current() : &FindCliProfile(s, strProfile);
    Enter();
}

// Selects the edited profile only when it is not already current.
void CProfileScope::Enter() {
    if (m_s.Current() != m_pEdited)
        m_s.Select(m_pEdited->dwId);
}

// Safe to call more than once: it selects the remembered profile only when another one is current.
// FinishMouseEdit, ApplyEdit and the destructor all call it.
void CProfileScope::Leave() {
    if (m_s.Current() && m_s.Current()->dwId != m_dwWas)
        m_s.Select(m_dwWas);
}

int MouseEditMode(const Profile& p, const CMouseRunOptions& opt) {
    return MouseKeys::EditMode(p, opt.nMode - 1);
}

// Prints the boxes raised since the run opened, then throws CCliExit{1} instead of returning.
void MouseRefused(CCliContext& ctx, CMouseRun& run) {
    PrintBoxes(ctx, run.nBoxes);
    throw CCliExit{1};
}

namespace {

// Writes the edited profile to the mouse with the edit's apply request, as ApplyNow does,
// and waits for the device's answer.
void ApplyEdit(CCliContext& ctx, CMouseRun& run, CProfileScope& scope, int nFlag) {
    CSession& s = run.S();
    CCliSessionUi ui;
    const std::string strName = FamilyInfo(run.setup.nFamily)->pszName;
    // FinishMouseEdit has already restored the previous profile for the save, so the edited one is
    // made current again for the write.
    scope.Enter();
    FindDevice(run.setup);
    if (s.CheckConnected(run.setup.nFamily, ui) != EApplyRefusal::None) {
        PrintBoxes(ctx, run.nBoxes);
        CliFail("the change is saved, but no " + strName + " is connected; nothing was written");
    }
    // The callback restores the previous profile once the request has been issued. The Leave that
    // follows covers a run where the callback does not fire.
    run.setup.fnAfterRequest = [&scope] { scope.Leave(); };
    const int nResult = RunApply(run.setup, nFlag);
    scope.Leave();
    PrintBoxes(ctx, run.nBoxes);
    // Only a result of 1 counts as written; the save has happened either way.
    if (nResult != 1)
        CliFail("the change is saved, but writing it to the " + strName + " failed");
    std::fprintf(CliOut(), "Wrote the change to the %s (flags %s).\n", strName.c_str(),
                 MouseHex(nFlag).c_str());
}

} // namespace

void FinishMouseEdit(CCliContext& ctx, CMouseRun& run, CProfileScope& scope,
                     const CMouseRunOptions& opt, int nFlag) {
    // Leaving before the save stores the current profile as it was before the command.
    scope.Leave();
    SaveCliSession(run.S());
    if (opt.bApply)
        ApplyEdit(ctx, run, scope, nFlag);
}

void AddMouseRunOptions(CLI::App* pCmd, CMouseRunOptions& opt, bool bMode, bool bApply,
                        const char* pszDevice) {
    pCmd->add_option("--profile", opt.strProfile,
                     "profile id or name (default: the current one, which stays current)");
    if (bMode)
        pCmd->add_option("--mode", opt.nMode,
                         "mode 1..3 to work on (default: the profile's current mode, which "
                         "stays current)")
            ->check(CLI::Range(1, 3));
    if (bApply)
        pCmd->add_flag("--apply", opt.bApply,
                       std::string("also write the change to the ") + pszDevice +
                           " as ApplyNow does, and wait for it");
}
