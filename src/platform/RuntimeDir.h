#pragma once
// The per-user folder for the program's sockets. Sockets in a folder other users can write
// to can be made first by someone else, who then answers in the program's place; ours live
// in a folder only this user can enter, and a folder that is not ours is never used.
#include <string>

namespace RuntimeDir {
// $XDG_RUNTIME_DIR/velkin when XDG_RUNTIME_DIR names an absolute folder, else
// $TMPDIR (or /tmp)/velkin-<uid>; made with mode 0700 when missing, with a trailing '/'.
// Empty, with strError saying what and why, when the folder is not a real folder owned by
// this user with no access for others (it is then left as it is).
std::string Private(std::string& strError);
// Whether strPath is a socket owned by this user (lstat: a link to one does not count).
bool IsOwnSocket(const std::string& strPath);
} // namespace RuntimeDir
