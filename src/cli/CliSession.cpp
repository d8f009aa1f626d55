#include "cli/CliSession.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/KeyAssignJson.h"
#include "config/GlobalVar.h"
#include "platform/FileLookup.h"
#include "storage/MacroFolders.h"

void PrintIdJson(uint32_t dwId) {
    PrintJson({{"dwId", HexWordJson(dwId)}});
}

void CliFail(const std::string& strWhy, int nCode) {
    std::fprintf(CliErr(), "velkinctl: %s\n", strWhy.c_str());
    throw CCliExit{nCode};
}

void CCliSessionUi::Message(const std::string& strText) {
    const int nErrno = errno; // the failure the message is about may be reported next
    std::fprintf(CliErr(), "velkinctl: %s\n", strText.c_str());
    errno = nErrno;
}

bool CCliSessionUi::AskYesNo(const std::string& strText) {
    if (m_bQuietYes)
        return true;
    if (m_nAnswer >= 0) {
        std::fprintf(CliErr(), "%s %s\n", strText.c_str(), m_nAnswer ? "yes" : "no");
        return m_nAnswer == 1;
    }
    if (!CliCanAsk()) {
        std::fprintf(CliErr(), "%s no (not a terminal; use --yes to say yes)\n", strText.c_str());
        return false;
    }
    return CliAsk(strText);
}

bool CCliSessionUi::Input(const std::string&, std::string& strOut) {
    strOut = m_strInput;
    return !strOut.empty();
}

void CCliSessionUi::SetAnswer(bool bYes, bool bNo) {
    if (bYes && bNo)
        CliFail("--yes and --no exclude each other", 2);
    m_nAnswer = bYes ? 1 : bNo ? 0 : -1;
}

void EnterCliStore(CCliContext& ctx) {
    if (ctx.pHost || ctx.bStoreEntered)
        return;
    ctx.LoadInstallation();
    ctx.bStoreEntered = true;
    // While the program runs for these folders it owns the store and the devices: it
    // carries the command out and this process ends with its status. Otherwise the command
    // takes the store's lock; a program that is starting holds the lock before it listens,
    // so the hand-over is tried again for as long as the lock is held.
    bool bTell = true;
    LockCliStore(ctx, [&ctx, &bTell] {
        ForwardToRunningProgram(ctx, bTell);
        bTell = false;
    });
}

void LoadCliMacroStores(CCliContext& ctx) {
    EnterCliStore(ctx);
    if (ctx.pHost)
        return; // the program's stores, loaded at its start
    ctx.LoadInstallation();
    static bool s_bLoaded = false;
    if (!s_bLoaded)
        LoadMacroStores(gVar, MacroStore, BulletStore);
    s_bLoaded = true;
}

std::shared_ptr<CSession> OpenCliSession(CCliContext& ctx, bool bChanging, bool bMacros) {
    EnterCliStore(ctx);
    if (ctx.pHost) {
        // The program's own session, loaded as its window loads it when it has not yet.
        std::shared_ptr<CSession> pHost(ctx.pHost, [](CSession*) {});
        if (!pHost->Loaded()) {
            pHost->LoadProfiles();
            for (const std::string& strNote : pHost->LoadNotes())
                std::fprintf(CliErr(), "velkinctl: %s\n", strNote.c_str());
            if (pHost->DefaultsMade() > 0)
                SaveCliSession(*pHost);
        }
        return pHost;
    }
    ctx.LoadInstallation();
    if (bMacros)
        LoadCliMacroStores(ctx);

    auto pSession = std::make_shared<CSession>(gVar);
    pSession->LoadProfiles(bChanging);
    const std::string strPro = pSession->proList.ProFilePath();
    if (!pSession->proList.KeptAsidePath().empty())
        std::fprintf(CliErr(), "velkinctl: unusable %s kept as %s\n", strPro.c_str(),
                     pSession->proList.KeptAsidePath().c_str());
    for (const std::string& strNote : pSession->LoadNotes())
        std::fprintf(CliErr(), "velkinctl: %s\n", strNote.c_str());
    // A reading command leaves a store it could not use where it is; the defaults it shows
    // then are not saved over it.
    const bool bUnusableInPlace =
        !bChanging && pSession->LoadedFromStore() == 0 && FileLookup::Exists(strPro);
    if (bUnusableInPlace && pSession->DefaultsMade() > 0)
        std::fprintf(CliErr(),
                     "velkinctl: %s holds no usable profile; these default profiles are not "
                     "saved\n",
                     strPro.c_str());
    else if (pSession->DefaultsMade() > 0)
        SaveCliSession(*pSession);
    return pSession;
}

Profile& FindCliProfile(CSession& session, const std::string& strIdOrName) {
    Profile* p = session.FindProfile(strIdOrName);
    if (!p)
        CliFail("no profile with id or name " + strIdOrName);
    return *p;
}

void SaveCliSession(CSession& session) {
    CCliSessionUi ui;
    if (!session.SaveAndTell(ui))
        throw CCliExit{1};
}

void RequireCliSaved(const CSession& session) {
    if (!session.LastSave())
        throw CCliExit{1}; // the session told why
}
