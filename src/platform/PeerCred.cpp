/*
 * Asks the kernel, through SO_PEERCRED on a connected local socket, whether the peer's uid equals
 * this process's real uid.
 */
#include "platform/PeerCred.h"

#include <sys/socket.h>
#include <unistd.h>

namespace PeerCred {

bool IsSameUser(int fd) {
    ucred cred{};
    socklen_t nLen = sizeof cred;
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &nLen) != 0 || nLen != sizeof cred)
        return false;
    return cred.uid == getuid();
}

} // namespace PeerCred
