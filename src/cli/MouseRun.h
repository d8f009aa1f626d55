#pragma once
// What the velkinctl mouse commands share: the session a command works on (with the devices
// when it writes to the mouse), the profile it edits while the stored current profile stays
// current, the refusal's exit, and the save with the optional write to the mouse.
#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>

#include "cli/ApplyRun.h"
#include "cli/CliContext.h"
#include "session/Session.h"

// --profile, --mode and --apply as every mouse command that edits takes them.
struct CMouseRunOptions {
    std::string strProfile;
    int nMode = 0; // 1..3, 0 the profile's current mode
    bool bApply = false;
};

struct CMouseRun {
    CDeviceSetup setup;
    size_t nBoxes = 0; // message boxes shown before the command ran
    CSession& S() { return *setup.pSession; }
};

// Loads the installation and opens the session; bChanging: the command changes the store
// (with --apply the mouse's models come with it). Ends the command without a mouse or a
// profile.
void OpenMouseRun(CCliContext& ctx, const CMouseRunOptions& opt, bool bChanging, CMouseRun& run);
// The same for the keyboard or the pad (EFamily); the mouse commands' helpers below serve
// them too.
void OpenFamilyRun(CCliContext& ctx, const CMouseRunOptions& opt, bool bChanging, int nFamily,
                   CMouseRun& run);

// --profile makes its profile current for the command; the stored current profile comes
// back before the store is saved (and, for a write, once the request took its snapshot).
class CProfileScope {
public:
    CProfileScope(CSession& s, const std::string& strProfile);
    ~CProfileScope() { Leave(); }
    CProfileScope(const CProfileScope&) = delete;
    CProfileScope& operator=(const CProfileScope&) = delete;
    void Enter();
    void Leave();
    Profile& Edited() { return *m_pEdited; }

private:
    CSession& m_s;
    uint32_t m_dwWas = 0;
    Profile* m_pEdited = nullptr;
};

// The mode --mode names (0-based), else the profile's current one.
int MouseEditMode(const Profile& p, const CMouseRunOptions& opt);

// The refusal's boxes and exit status 1: nothing was saved.
[[noreturn]] void MouseRefused(CCliContext& ctx, CMouseRun& run);

// Saves the edit and, with --apply, writes it to the mouse with the apply nFlag and waits.
void FinishMouseEdit(CCliContext& ctx, CMouseRun& run, CProfileScope& scope,
                     const CMouseRunOptions& opt, int nFlag);

// Adds --profile, and --mode and --apply where the command takes them.
void AddMouseRunOptions(CLI::App* pCmd, CMouseRunOptions& opt, bool bMode, bool bApply,
                        const char* pszDevice = "mouse");

std::string MouseHex(int n);
