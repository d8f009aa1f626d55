#pragma once
// The per-user folder for the program's sockets. Sockets in a folder other users can write
// to can be made first by someone else, who then answers in the program's place; ours live
// in a folder only this user can enter, and a folder that is not ours is never used.
#include <string>

namespace RuntimeDir {
// $XDG_RUNTIME_DIR/velkin when XDG_RUNTIME_DIR names an absolute folder, else
// $TMPDIR (or /tmp)/velkin-<uid>; made with mode 0700 when missing, with a trailing '/'.
// When that is not a real folder owned by this user with no access for others (another user
// made it first, say), it is left as it is and never used: the folder
// ${XDG_CACHE_HOME:-~/.cache}/velkin/run-<host>/, which only this user can make, takes its
// place at once (TakeNote says so). Empty, with strError saying what and why, only when
// neither can be used.
std::string Private(std::string& strError);
// Why the usual folder was passed over for the private one, once per process: the first
// call after Private fell back returns the sentence, every other call an empty string.
std::string TakeNote();
// Whether strPath is a socket owned by this user (lstat: a link to one does not count).
bool IsOwnSocket(const std::string& strPath);

// Why a connection to a socket of ours was not made.
enum class EConnect {
    Connected,
    Missing,   // nothing there
    NotOwn,    // something there that is not this user's socket: never talked to
    NoAnswer,  // our socket, but nobody listens (left by a process that ended); nErr says how
    OtherPeer, // answered by a process of another user
};
// Connects to strPath when it is a socket of this user answered by a process of this user:
// the connected descriptor (close-on-exec), else -1 with eWhy (and nErr for NoAnswer).
int ConnectOwn(const std::string& strPath, EConnect& eWhy, int& nErr);

// What stands where a socket of this user is to listen.
enum class EListenPlace {
    Free,     // nothing, or a socket of ours nobody answers on any more (then removed)
    NotOwn,   // something that is not this user's socket: left alone, not listened on
    Answered, // a process of this user listens there already
};
EListenPlace PrepareListen(const std::string& strPath);
} // namespace RuntimeDir
