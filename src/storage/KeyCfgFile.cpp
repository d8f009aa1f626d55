#include "storage/KeyCfgFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "config/KeyTablesLoader.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "platform/FileLookup.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "storage/NameText.h"
#include "storage/ProfileDefaults.h"
#include "storage/ProfileFile.h"
#include "storage/ProfileId.h"

std::vector<uint8_t> BuildKeyCfgFile(const Profile& profile, const CMacroStore& macros,
                                     const CMacroStore& bullets) {
    std::vector<uint8_t> vBuf(KYG_FILE_SIZE, 0);
    uint32_t dwMagic = KYG_MAGIC;
    for (int i = 0; i < 4; ++i)
        vBuf[i] = static_cast<uint8_t>(dwMagic >> (8 * i));
    KeyAssign keys[MS_MODE_NUM][MS_KEY_MAX];
    for (int m = 0; m < MS_MODE_NUM; ++m)
        std::memcpy(keys[m], profile.Ms.Mode[m].Keys[0], sizeof(keys[m]));
    int nSlot = 0;
    for (auto& mode : keys) {
        for (KeyAssign& ka : mode) {
            uint32_t nClass = FunClass(ka.Main.dwFun);
            const StMacro* p = nullptr;
            if (nClass == FUN_CLASS_MACRO)
                p = macros.Find(ka.Main.dwMacroId);
            else if (nClass == FUN_CLASS_BULLET)
                p = bullets.Find(ka.Main.dwMacroId);
            if (!p || nSlot >= KYG_MACRO_SLOTS)
                continue;
            // Each key gets its own copy under its own id.
            StMacro copy = *p;
            copy.dwId = NewMacroId();
            copy.byBufferId = static_cast<uint8_t>(nClass);
            ka.Main.dwMacroId = copy.dwId;
            EncodeMacroBytes(copy, vBuf.data() + 4 + nSlot * MACRO_FILE_SIZE);
            ++nSlot;
        }
    }
    std::memcpy(vBuf.data() + KYG_KEYS_OFFSET, keys, sizeof(keys));
    return vBuf;
}

bool ExportKeyCfg(const CProList& store, const CMacroStore& macros, const CMacroStore& bullets,
                  const std::string& strPath, IStorageUi& ui) {
    const Profile* pCur = store.Current();
    if (!pCur)
        return false;
    std::vector<uint8_t> vBuf = BuildKeyCfgFile(*pCur, macros, bullets);
    std::string strWhy;
    if (!WriteExportFile(strPath, vBuf.data(), vBuf.size(), strWhy)) {
        ui.Message("Create keycfg failed. (cannot write " + strPath + ": " + strWhy + ")");
        return false;
    }
    return true;
}

namespace {

// One preset macro of the file as it will be stored: the first slot of each file name; the
// later slots of that name are bound to it.
struct CKygPreset {
    StMacro rec;
    bool bBullet = false;
    std::string strTarget;
    bool bWrite = true; // false: the preset on disk stays and rec is that preset
};

std::string SystemReason(int nErr) {
    return nErr != 0 ? std::strerror(nErr) : "write failed";
}

} // namespace

bool ImportKeyCfg(CProList& store, CGlobalVar& var, CMacroStore& macros, CMacroStore& bullets,
                  const std::string& strPath, IStorageUi& ui, bool* pbAllWritten) {
    if (pbAllWritten)
        *pbAllWritten = true;
    Profile* pCur = store.Current();
    if (!pCur)
        return false;
    // Bytes after the block are ignored as they always were; a FIFO or device is refused.
    std::string strWhy;
    auto data = FileLookup::ReadHead(strPath, KYG_FILE_SIZE, &strWhy);
    if (!data) {
        ui.Message("Open keycfg failed: " + strPath + " (" + strWhy + ")");
        return false;
    }
    if (data->size() != KYG_FILE_SIZE) {
        ui.Message("Read keycfg failed.");
        return false;
    }
    std::vector<uint8_t> vBuf = std::move(*data);
    uint32_t dwMagic = static_cast<uint32_t>(vBuf[0]) | static_cast<uint32_t>(vBuf[1]) << 8 |
                       static_cast<uint32_t>(vBuf[2]) << 16 | static_cast<uint32_t>(vBuf[3]) << 24;
    if (dwMagic != KYG_MAGIC) {
        ui.Message("This is not a valid keycfg");
        return false;
    }

    // Every question first: nothing is written until the user has answered them all.
    std::string strOrgMac = GetMacroFolders(var).strOrgMac;
    std::vector<CKygPreset> vPresets;
    std::map<uint32_t, uint32_t> mapIds; // id in the file -> id the keys get
    for (int i = 0; i < KYG_MACRO_SLOTS; ++i) {
        StMacro rec;
        if (!DecodeMacroBytes(vBuf.data() + 4 + i * MACRO_FILE_SIZE, MACRO_FILE_SIZE,
                              EMacroForm::Enciphered, rec))
            continue;
        uint8_t byClass = rec.byBufferId;
        rec.dwDirty = 0;
        rec.byBufferId = 0;
        if (byClass != FUN_CLASS_MACRO && byClass != FUN_CLASS_BULLET)
            continue;
        const bool bBullet = byClass == FUN_CLASS_BULLET;
        // Nothing is written yet: a macro no device can play ends the import here, as the
        // editor refuses such a key.
        if (!MacroCodesPlayable(rec, bBullet ? 0x7F : var.MacroHasMsKey)) {
            ui.Message("This macro contains unsupported key. (" + PrintableText(MacroName(rec)) +
                       " in " + strPath + "; nothing was imported)");
            return false;
        }
        const std::string strTarget =
            strOrgMac + "/" + SafeNameFromFile(MacroName(rec)) + (bBullet ? ".mcb" : ".mcf");
        const auto itSame =
            std::find_if(vPresets.begin(), vPresets.end(),
                         [&](const CKygPreset& p) { return p.strTarget == strTarget; });
        if (itSame != vPresets.end()) {
            // One file per name: the keys of a later macro of that name play the first one.
            mapIds[rec.dwId] = itSame->rec.dwId;
            continue;
        }
        CKygPreset preset{rec, bBullet, strTarget, true};
        if (FileLookup::Exists(strTarget)) {
            StMacro old;
            constexpr int kAnyMouseCode = 0x7F;
            const bool bReadable = ReadMacroFile(strTarget, EMacroForm::PlainAllowed, kAnyMouseCode,
                                                 old) == EMacroRead::Ok;
            char sz[512];
            std::snprintf(sz, sizeof(sz), "%s  %s,  %s", Txt("tc_macro_msg8").c_str(),
                          MacroName(rec).c_str(), Txt("tc_macro_msg35").c_str());
            const bool bReplace = ui.AskYesNo(sz);
            if (!bReplace && !bReadable) {
                // Kept, but no key could play it: nothing is imported.
                ui.Message("The preset " + strTarget +
                           " is kept but cannot be read; nothing was imported.");
                return false;
            }
            // The preset keeps its id either way, so keys of other profiles that play it
            // stay bound; replaced, they play the imported events.
            if (bReadable)
                preset.rec.dwId = old.dwId;
            if (!bReplace) {
                preset.rec = old;
                preset.rec.dwDirty = 0;
                preset.bWrite = false;
            }
        }
        mapIds[rec.dwId] = preset.rec.dwId;
        vPresets.push_back(preset);
    }

    bool bAll = true;
    for (CKygPreset& p : vPresets) {
        CMacroStore& target = p.bBullet ? bullets : macros;
        if (p.bWrite) {
            errno = 0;
            if (!save_macro_to_file_mcb(p.strTarget, p.rec, false)) {
                ui.Message("cannot write " + p.strTarget + ": " + SystemReason(errno));
                bAll = false;
                // The keys name it for this run; it is written again with the next change.
                p.rec.dwDirty = MACRO_DIRTY_BITS;
            }
        }
        if (p.bWrite || !target.Find(p.rec.dwId)) {
            target.Remove(p.rec.dwId);
            target.Add(p.rec);
        }
    }

    // The keys name the macros as stored, here and in keycfg.kyg for the next start.
    KeyAssign keys[MS_MODE_NUM][MS_KEY_MAX];
    std::memcpy(keys, vBuf.data() + KYG_KEYS_OFFSET, sizeof(keys));
    for (auto& mode : keys)
        for (KeyAssign& ka : mode) {
            const uint32_t nClass = FunClass(ka.Main.dwFun);
            if (nClass != FUN_CLASS_MACRO && nClass != FUN_CLASS_BULLET)
                continue;
            const auto it = mapIds.find(ka.Main.dwMacroId);
            if (it != mapIds.end())
                ka.Main.dwMacroId = it->second;
        }
    std::memcpy(vBuf.data() + KYG_KEYS_OFFSET, keys, sizeof(keys));

    const std::string strKyg = var.szUserDataDir + "keycfg.kyg";
    errno = 0;
    if (!FileLookup::WritePrivate(strKyg, vBuf.data(), vBuf.size())) {
        // The keys still apply for this run.
        ui.Message("cannot write " + strKyg + ": " + SystemReason(errno));
        bAll = false;
    }

    BuildDefaultMouseKeys(var, &keys);
    FillMsDefault(pCur->Ms, var);
    if (pbAllWritten)
        *pbAllWritten = bAll;
    return true;
}
