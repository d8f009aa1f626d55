/*
 * Hands a tree to kOtherUid and builds the command prefix that runs a program as that user, each
 * only when running as root.
 */
#include "support/OtherUser.h"

#include <filesystem>

void GiveTreeToOtherUser(const std::string& strPath) {
    if (geteuid() != 0)
        return;
    (void)!lchown(strPath.c_str(), kOtherUid, kOtherUid);
    std::error_code ec;
    // lchown changes links themselves, not their targets; iteration stops at its first error.
    for (auto it = std::filesystem::recursive_directory_iterator(strPath, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        (void)!lchown(it->path().c_str(), kOtherUid, kOtherUid);
}

std::string AsOtherUserPrefix() {
    if (geteuid() != 0)
        return std::string();
    return "setpriv --reuid=" + std::to_string(kOtherUid) +
           " --regid=" + std::to_string(kOtherUid) + " --clear-groups ";
}
