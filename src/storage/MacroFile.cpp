/*
 * Converts macro records to and from their file form, checks that their event codes can be played,
 * and carries out the file writes and copies that macro code uses. ReadMacroFile opens a regular
 * file and reads exactly one record's bytes. It passes them to DecodeMacroBytes and then to
 * MacroCodesPlayable, which finishes with MacroMouseCodesAllowed. Writes go through
 * EncodeMacroBytes and then either MyCreateFile, for the program's folders, which creates missing
 * folders, or WriteExportFile, for paths the user named, which does not. Each write helper leaves
 * errno holding the failure reason on return, so callers can report it after the failure is
 * logged.
 */
#include "storage/MacroFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "config/Log.h"
#include "platform/FileLookup.h"
#include "storage/MacroCipher.h"
#include "storage/NameText.h"
#include "storage/ProfileId.h"
#include "storage/WideField.h"

namespace {
// Builds the first four bytes as a little-endian word on any host, so the magic compares the same
// everywhere. For example, bytes 01 02 03 04 give 0x04030201.
uint32_t FirstWord(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
} // namespace

// Three forms are tried in this order: plain, taken only when the form allows it and the first
// word already is the magic; the legacy form, recognised by its own first word and undone by a
// byte rotation; and otherwise TEA deciphering. Only the legacy form also requires a nonzero id. A
// block that looks legacy but fails that check still falls through to deciphering.
bool DecodeMacroBytes(const uint8_t* pData, size_t nLen, EMacroForm form, StMacro& out) {
    if (nLen < MACRO_FILE_SIZE)
        return false;
    // Works on a copy, so the caller's bytes stay untouched while deciphering rewrites buf in
    // place.
    uint8_t buf[MACRO_FILE_SIZE];
    std::memcpy(buf, pData, MACRO_FILE_SIZE);
    uint32_t dwFirst = FirstWord(buf);
    if (form == EMacroForm::PlainAllowed && dwFirst == MACRO_MAGIC) {
        std::memcpy(&out, buf, MACRO_FILE_SIZE);
        return true;
    }
    if (dwFirst == MACRO_LEGACY_MAGIC) {
        uint8_t rot[MACRO_FILE_SIZE];
        std::memcpy(rot, buf, MACRO_FILE_SIZE);
        // The rotation runs on a separate copy, so buf is still intact for the TEA attempt when
        // the rotated block is not a valid record.
        RotateBytesLeft2(rot, MACRO_FILE_SIZE);
        StMacro rec;
        std::memcpy(&rec, rot, MACRO_FILE_SIZE);
        if (rec.dwMagic == MACRO_MAGIC && rec.dwId != 0) {
            out = rec;
            return true;
        }
    }
    // This result is accepted only when deciphering produced the magic. out has been overwritten
    // even when false is returned.
    TeaDecrypt(buf, MACRO_FILE_SIZE, g_MacroKey);
    std::memcpy(&out, buf, MACRO_FILE_SIZE);
    return out.dwMagic == MACRO_MAGIC;
}

// Always writes the enciphered form, using the same key that DecodeMacroBytes deciphers with. It
// never writes the plain or legacy form.
void EncodeMacroBytes(const StMacro& rec, uint8_t out[MACRO_FILE_SIZE]) {
    std::memcpy(out, &rec, MACRO_FILE_SIZE);
    TeaEncrypt(out, MACRO_FILE_SIZE, g_MacroKey);
}

// Codes from MACRO_CODE_LBUTTON upward map to mask bits by their offset: the first such code tests
// bit 0, the next tests bit 1, and so on. With a mask of 0x05, only the first and third are
// allowed. Scanning stops at the first code 0, so events after it are never checked.
bool MacroMouseCodesAllowed(const StMacro& rec, int nMacroHasMsKey) {
    for (const MacroEvent& ev : rec.Events) {
        if (ev.byCode == 0)
            break;
        if (ev.byCode >= MACRO_CODE_LBUTTON && ev.byCode <= MACRO_CODE_WHEEL_DOWN) {
            int nBit = ev.byCode - MACRO_CODE_LBUTTON;
            if ((nMacroHasMsKey & (1 << nBit)) == 0)
                return false;
        }
    }
    return true;
}

// Any code above MACRO_CODE_BULLET_MOVE other than keypad Enter refuses the record at once. The
// mouse mask is checked only after the whole event list passes this test.
bool MacroCodesPlayable(const StMacro& rec, int nMacroHasMsKey) {
    for (const MacroEvent& ev : rec.Events) {
        if (ev.byCode == 0)
            break;
        if (ev.byCode > MACRO_CODE_BULLET_MOVE && ev.byCode != MACRO_CODE_KEYPAD_ENTER)
            return false;
    }
    return MacroMouseCodesAllowed(rec, nMacroHasMsKey);
}

// Reads exactly one record's bytes and never reads any bytes that follow. A file that ends early
// gives ReadFailed, with *pErr set to 0 at end of file or to the read error otherwise.
EMacroRead ReadMacroFile(const std::string& strPath, EMacroForm form, int nMacroHasMsKey,
                         StMacro& out, int* pErr) {
    // A FIFO or device named like a macro is refused, never waited on.
    int fd = FileLookup::OpenRegular(strPath);
    if (fd < 0) {
        if (pErr)
            *pErr = errno;
        return EMacroRead::OpenFailed;
    }
    uint8_t buf[MACRO_FILE_SIZE];
    size_t nGot = 0;
    // A read may return fewer bytes than asked for, so the loop continues until the record is
    // full. EINTR restarts the call instead of ending the read.
    while (nGot < MACRO_FILE_SIZE) {
        ssize_t n = read(fd, buf + nGot, MACRO_FILE_SIZE - nGot);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (pErr)
                *pErr = n < 0 ? errno : 0;
            break;
        }
        nGot += static_cast<size_t>(n);
    }
    close(fd);
    if (nGot < MACRO_FILE_SIZE)
        return EMacroRead::ReadFailed;
    if (!DecodeMacroBytes(buf, MACRO_FILE_SIZE, form, out))
        return EMacroRead::NotMacro;
    if (!MacroCodesPlayable(out, nMacroHasMsKey))
        return EMacroRead::Unsupported;
    return EMacroRead::Ok;
}

void NewMacroRecord(StMacro& out, const std::string& strName) {
    // Clearing the whole record first means every field not set below starts at zero, including
    // the dirty bits and the events. An all-zero event list ends at its first entry, so a new
    // macro plays nothing.
    std::memset(&out, 0, sizeof(out));
    out.dwMagic = MACRO_MAGIC;
    out.dwId = NewMacroId();
    out.bAutoDelay = 1;
    out.nLoopMode = 0;
    out.wLoopCount = 1;
    out.byBufferId = 0;
    SetWideField(out.szName, MACRO_NAME_LEN, strName);
}

std::string MacroName(const StMacro& rec) {
    return GetWideField(rec.szName, MACRO_NAME_LEN);
}

void SetMacroName(StMacro& rec, const std::string& strName) {
    SetWideField(rec.szName, MACRO_NAME_LEN, strName);
}

// Creates the directory part one level at a time. For /a/b/c.mcf it checks /a and then /a/b.
// Searching from nPos + 1 skips a leading slash, so the first level is never empty. A path without
// a slash needs no folder.
bool MakeSureFolderExist(const std::string& strPath) {
    size_t nSlash = strPath.find_last_of('/');
    if (nSlash == std::string::npos)
        return true;
    std::string strDir = strPath.substr(0, nSlash);
    if (strDir.empty() || FileLookup::IsDirectory(strDir))
        return true;
    size_t nPos = 0;
    while (nPos < strDir.size()) {
        size_t nNext = strDir.find('/', nPos + 1);
        std::string strLevel = strDir.substr(0, nNext);
        if (!strLevel.empty() && !FileLookup::IsDirectory(strLevel) &&
            !FileLookup::MakeDir(strLevel))
            return false;
        if (nNext == std::string::npos)
            break;
        nPos = nNext;
    }
    return FileLookup::IsDirectory(strDir);
}

// The write is tried first, and folders are created only after it fails, so the common case needs
// no directory checks. errno is saved around LogPrint so the caller still gets the write's error.
bool MyCreateFile(const std::string& strPath, const void* pData, size_t nLen) {
    errno = 0;
    if (FileLookup::WritePrivate(strPath, pData, nLen))
        return true;
    if (MakeSureFolderExist(strPath)) {
        errno = 0;
        if (FileLookup::WritePrivate(strPath, pData, nLen))
            return true;
    }
    const int nErr = errno; // the caller tells the user why
    LogPrint("MyCreateFile: %s, error=0x%x", strPath.c_str(), static_cast<unsigned>(nErr));
    errno = nErr;
    return false;
}

// A failure that leaves errno at 0 still gets a reason: the text for EIO is used. The log and
// errno keep the real value.
bool WriteExportFile(const std::string& strPath, const void* pData, size_t nLen,
                     std::string& strWhy) {
    errno = 0;
    if (FileLookup::WriteAtomic(strPath, pData, nLen))
        return true;
    const int nErr = errno;
    strWhy = FileLookup::ErrorText(nErr != 0 ? nErr : EIO);
    LogPrint("WriteExportFile: %s, error=0x%x", strPath.c_str(), static_cast<unsigned>(nErr));
    errno = nErr;
    return false;
}

// Dirty bits are cleared only in the written copy, so the exported file never carries them while
// the caller's record keeps its state.
bool WriteMacroExport(const std::string& strPath, const StMacro& rec, std::string& strWhy) {
    StMacro copy = rec;
    copy.dwDirty &= ~MACRO_DIRTY_BITS;
    uint8_t buf[MACRO_FILE_SIZE];
    EncodeMacroBytes(copy, buf);
    return WriteExportFile(strPath, buf, sizeof(buf), strWhy);
}

// With bBullet, only the written copy is marked as converted. The caller's record keeps its kind
// and its dirty bits.
bool save_macro_to_file_mcb(const std::string& strPath, const StMacro& rec, bool bBullet) {
    StMacro copy = rec;
    copy.dwDirty &= ~MACRO_DIRTY_BITS;
    if (bBullet)
        copy.byKind = MACRO_KIND_CONVERTED;
    uint8_t buf[MACRO_FILE_SIZE];
    EncodeMacroBytes(copy, buf);
    if (!MyCreateFile(strPath, buf, sizeof(buf))) {
        const int nErr = errno;
        LogPrint("save_macro_to_file_mcb: CreateFile err=0x%x, %s", static_cast<unsigned>(nErr),
                 strPath.c_str());
        errno = nErr;
        return false;
    }
    return true;
}

// The convert path reads with every mouse bit allowed, so it fails only on a source that cannot be
// opened or decoded, or on codes that cannot be played. It then writes through
// save_macro_to_file_mcb, which replaces an existing target, unlike the plain copy.
bool MyCopyFile(const std::string& strNew, const std::string& strExisting, bool bConvert) {
    if (bConvert) {
        StMacro rec;
        // The source is a macro of the ordinary folder, so its plain form is accepted too.
        EMacroRead res = ReadMacroFile(strExisting, EMacroForm::PlainAllowed, 0x7F, rec);
        if (res != EMacroRead::Ok) {
            LogPrint("MyCopyFile: %s, error=0x%x", strExisting.c_str(), static_cast<unsigned>(res));
            return false;
        }
        return save_macro_to_file_mcb(strNew, rec, true);
    }
    // Checked before reading, so a plain copy never overwrites a target; the log reports EEXIST in
    // that case.
    if (FileLookup::Exists(strNew)) {
        LogPrint("MyCopyFile: %s, error=0x%x", strNew.c_str(), static_cast<unsigned>(EEXIST));
        return false;
    }
    auto data = FileLookup::ReadAll(strExisting);
    if (!data) {
        LogPrint("MyCopyFile: %s, error=0x%x", strExisting.c_str(), static_cast<unsigned>(errno));
        return false;
    }
    return MyCreateFile(strNew, data->data(), data->size());
}

// Refused characters are checked before the name is cut, so one after the last dot still refuses
// the name. "Boss.v2" becomes "Boss", and "a.b.c" becomes "a.b". ".." is cut to "." and is refused
// as only dots, and an empty name is refused the same way.
bool CheckMacroName(std::string& strName) {
    static const char kRefused[] = "/\\?+=-*&%!#";
    if (HasControlCharacter(strName))
        return false;
    for (unsigned char c : strName) {
        if (std::strchr(kRefused, c) != nullptr)
            return false;
    }
    size_t nDot = strName.find_last_of('.');
    if (nDot != std::string::npos)
        strName.erase(nDot);
    if (strName.find_first_not_of('.') == std::string::npos)
        return false;
    return true;
}

// A C1 control is the two-byte UTF-8 sequence that starts with 0xC2; both bytes together become a
// single '_'. Any other separator or control byte becomes '_' one byte at a time.
std::string SafeNameFromFile(const std::string& strName) {
    std::string str;
    for (size_t i = 0; i < strName.size(); ++i) {
        const char c = strName[i];
        const unsigned char u = static_cast<unsigned char>(c);
        if (u == 0xC2 && i + 1 < strName.size() &&
            HasControlCharacter(strName.substr(i, 2))) { // a C1 control
            str += '_';
            ++i;
        } else {
            str += c == '/' || c == '\\' || u < 0x20 || u == 0x7F ? '_' : c;
        }
    }
    // Only the leading run of '.' and '$' is replaced. "..$a.b" becomes "___a.b", while dots later
    // in the name stay.
    for (char& c : str) {
        if (c != '.' && c != '$')
            break;
        c = '_';
    }
    if (str.empty())
        str.assign(1, '_'); // assigning a literal trips a false -Wrestrict in GCC 12 release builds
    return str;
}

// "/x/a.b.mcf" gives "a.b". ".hidden" gives an empty title, because everything from its only dot
// is cut.
std::string FileTitle(const std::string& strPath) {
    size_t nSlash = strPath.find_last_of('/');
    std::string strName = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    size_t nDot = strName.find_last_of('.');
    if (nDot != std::string::npos)
        strName.erase(nDot);
    return strName;
}
