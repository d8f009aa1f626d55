/*
 * Builds and reads profile export files: a Profile record followed by BKM_MACRO_SLOTS macro slots
 * of MACRO_FILE_SIZE bytes each. BuildProfileFile copies the profile and, through CSlotCollector,
 * encodes each distinct macro its keys name into the next free slot, with the function class
 * stored in byBufferId; ExportProfile writes that buffer. ImportProfile checks the name, the
 * profile count, the size, the profile's validity and every slot's codes before writing any macro,
 * then writes each slot's macro under a new id into a folder named after the file, points the
 * mouse keys at the new ids and adds the profile as the current one.
 */
#include "storage/ProfileFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "config/TextEncoding.h"
#include "platform/FileLookup.h"
#include "storage/MacroFile.h"
#include "storage/MacroFolders.h"
#include "storage/NameText.h"
#include "storage/ProfileId.h"
#include "storage/WideField.h"

namespace {

// Slot n starts at nBase + n * MACRO_FILE_SIZE in vBuf. A macro named by several keys takes one
// slot, because Has finds its id, and once nMax slots are used, further macros are dropped without
// notice.
struct CSlotCollector {
    std::vector<uint8_t>& vBuf;
    size_t nBase;
    int nMax;
    int nUsed = 0;
    std::vector<uint32_t> vIds;

    bool Has(uint32_t dwId) const {
        for (uint32_t d : vIds)
            if (d == dwId)
                return true;
        return false;
    }
    void Add(const StMacro& rec, uint8_t byClass) {
        if (nUsed >= nMax || Has(rec.dwId))
            return;
        // The copy leaves the store's record and its dirty bits untouched; byBufferId carries the
        // class, so ImportProfile can tell bullets from macros.
        StMacro copy = rec;
        copy.dwDirty = 0;
        copy.byBufferId = byClass;
        EncodeMacroBytes(copy, vBuf.data() + nBase + nUsed * MACRO_FILE_SIZE);
        vIds.push_back(rec.dwId);
        ++nUsed;
    }
};

} // namespace

std::vector<uint8_t> BuildProfileFile(const Profile& profile, bool bMouse,
                                      const CMacroStore& macros, const CMacroStore& bullets) {
    // Zero-filled, so unused slots keep zero first bytes, which ImportProfile treats as empty.
    std::vector<uint8_t> vBuf(BKM_FILE_SIZE, 0);
    std::memcpy(vBuf.data(), &profile, sizeof(Profile));
    CSlotCollector slots{vBuf, sizeof(Profile), BKM_MACRO_SLOTS, 0, {}};
    // Mouse keys are visited first and may name macros or bullets; keyboard keys below add only
    // ordinary macros, into the slots that are left.
    if (bMouse) {
        for (const MsMode& mode : profile.Ms.Mode)
            for (const auto& set : mode.Keys)
                for (const KeyAssign& ka : set) {
                    uint32_t nClass = FunClass(ka.Main.dwFun);
                    const StMacro* p = nullptr;
                    if (nClass == FUN_CLASS_MACRO)
                        p = macros.Find(ka.Main.dwMacroId);
                    else if (nClass == FUN_CLASS_BULLET)
                        p = bullets.Find(ka.Main.dwMacroId);
                    if (p)
                        slots.Add(*p, static_cast<uint8_t>(nClass));
                }
    }
    for (const KeyAssign& ka : profile.Kb.KbKeys) {
        if (FunClass(ka.Main.dwFun) != FUN_CLASS_MACRO)
            continue;
        if (const StMacro* p = macros.Find(ka.Main.dwMacroId))
            slots.Add(*p, FUN_CLASS_MACRO);
    }
    return vBuf;
}

bool ExportProfile(const CProList& store, const CGlobalVar& var, const CMacroStore& macros,
                   const CMacroStore& bullets, const std::string& strPath, IStorageUi& ui) {
    // With no current profile, nothing is written and no message is shown.
    const Profile* pCur = store.Current();
    if (!pCur)
        return false;
    std::vector<uint8_t> vBuf = BuildProfileFile(*pCur, var.MsFw != 0, macros, bullets);
    std::string strWhy;
    if (!WriteExportFile(strPath, vBuf.data(), vBuf.size(), strWhy)) {
        ui.Message("Create profile failed. (cannot write " + strPath + ": " + strWhy + ")");
        return false;
    }
    return true;
}

Profile* ImportProfile(CProList& store, const CGlobalVar& var, CMacroStore& macros,
                       CMacroStore& bullets, const std::string& strPath, IStorageUi& ui) {
    std::string strTitle = FileTitle(strPath);
    // The file's name becomes the profile's: a line break or ESC in it would reach every
    // listing and terminal that shows the profile.
    if (HasControlCharacter(strTitle)) {
        ui.Message(std::string(kControlCharacterRefusal) + " (the file name " +
                   PrintableText(strTitle) + ")");
        return nullptr;
    }
    for (const Profile& p : store.List()) {
        // Case-insensitive, so importing "Work" is refused when "work" exists.
        if (strcasecmp(GetWideField(p.szName, PROFILE_NAME_LEN).c_str(), strTitle.c_str()) == 0) {
            ui.Message(Txt("tc_msg20"));
            return nullptr;
        }
    }
    // pro.dct holds twelve profiles; a thirteenth would be lost at the next start.
    if (store.Count() >= PROFILE_FILE_SLOTS) {
        ui.Message("The number of profile has reached it's maximum");
        return nullptr;
    }

    // One byte more than a .bkm holds tells a longer file; a FIFO or device is refused.
    std::string strWhy;
    auto data = FileLookup::ReadHead(strPath, BKM_FILE_SIZE + 1, &strWhy);
    if (!data) {
        ui.Message("Open profile failed: " + strPath + " (" + strWhy + ")");
        return nullptr;
    }
    // A file either shorter or longer than BKM_FILE_SIZE fails here, since ReadHead read one byte
    // more than that.
    if (data->size() != BKM_FILE_SIZE) {
        ui.Message("Check profile failed.");
        return nullptr;
    }
    const std::vector<uint8_t>& vBuf = *data;
    auto pProfile = std::make_unique<Profile>();
    std::memcpy(pProfile.get(), vBuf.data(), sizeof(Profile));
    if (!IsProfileValid(*pProfile)) {
        ui.Message("This is not a valid profile");
        return nullptr;
    }

    // Macros a device cannot play are refused before anything is written, as the editor
    // refuses such a key (bullets use their own codes and are not held to the mouse mask).
    for (int i = 0; i < BKM_MACRO_SLOTS; ++i) {
        const uint8_t* pSlot = vBuf.data() + sizeof(Profile) + i * MACRO_FILE_SIZE;
        StMacro rec;
        // A slot with four zero first bytes is empty; a slot that does not decode is skipped here
        // and in the second pass, so it neither blocks the import nor is imported.
        if ((pSlot[0] | pSlot[1] | pSlot[2] | pSlot[3]) == 0 ||
            !DecodeMacroBytes(pSlot, MACRO_FILE_SIZE, EMacroForm::Enciphered, rec))
            continue;
        // A slot whose class is FUN_CLASS_BULLET is checked against the mask 0x7F; every other
        // slot against var.MacroHasMsKey.
        const int nMask = rec.byBufferId == FUN_CLASS_BULLET ? 0x7F : var.MacroHasMsKey;
        if (!MacroCodesPlayable(rec, nMask)) {
            ui.Message("This macro contains unsupported key. (" + PrintableText(MacroName(rec)) +
                       " in " + strPath + "; nothing was imported)");
            return nullptr;
        }
    }

    MacroFolderPaths folders = GetMacroFolders(var);
    std::string strSafeTitle = SafeNameFromFile(strTitle);
    for (int i = 0; i < BKM_MACRO_SLOTS; ++i) {
        const uint8_t* pSlot = vBuf.data() + sizeof(Profile) + i * MACRO_FILE_SIZE;
        if ((pSlot[0] | pSlot[1] | pSlot[2] | pSlot[3]) == 0)
            continue;
        StMacro rec;
        if (!DecodeMacroBytes(pSlot, MACRO_FILE_SIZE, EMacroForm::Enciphered, rec))
            continue;
        uint8_t byClass = rec.byBufferId;
        rec.byBufferId = 0;
        bool bBullet = byClass == FUN_CLASS_BULLET;
        std::string strName = SafeNameFromFile(MacroName(rec));
        // For a bullet named X in a file titled T, the target is strBMac + "/T/X.mcb", with both
        // names first passed through SafeNameFromFile.
        std::string strTarget = (bBullet ? folders.strBMac : folders.strMac) + "/" + strSafeTitle +
                                "/" + strName + (bBullet ? ".mcb" : ".mcf");
        bool bReplace = true;
        // The user is asked only when the target already exists; otherwise the macro is written.
        if (FileLookup::Exists(strTarget)) {
            char sz[512];
            snprintf(sz, sizeof(sz), "%s  %s,  %s", Txt("tc_macro_msg8").c_str(),
                     MacroName(rec).c_str(), Txt("tc_macro_msg35").c_str());
            bReplace = ui.AskYesNo(sz);
        }
        uint32_t dwOld = rec.dwId;
        // Mouse keys of either macro class that name the slot's old id are changed, and only when
        // var.MsFw is nonzero: to the new id on a yes, to the default key for that mode and key on
        // a no.
        uint32_t dwNew = NewMacroId();
        if (var.MsFw != 0) {
            for (int m = 0; m < MS_PROFILE_MODES; ++m)
                for (int s = 0; s < MS_KEY_SETS; ++s)
                    for (int k = 0; k < MS_PROFILE_KEYS; ++k) {
                        KeyAssign& ka = pProfile->Ms.Mode[m].Keys[s][k];
                        uint32_t nClass = FunClass(ka.Main.dwFun);
                        if ((nClass != FUN_CLASS_MACRO && nClass != FUN_CLASS_BULLET) ||
                            ka.Main.dwMacroId != dwOld)
                            continue;
                        if (bReplace)
                            ka.Main.dwMacroId = dwNew;
                        else
                            ka = var.Dev.Keys.MsDefKey[m][k];
                    }
        }
        // Answered no: the file on disk stays the user's; the keys that used the imported
        // macro went back to their defaults, so nothing names it.
        if (!bReplace)
            continue;
        rec.dwId = dwNew;
        // The keys already name the new id: a macro whose write failed still enters the
        // store, marked to be written again.
        bool bWritten = save_macro_to_file_mcb(strTarget, rec, rec.byKind == MACRO_KIND_CONVERTED);
        rec.dwDirty = bWritten ? 0 : MACRO_DIRTY_BITS;
        (bBullet ? bullets : macros).Add(rec);
    }

    // The profile gets a fresh id, and the file title as its name, whatever the file held.
    pProfile->dwId = NewProfileId();
    SetWideField(pProfile->szName, PROFILE_NAME_LEN, strTitle);
    Profile* pAdded = store.AddCopy(*pProfile);
    // When AddCopy fails, the macros already written and added above stay in their folders and
    // stores.
    if (!pAdded)
        return nullptr;
    store.SetCurrent(pAdded);
    return pAdded;
}
