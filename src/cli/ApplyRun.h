#pragma once
// What the commands that write a device share (apply, reset, mouse ... --apply): the session
// with the installation's models, the device looked for, one request run on a real apply
// thread with a progress bar, and the boxes the run showed.
#include <functional>
#include <memory>
#include <string>

#include "cli/CliContext.h"
#include "session/Session.h"

// The session with the installation's models; the chosen family's device is looked for
// (FindDevice) after the profile checks, as the window checks before it writes.
struct CDeviceSetup {
    std::shared_ptr<CSession> pSession;
    bool bHosted = false; // the running program's session, models and apply threads
    // Run once the request has taken its snapshot of the current profile.
    std::function<void()> fnAfterRequest;
    int nFamily = FAMILY_NONE;
    CHidDev* pDev = nullptr;
    bool bConnected = false;
};

// Opens the session (bChanging: the command changes the store) with the macro stores and
// the models, and chooses the family (--family, or the first configured); ends the command
// when there is no profile or no such family.
void ChooseDevice(CCliContext& ctx, const std::string& strFamily, bool bChanging,
                  CDeviceSetup& setup);
// Looks for the chosen family's device (bConnected).
void FindDevice(CDeviceSetup& setup);
// Runs one request with nFlag and waits for it; the apply's result (1 success).
int RunApply(CDeviceSetup& setup, int nFlag);
// The message boxes shown since nFrom go to standard error, as the program would show them.
void PrintBoxes(const CCliContext& ctx, size_t nFrom);
