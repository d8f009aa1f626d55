#pragma once
// Start-up clearing of what saves killed half-way left behind in the folders this program
// saves into.
#include "config/GlobalVar.h"

// Removes temporaries of saves older than a day from the user data folder, the program
// folder when the store or the macros live there, and the macro folders with their
// sub-folders. Fresh ones are left: another process may be saving right now. Returns how
// many were removed (each folder's count is logged).
int ClearStaleSaveTemps(const CGlobalVar& var);
