#pragma once
// Who is at the other end of a local socket.
namespace PeerCred {
// True when the process at the other end of the connected local socket fd runs as this
// user.
bool IsSameUser(int fd);
} // namespace PeerCred
