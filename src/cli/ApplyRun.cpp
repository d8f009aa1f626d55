// Running one apply request for a command: the session with the installation's models (or
// the program's own), the device looked for, the request on a real apply thread with the
// progress bar standing in for the progress window, and the boxes it showed.
#include "cli/ApplyRun.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliSession.h"
#include "cli/DeviceSession.h"
#include "cli/ProgressBar.h"
#include "config/GlobalVar.h"
#include "device/models/ApplyThread.h"
#include "device/models/ModelFactory.h"

namespace {

[[noreturn]] void Fail(const std::string& strWhy, int nCode = 1) {
    CliFail(strWhy, nCode);
}

// --family, or the first configured family in the order mouse, keyboard, pad.
int ChooseFamily(const CSession& session, const std::string& strFamily) {
    if (strFamily.empty()) {
        for (const CFamilyInfo& f : Families())
            if (session.Dev(f.eFamily))
                return f.eFamily;
        Fail("this installation configures no device (MsFw, KbFw 20, PadFw 40)");
    }
    const CFamilyInfo* pInfo = FamilyByName(strFamily);
    if (!pInfo)
        Fail("--family must be mouse, keyboard or pad, not " + strFamily, 2);
    if (!session.Dev(pInfo->eFamily))
        Fail(std::string("this installation has no ") + pInfo->pszName + " (" + pInfo->pszAbsent +
                 ")",
             2);
    return pInfo->eFamily;
}

std::string Trim(const std::string& str) {
    const size_t nBegin = str.find_first_not_of(" \t\r\n");
    if (nBegin == std::string::npos)
        return "";
    return str.substr(nBegin, str.find_last_not_of(" \t\r\n") - nBegin + 1);
}

// How long a command waits for the program's apply thread to write a profile.
constexpr int kHostedApplyMs = 600000;

// In the program: one request on the family's running apply thread, with a bar on the
// velkinctl's standard error; the program keeps handling its window meanwhile. The request's
// outcome is this command's: its boxes go to the velkinctl's standard error, never into a
// box of the window that someone would have to click away first. The request's snapshot is
// taken now.
int RunHostedApply(CDeviceSetup& setup, int nFlag) {
    CSession& s = *setup.pSession;
    CApplyThread* pThread = s.Apply(setup.nFamily);
    if (!pThread || !pThread->Running())
        Fail("the apply thread cannot start");
    if (pThread->Busy())
        Fail("the program is writing to the device now; try again when it has finished");
    // The thread may still close a request's sink after a later request: the bars live as
    // long as the program.
    static std::vector<std::unique_ptr<CProgressBar>> s_vBars;
    s_vBars.push_back(std::make_unique<CProgressBar>(CliErr(), false));
    CProgressBar& bar = *s_vBars.back();
    const bool bProgress = (nFlag & APPLY_FLAG_PROGRESS) != 0;
    if (bProgress)
        bar.Show();
    const uint64_t nTicket = s.NewApplyTicket();
    if (!s.RequestApply(setup.nFamily, nFlag, bProgress ? &bar : nullptr, nTicket)) {
        s.ForgetApplyTicket(nTicket);
        Fail("the apply thread takes no more requests");
    }
    if (setup.fnAfterRequest)
        setup.fnAfterRequest();
    std::optional<CApplyOutcome> outcome;
    const bool bEnded = CliWaitUntil(
        [&] {
            if (!outcome)
                outcome = s.TakeApplyOutcome(nTicket);
            return outcome.has_value();
        },
        kHostedApplyMs);
    // Closed before the command ends: its output goes away with it, and a closed bar is no
    // longer drawn.
    bar.Close();
    if (!bEnded) {
        s.ForgetApplyTicket(nTicket);
        Fail("the apply did not end within " + std::to_string(kHostedApplyMs / 1000) + " s");
    }
    for (const CCollectingMessageSink::Entry& e : outcome->vMessages) {
        const std::string strTitle = e.strTitle.empty() ? "Message" : e.strTitle;
        std::fprintf(CliErr(), "velkinctl: %s: %s\n", strTitle.c_str(), Trim(e.strText).c_str());
    }
    return outcome->nResult;
}

} // namespace

void PrintBoxes(const CCliContext& ctx, size_t nFrom) {
    const auto& v = ctx.msgSink.m_vEntries;
    for (size_t i = nFrom; i < v.size(); ++i) {
        const std::string strTitle = v[i].strTitle.empty() ? "Message" : v[i].strTitle;
        std::fprintf(CliErr(), "velkinctl: %s: %s\n", strTitle.c_str(), Trim(v[i].strText).c_str());
    }
}

void ChooseDevice(CCliContext& ctx, const std::string& strFamily, bool bChanging,
                  CDeviceSetup& setup) {
    EnterCliStore(ctx);
    setup.bHosted = ctx.pHost != nullptr;
    if (!setup.bHosted)
        PrepareDevices(ctx);
    setup.pSession = OpenCliSession(ctx, bChanging, true);
    CSession& s = *setup.pSession;
    if (!s.Current())
        Fail("there is no profile; create one with: velkinctl profiles new NAME");
    if (setup.bHosted) {
        // The program's models own the devices; they are not opened a second time.
        setup.nFamily = ChooseFamily(s, strFamily);
        setup.pDev = s.Dev(setup.nFamily);
        return;
    }
    CDevModels models = CreateDevModels(gVar, nullptr, &s.macros);
    s.pMs = std::move(models.pMs);
    s.pKb = std::move(models.pKb);
    s.pPad = std::move(models.pPad);
    setup.nFamily = ChooseFamily(s, strFamily);
    setup.pDev = s.Dev(setup.nFamily);
}

void FindDevice(CDeviceSetup& setup) {
    if (setup.bHosted) {
        setup.bConnected = setup.pSession->Connected(setup.nFamily);
        return;
    }
    CHidDrv* pDrv = setup.pDev->Drv();
    setup.bConnected = pDrv && pDrv->FindDev() == 1 && setup.pDev->GetHandle() != nullptr;
}

int RunApply(CDeviceSetup& setup, int nFlag) {
    if (setup.bHosted)
        return RunHostedApply(setup, nFlag);
    CSession& s = *setup.pSession;
    // Declared first: the apply threads report to the bar until they are stopped.
    CProgressBar bar(CliErr(), CProgressBar::StderrIsTerminal());
    s.StartApplyThreads();
    CApplyThread* pThread = s.Apply(setup.nFamily);
    if (!pThread || !pThread->Running())
        Fail("the apply thread cannot start");
    const bool bProgress = (nFlag & APPLY_FLAG_PROGRESS) != 0;
    if (bProgress)
        bar.Show();
    if (!s.RequestApply(setup.nFamily, nFlag, bProgress ? &bar : nullptr))
        Fail("the apply thread takes no more requests");
    // An apply cannot be cancelled; it ends on its own, failed transfers included.
    while (!pThread->WaitHandled(1, 60000)) {
    }
    const int nResult = pThread->LastResult();
    s.StopApplyThreads();
    bar.Close(); // when the apply never got to it
    // Its boxes go where velkinctl's boxes go (printed by the caller); velkinctl sets no
    // desktop pointer settings.
    s.DeliverApplyOutcomes();
    return nResult;
}
