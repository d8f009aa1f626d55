#pragma once
// What a save of the profile store did: whether the files arrived and, when not, which file
// failed and why; and where another writer's version was kept when the store on disk was no
// longer the one this process read or wrote last.
#include <string>

struct CSaveResult {
    bool bOk = true;
    std::string strFile;      // the file that could not be written
    std::string strReason;    // the system's reason
    std::string strKeptOther; // another writer's store, kept under this name; empty: none

    explicit operator bool() const { return bOk; }
    // "cannot write FILE: REASON"; empty when the save succeeded.
    std::string FailureText() const {
        return bOk ? std::string() : "cannot write " + strFile + ": " + strReason;
    }
};
