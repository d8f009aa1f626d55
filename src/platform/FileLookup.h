#pragma once
// Installations are often made on Windows, where Cfg.ini and cfg.ini are one file. A name
// inside an installation is looked up exactly first and then without regard to case, one
// path component at a time.
//
// Every file from outside (the installation, the user's store, an imported file) is read
// through here: it is opened without blocking and read only when it is a regular file, and
// never more of it than its format can hold. A FIFO, a device node, a socket or a folder in
// place of a file is refused at once instead of hanging the program or reading for ever.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace FileLookup {
// Returns dir + rel with every component that exists spelt as on disk; when a component is
// missing in every spelling, the rest is appended as given (so the caller's open fails
// naturally and its message shows the expected name). rel uses '/' or '\\'.
std::string Resolve(const std::string& dir, const std::string& rel);
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);

// The most ReadAll takes without a cap of its own: far above any file of the installation
// or the store, far below what would exhaust memory.
inline constexpr size_t READ_ALL_CAP = 64u * 1024 * 1024;

// Opens a file for reading without blocking (a FIFO without writer would wait for ever) and
// keeps it open only when it is a regular file. Returns the descriptor (close-on-exec) or -1
// with errno set: the system's reason, EISDIR for a folder, EINVAL for a FIFO, device node
// or socket. pstrWhy, when given, receives the reason as text (see ErrorText).
int OpenRegular(const std::string& path, std::string* pstrWhy = nullptr);
// Opens (creating it, mode 0600) a small file a process locks and rewrites in place (a lock
// file, a ledger): read and write, never through a link, never blocking; -1 with errno when
// it cannot be opened, EINVAL when something other than a regular file stands there.
int OpenLockFile(const std::string& path);
// Reads a whole regular file of at most nMaxBytes. nullopt when it cannot be opened or read
// or is larger: errno is then set (EFBIG when larger) and pstrWhy receives the reason.
std::optional<std::vector<uint8_t>>
ReadAll(const std::string& path, size_t nMaxBytes = READ_ALL_CAP, std::string* pstrWhy = nullptr);
// Reads at most the first nMaxBytes of a regular file; a larger file is not an error here.
// A format of fixed size N reads N + 1 bytes, so that a wrong size is still seen and told in
// the format's own words.
std::optional<std::vector<uint8_t>> ReadHead(const std::string& path, size_t nMaxBytes,
                                             std::string* pstrWhy = nullptr);
// The reason of a failed open or read as a user reads it: the system's text, and "not a
// regular file" for what OpenRegular refuses.
std::string ErrorText(int nErr);

// Writes a file so that it is either the old one or the whole new one, whatever happens: the
// data goes to a nameless file in the same folder (a named temporary where the file system
// has none), is flushed to the disk and then renamed over the old file. A temporary is
// removed on every way out, and a nameless one vanishes with the process even when it is
// killed; one killed in the instant between naming and renaming is removed by the next save
// of that file (a save locks its temporary, so one without a lock is no save going on).
// The new file keeps the permissions of the regular file it replaces; a new one gets
// 0666 less the umask. Returns false with errno set on any error (a full disk among them);
// the old file is then untouched.
bool WriteAtomic(const std::string& path, const void* pData, size_t nLen);
// WriteAtomic for the user's own files (the store, its history, macros, the settings in the
// data folder): a new file gets mode 0600 whatever the umask, so other users of the machine
// cannot read it; a file that is replaced keeps its own mode, as with WriteAtomic.
bool WritePrivate(const std::string& path, const void* pData, size_t nLen);
// Removes the temporaries of saves that never finished (a kill in the moment between naming
// and renaming, or an earlier version's named temporaries): regular files of ours named
// "<name>.tmp-XXXXXX" and last changed more than nMaxAgeSeconds ago. Folders below are
// searched too with bRecursive (links are not followed). Returns how many were removed.
int RemoveStaleTemps(const std::string& dir, bool bRecursive = false,
                     time_t nMaxAgeSeconds = 24 * 60 * 60);
// Creates one directory level; true when it exists afterwards. A folder made here is the
// user's own (data, history, macros): mode 0700 whatever the umask; one that exists keeps
// its mode.
bool MakeDir(const std::string& path);
} // namespace FileLookup
