#pragma once
// Tests of what a user without write access sees. Root writes into read-only folders, so
// when the tests run as root (CI does), the part under test runs as an unprivileged user
// instead: files are handed to that user, and file access is checked as that user.
#include <string>
#include <sys/fsuid.h>
#include <unistd.h>

inline constexpr unsigned kOtherUid = 65534; // nobody

// Root: hands the tree to kOtherUid so that user can read it (nothing happens otherwise).
void GiveTreeToOtherUser(const std::string& strPath);

// For the calling thread only, file access is checked as kOtherUid while the scope lasts
// (root only; nothing happens otherwise). Every save and read of the thread is refused or
// allowed as for an ordinary user.
class CFileAccessAsOtherUser {
public:
    CFileAccessAsOtherUser() : m_bActive(geteuid() == 0) {
        if (m_bActive) {
            setfsgid(kOtherUid);
            setfsuid(kOtherUid);
        }
    }
    ~CFileAccessAsOtherUser() {
        if (m_bActive) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    CFileAccessAsOtherUser(const CFileAccessAsOtherUser&) = delete;
    CFileAccessAsOtherUser& operator=(const CFileAccessAsOtherUser&) = delete;

private:
    bool m_bActive;
};

// The command-line prefix that runs a program as kOtherUid when the tests run as root;
// empty otherwise.
std::string AsOtherUserPrefix();
