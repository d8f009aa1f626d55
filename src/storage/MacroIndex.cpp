/*
 * Caches, per data folder, what reading each macro file yielded (taken or not, id, name) in a
 * tab-separated text file whose first line is kHeader. Lookup loads that file lazily, compares the
 * stored key (size, mtime, ctime, inode, variant) with the caller's stat and reads the macro only
 * on a mismatch, while Remember records what other readers decoded. Both set m_bChanged only when
 * an entry differs, and Save, also run by the destructor, rewrites the whole file without the
 * paths that no longer exist. MacroIndexOf keeps one instance per folder for the rest of the
 * process.
 */
#include "storage/MacroIndex.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

#include "config/Log.h"
#include "platform/Paths.h"

namespace {
// "name<TAB>..." lines; names and paths may hold any character but these three, escaped.
std::string Escape(const std::string& s) {
    // The backslash is doubled first, so the two characters backslash and 't' in a name are
    // written as three and read back as those two, not as a tab.
    std::string r;
    r.reserve(s.size());
    for (char c : s) {
        if (c == '\\')
            r += "\\\\";
        else if (c == '\t')
            r += "\\t";
        else if (c == '\n')
            r += "\\n";
        else
            r += c;
    }
    return r;
}

std::string Unescape(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end stays as it is; after a backslash, 't' and 'n' give tab and
        // newline and any other character, including a second backslash, stands for itself.
        if (s[i] != '\\' || i + 1 == s.size()) {
            r += s[i];
            continue;
        }
        const char c = s[++i];
        r += c == 't' ? '\t' : c == 'n' ? '\n' : c;
    }
    return r;
}

constexpr const char* kHeader = "velkin macro index 1";
} // namespace

CMacroIndex::CMacroIndex(std::string strFile) : m_strFile(std::move(strFile)) {}

CMacroIndex::~CMacroIndex() {
    Save();
}

CMacroIndex::CKey CMacroIndex::KeyOf(const struct stat& st, EMacroForm form, int nMacroHasMsKey) {
    // Times are in nanoseconds, so a rewrite within the same second still changes the key, and
    // ctime changes even when mtime is set back; nVariant is the form in bit 0 with nMacroHasMsKey
    // above it (Enciphered with mask 3 gives 1 | 6 = 7), so reading the same file with another
    // form or mask misses the cache.
    return CKey{int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, uint64_t(st.st_ino),
                (form == EMacroForm::Enciphered ? 1 : 0) | (nMacroHasMsKey << 1)};
}

void CMacroIndex::Load() {
    // Set before the early returns, so a missing, unreadable or foreign index file counts as an
    // empty index and is not opened again on each Lookup.
    m_bLoaded = true;
    if (m_strFile.empty())
        return;
    FILE* pFile = std::fopen(m_strFile.c_str(), "rb");
    if (!pFile)
        return;
    std::string strAll;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pFile)) > 0)
        strAll.append(buf, n);
    std::fclose(pFile);
    size_t nPos = strAll.find('\n');
    if (nPos == std::string::npos || strAll.compare(0, nPos, kHeader) != 0)
        return; // another version or damaged: start afresh
    ++nPos;
    while (nPos < strAll.size()) {
        size_t nEnd = strAll.find('\n', nPos);
        if (nEnd == std::string::npos)
            break; // a cut last line is dropped
        const std::string strLine = strAll.substr(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        // path, size, mtime, ctime, inode, variant, taken, id, name
        std::string aField[9];
        size_t nField = 0, nStart = 0;
        // Splits at tabs into at most nine fields, with the name last; tabs inside paths and names
        // are escaped, so an intact line has exactly nine fields and any text after a ninth tab is
        // ignored.
        for (size_t i = 0; i <= strLine.size() && nField < 9; ++i)
            if (i == strLine.size() || strLine[i] == '\t') {
                aField[nField++] = strLine.substr(nStart, i - nStart);
                nStart = i + 1;
            }
        if (nField != 9)
            continue;
        CItem item;
        char* pEnd = nullptr;
        item.key.nSize = std::strtoll(aField[1].c_str(), &pEnd, 10);
        item.key.nMtime = std::strtoll(aField[2].c_str(), &pEnd, 10);
        item.key.nCtime = std::strtoll(aField[3].c_str(), &pEnd, 10);
        item.key.nIno = std::strtoull(aField[4].c_str(), &pEnd, 10);
        item.key.nVariant = int(std::strtol(aField[5].c_str(), &pEnd, 10));
        item.e.bTaken = aField[6] == "1";
        // The id is hexadecimal, the same way Save writes it with %08x.
        item.e.dwId = uint32_t(std::strtoul(aField[7].c_str(), &pEnd, 16));
        item.e.strName = Unescape(aField[8]);
        // When the same path appears twice, the later line wins.
        m_map[Unescape(aField[0])] = std::move(item);
    }
}

bool CMacroIndex::Lookup(const std::string& strPath, const struct stat& st, EMacroForm form,
                         int nMacroHasMsKey, CMacroIndexEntry& out, int* pErr) {
    if (!m_bLoaded)
        Load();
    const CKey key = KeyOf(st, form, nMacroHasMsKey);
    // With no index file the map stays empty, so every call falls through to reading the macro
    // file.
    if (!m_strFile.empty()) {
        auto it = m_map.find(strPath);
        if (it != m_map.end() && it->second.key == key) {
            out = it->second.e;
            return true;
        }
    }
    StMacro rec;
    // Counted only for real reads, so a cache hit leaves FilesRead unchanged.
    ++m_nRead;
    int nErr = 0;
    const EMacroRead res = ReadMacroFile(strPath, form, nMacroHasMsKey, rec, &nErr);
    if (pErr)
        *pErr = nErr;
    // A file too short to be a macro stays one until it changes; a failing disk may not.
    if (res == EMacroRead::OpenFailed || (res == EMacroRead::ReadFailed && nErr != 0))
        return false;
    // Reset so that a file that is not taken reports id 0 and an empty name, not whatever the
    // caller passed in.
    out = CMacroIndexEntry();
    out.bTaken = res == EMacroRead::Ok;
    if (out.bTaken) {
        out.dwId = rec.dwId;
        out.strName = MacroName(rec);
    }
    Remember(strPath, st, form, nMacroHasMsKey, out);
    return true;
}

void CMacroIndex::Remember(const std::string& strPath, const struct stat& st, EMacroForm form,
                           int nMacroHasMsKey, const CMacroIndexEntry& e) {
    if (m_strFile.empty())
        return;
    if (!m_bLoaded)
        Load();
    CItem item{KeyOf(st, form, nMacroHasMsKey), e};
    auto it = m_map.find(strPath);
    // An identical entry leaves m_bChanged alone, so scanning an unchanged folder never rewrites
    // the index file.
    if (it != m_map.end() && it->second.key == item.key && it->second.e.bTaken == e.bTaken &&
        it->second.e.dwId == e.dwId && it->second.e.strName == e.strName)
        return;
    m_map[strPath] = std::move(item);
    m_bChanged = true;
}

void CMacroIndex::Save() {
    if (!m_bChanged || m_strFile.empty())
        return;
    // Cleared before writing, so after a failed write the destructor's Save does not try again.
    m_bChanged = false;
    // Files that are gone are left out.
    std::string strAll = std::string(kHeader) + "\n";
    char sz[160];
    for (const auto& [strPath, item] : m_map) {
        if (access(strPath.c_str(), F_OK) != 0)
            continue;
        // The fields come in the order Load expects: path, size, mtime, ctime, inode, variant,
        // taken as 0 or 1, the id as eight hex digits, then the name.
        std::snprintf(
            sz, sizeof sz, "\t%lld\t%lld\t%lld\t%llu\t%d\t%d\t%08x\t",
            static_cast<long long>(item.key.nSize), static_cast<long long>(item.key.nMtime),
            static_cast<long long>(item.key.nCtime), static_cast<unsigned long long>(item.key.nIno),
            item.key.nVariant, item.e.bTaken ? 1 : 0, static_cast<unsigned>(item.e.dwId));
        strAll += Escape(strPath) + sz + Escape(item.e.strName) + "\n";
    }
    // A cache: when it cannot be written the macros are read from their files next time.
    if (!MyCreateFile(m_strFile, strAll.data(), strAll.size()))
        LogPrint("Macro index %s not written", m_strFile.c_str());
}

CMacroIndex& MacroIndexOf(const std::string& strUserDataDir) {
    // These instances live until the process exits, when destroying them runs Save on each.
    static std::map<std::string, std::unique_ptr<CMacroIndex>> s_map;
    auto& p = s_map[strUserDataDir];
    if (!p)
        p = std::make_unique<CMacroIndex>(strUserDataDir.empty()
                                              ? std::string()
                                              : Paths::WithSlash(strUserDataDir) + ".macro-index");
    return *p;
}
