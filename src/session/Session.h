#pragma once
// The profile session: what the program and velkinctl share of a running installation. It
// holds the device models with their drivers and apply threads, the profile list with its
// lock and current profile, the macro and bullet stores, and the device state (the mouse's
// mode and active levels as the device reports them), and it carries out every operation a
// user starts on them with its rules and messages. The window and velkinctl only choose
// what to ask and show what happened; neither holds a copy of a rule.
//
// Threads: everything here runs on one thread (the program's user-interface thread, or
// velkinctl's only one), except that the apply threads take their snapshot of the current
// profile under mtxProfile. Whoever writes into the current profile or makes another
// profile current holds mtxProfile meanwhile (LockProfile); the operations here do so
// themselves and never hold it while they ask the user something.
//
// Listeners hear of every change an operation made, synchronously, on the thread that ran
// the operation and without the lock held.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "device/models/ApplyThread.h"
#include "device/models/Bullet.h"
#include "device/models/DeviceFamily.h"
#include "device/models/HidDev.h"
#include "session/BulletEdit.h"
#include "session/KeyboardKeys.h"
#include "session/Lighting.h"
#include "session/MacroEdit.h"
#include "session/MacroLibrary.h"
#include "session/MacroText.h"
#include "session/MouseKeys.h"
#include "session/MouseSensor.h"
#include "session/SessionUi.h"
#include "storage/MacroStore.h"
#include "storage/ProfileStore.h"
#include "storage/SaveResult.h"

// Profiles the new-profile operation allows (the store file holds no more).
inline constexpr int PROFILE_CREATE_MAX = 12;

// What changed; nValue says more where noted.
enum class ESessionChange {
    ProfileList,    // profiles added or removed
    CurrentProfile, // another profile became current (or the current one was reloaded)
    ProfileName,    // the current profile was renamed
    Mode,           // the current profile's mouse mode changed (nValue = mode 0..2)
    KeySet,         // the key set to show in mode 1 changed (nValue = key set 0..2)
    DeviceState,    // the device's mode or active levels changed
    ApplyDone,      // an apply ended and its outcome was shown (nValue = family)
    MouseKeys,      // a mouse button's function changed (nValue = button, -1 several)
    Sensor,         // a resolution, lift-off, rate or pointer setting changed (nValue = mode)
    Lighting,       // a light effect, its values or key colours changed (nValue = family)
    KeyboardKeys,   // a keyboard key's function changed (nValue = key index)
};

struct CSessionChange {
    ESessionChange eWhat;
    int nValue = 0;
};

class ISessionListener {
public:
    virtual ~ISessionListener() = default;
    virtual void OnSessionChange(const CSessionChange& change) = 0;
};

// Why an apply request cannot go out (CheckApply).
enum class EApplyRefusal {
    None,         // it may go
    GunKeys,      // gun keys of mode 1 without the preset switch key (tc_chiji7)
    NotConnected, // the family's device is not connected and GoWithNoDev is 0 (tc_msg13)
    NoFamily,     // no such family in this installation
};

class CSession {
public:
    // The stores are the ones the profiles' keys refer to (the program's MacroStore and
    // BulletStore); var must outlive the session.
    CSession(CGlobalVar& v, CMacroStore& macroStore, CMacroStore& bulletStore);
    // The program's stores.
    explicit CSession(CGlobalVar& v) : CSession(v, MacroStore, BulletStore) {}
    ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    CGlobalVar& var;
    CMacroStore& macros;
    CMacroStore& bullets;

    std::unique_ptr<CHidDev> pMs;
    std::unique_ptr<CHidDev> pKb;
    std::unique_ptr<CHidDev> pPad;
    std::unique_ptr<CHidDev> pCompanion; // the keyboard part of a mouse, when configured

    CProList proList;
    std::mutex mtxProfile;

    std::unique_ptr<CApplyThread> pApplyMs;
    std::unique_ptr<CApplyThread> pApplyKb;
    std::unique_ptr<CApplyThread> pApplyPad;

    std::unique_lock<std::mutex> LockProfile() { return std::unique_lock<std::mutex>(mtxProfile); }
    Profile* Current() const { return proList.Current(); }

    // Devices, models and apply threads by family (EFamily); null when not configured.
    CHidDev* Dev(int nFamily) const;
    CApplyThread* Apply(int nFamily) const;
    // The configured families in device-list order.
    std::vector<int> ConfiguredFamilies() const;
    // Connected: the family's model exists and its driver holds a device handle.
    bool Connected(int nFamily) const;
    // The mouse's firmware has gun keys, bullets and key configuration files.
    bool GunFw() const;
    // One apply thread per configured family, reporting to this session; pFinder is the
    // progress window lookup for requests that come without a sink (null: none).
    void StartApplyThreads(IProgressFinder* pFinder = nullptr);
    // Stops and joins the apply threads; an apply in progress ends first.
    void StopApplyThreads();
    // Shuts every model's driver down (closes handles, ends the mouse's listener).
    void ShutdownDrivers();

    void AddListener(ISessionListener* pListener);
    void RemoveListener(ISessionListener* pListener);

    // ---- Device state: the mouse's mode (1..3, 0 or 0xFF unknown) and the active
    // resolution and lift-off level of each mode, as the device reports them.
    int DevMode() const;
    void SetDevMode(int nMode);
    int DpiLevel(int nModeIndex) const;
    void SetDpiLevel(int nModeIndex, int nLevel);
    int LodLevel(int nModeIndex) const;
    void SetLodLevel(int nModeIndex, int nLevel);

    // ---- Profiles.
    // Empties the list, reads pro.dct and curid.dct, appends ProfileNum default profiles
    // (with the key presets) when either gave nothing, and makes the stored id current.
    // bKeepAside: an unusable pro.dct is renamed first (only when the caller may save).
    void LoadProfiles(bool bKeepAside = true);
    bool Loaded() const { return m_bLoaded; }
    // Profiles the last load read from the store, and default profiles it made (only when
    // the store held no profile).
    int LoadedFromStore() const { return m_nLoadedFromStore; }
    int DefaultsMade() const { return m_nDefaultsMade; }
    // What the last load has to tell the user, each naming its file: slots of pro.dct that
    // could not be read (and where the file as found was kept), a curid.dct that names no
    // stored profile (the first is current then).
    const std::vector<std::string>& LoadNotes() const { return m_vLoadNotes; }
    // Why nothing the user changes could be saved, naming the folder and the system's
    // reason, when the folder of pro.dct or of curid.dct cannot be written; empty otherwise.
    std::string StoreWriteProblem() const;
    // Makes the profile current; false when there is none with that id.
    bool Select(uint32_t dwId);
    // A profile by id (decimal or 0x hexadecimal) or else by name (any letter case, as the
    // record stores it); null when neither matches.
    Profile* FindProfile(const std::string& strIdOrName) const;
    // The new-profile limit: false (after telling the user) when no profile can be added.
    bool CheckProfileLimit(ISessionUi& ui) const;
    // Asks for a name, refuses one that an existing profile has in any letter case, adds a
    // default profile of that name, makes it current and saves. The new profile, or null.
    Profile* NewProfile(ISessionUi& ui);
    // Deletes a profile after the user confirmed; the last profile cannot be deleted. The
    // first profile becomes current when the current one went; saves.
    bool DeleteProfile(uint32_t dwId, ISessionUi& ui);
    // Asks for a new name (cut to 19 characters). Not saved here.
    bool RenameProfile(uint32_t dwId, ISessionUi& ui);
    // Key set 0 of every mode from the key preset of the profile's list position.
    void ResetKeys(Profile& profile);
    // pro.dct, then curid.dct: which file failed and why, and where another writer's store
    // was kept aside (CProList::Save). The profiles stay in memory whatever happened; the
    // next save writes them all again.
    CSaveResult Save();
    // Saves and tells the user what the save has to say: a write that failed (file and
    // reason) and another writer's store kept aside. False when the save failed. Every
    // operation here that saves does so through this.
    bool SaveAndTell(ISessionUi& ui);
    // The last save's result (a success before the first save).
    const CSaveResult& LastSave() const { return m_lastSave; }

    // ---- Changes not saved yet. Every change an operation makes to the profiles, or to
    // which one is current, marks the store until a save has written it (and a load that
    // made the first start's profiles or found curid.dct unusable leaves it marked).
    bool UnsavedChanges() const { return m_nChangeSeq != m_nSavedSeq; }
    void MarkUnsaved() { ++m_nChangeSeq; }
    // How long a front end with an event loop waits after the last change before it saves
    // (SaveChanges): a slider drag or a burst of clicks within it makes one save and at most
    // one version in the history, and an edit is on the disk this long after the user made it.
    static constexpr int kSaveDelayMs = 400;
    // Saves when anything is unsaved. A failure is told (file and reason), but the same
    // failure is not told again until a save has worked. True when nothing is left unsaved.
    bool SaveChanges(ISessionUi& ui);

    // ---- The store's history: the versions earlier saves replaced, newest first.
    struct CStoreVersion {
        int nNumber = 0;
        std::string strWhen; // "YYYY-MM-DD HH:MM:SS"
        std::string strPath;
        bool bReadable = false;
        std::vector<std::string> vNames; // its profiles' names
    };
    std::vector<CStoreVersion> StoreVersions() const;
    // Brings version nNumber back: its profiles replace the list (the current profile stays
    // current when the version has it, else the first) and the store is saved, so the
    // version it replaces goes into the history in turn. False after a message.
    bool RestoreVersion(int nNumber, ISessionUi& ui);

    // ---- Modes.
    // The current profile's mouse mode; with bWrite the mouse is told too (a failure is
    // only logged: the profile keeps the new mode).
    void SwitchMode(int nMode, bool bWrite);
    // Follows the mode the mouse reported, without writing to it.
    void SyncMode();
    // The key-set switch of the companion keyboard: mode 1 (written), then key set k shown.
    void SwitchKeySet(int nKeySet);
    // After an apply: the mode the mouse reads back becomes the profile's (logged).
    void ReadBackMode();

    // ---- Mouse buttons of the current profile (MouseKeys.h). nMode is the mode edited
    // (0..2; -1 the profile's current mode, which an edit never changes).
    // Completes the menu choice dwWord for button nButton (0-based), asking inputs for what
    // the entry needs, and assigns it (AssignMouseKey). The gun preset's option byte goes
    // into mode index 1 with the assignment.
    CKeyEditResult ChooseMouseKey(uint32_t dwWord, int nButton, ISessionUi& ui,
                                  IMouseKeyInputs& inputs, int nMode = -1);
    // Assigns a prepared KeyAssign to button nButton of the mode's current key set: the last
    // left click stays, the macro buffers of the three modes suffice, the matrix index comes
    // from the default table, the mode switch goes into modes 1 and 2 (and leaves both).
    CKeyEditResult AssignMouseKey(int nButton, const KeyAssign& key, ISessionUi& ui,
                                  int nMode = -1);
    // The key panel's key-set button s: stored as the mode's key set where the firmware
    // keeps it there (pbStored), and the apply it asks for (3 with gun keys, else 1). That
    // apply goes out whatever ApplyNow says: the caller requests it (RequestApply).
    CKeyEditResult SelectMouseKeySet(int nKeySet, bool* pbStored = nullptr);
    // ---- Keyboard keys of the current profile (KeyboardKeys.h). Gives half eLayer of key
    // nKey the function in chosen.Main (the picker's result): a macro that would bind more
    // distinct macros than the keyboard holds is refused (tc_msg26); the key's present
    // function again changes nothing (Done, apply flag 0); otherwise the key gets its default
    // record with the function in that half, listeners hear KeyboardKeys and the apply flag
    // is the keyboard's key write (1).
    CKeyEditResult AssignKeyboardKey(int nKey, EKbLayer eLayer, const KeyAssign& chosen,
                                     ISessionUi& ui);
    // The apply an edit asked for, when [OPT] ApplyNow is set (no progress window). False
    // when nothing was requested.
    bool ApplyNow(int nFamily, int nFlag);

    // ---- Mouse sensor settings of the current profile (MouseSensor.h). nMode as for the
    // buttons, levels 0-based. The result's nApplyFlag is the mouse apply the edit asks for
    // (2 for resolution, lift-off and rate, 8 for the pointer settings; ApplyNow runs it).
    // Refusals tell the user why and change nothing; listeners hear ESessionChange::Sensor.
    // Switching a level off keeps one level on (tc_ms13); when it was the active level
    // (DpiLevel), the neighbour NextActiveLevel names becomes active. Switching on always
    // goes.
    CKeyEditResult SetDpiLevelOn(int nLevel, bool bOn, ISessionUi& ui, int nMode = -1);
    // X or Y of a level that is on, from the sensor's list (Resolutions); with X and Y linked
    // both take the value. A value outside the list is refused with the allowed values.
    CKeyEditResult SetDpiValue(int nLevel, EDpiAxis eAxis, int nValue, ISessionUi& ui,
                               int nMode = -1);
    // The level's colour, 0x00BBGGRR.
    CKeyEditResult SetDpiColour(int nLevel, uint32_t dwRgb, ISessionUi& ui, int nMode = -1);
    // Separate X and Y (only where MouseSensor::SupportsXY); linking them sets every level's
    // Y to its X.
    CKeyEditResult SetDpiSeparateXY(bool bSeparate, ISessionUi& ui, int nMode = -1);
    // Lift-off levels: on/off with the same rules over the mode's byLodNum levels (LodLevel
    // is the active one), and a level's step 0..15.
    CKeyEditResult SetLodLevelOn(int nLevel, bool bOn, ISessionUi& ui, int nMode = -1);
    CKeyEditResult SetLodStep(int nLevel, int nStep, ISessionUi& ui, int nMode = -1);
    // One of the rates the mode's list offers (MouseSensor::RatesFor).
    CKeyEditResult SetReportRate(uint32_t dwRate, ISessionUi& ui, int nMode = -1);
    // The mode's pointer settings: speed and double-click time from their steps, wheel lines
    // 1..10 or -1 (one screen); enhanced precision 0 or 1; nTrails stays as stored.
    CKeyEditResult SetPointer(const WinPointer& wp, ISessionUi& ui, int nMode = -1);
    // The mouse reported a rate change (code 1..4): the current mode's rate follows. False
    // for another code or without a profile.
    bool DeviceReportedRate(int nCode);
    // Puts the sensor settings of mode nMode (resolution and lift-off levels, X/Y, rate,
    // pointer settings) back to saved: a front end that runs several edits for one command
    // undoes the earlier ones when a later one is refused. Listeners hear of it.
    void RestoreSensorSettings(const MsMode& saved, int nMode);

    // ---- Lighting of the current profile (Lighting.h). The result's nApplyFlag is the
    // family's apply the edit asks for: 2 for the mouse, the pad and the keyboard's effects,
    // 0x12 for the keyboard's key colours (and for its effects while the per-key effect is
    // chosen, whose colours go with them). Refusals tell the user why and change nothing;
    // listeners hear ESessionChange::Lighting with the family. An edit that stores what is
    // already stored is Done without an apply.
    //
    // The mouse panel's Store for one light of mode nMode: the effect must be one the list
    // offers; a control the effect hides keeps its stored value (an edit giving another is
    // refused), a shown one takes a value of its range; colours of all swatches are kept, and
    // with swatches shown one stays selected. On two-light mice light 1 lives in Led[0] and
    // light 2 in Led[1] and the effect word holds light 2's effect << 16 + light 1's; Sig
    // panels keep their extra values in the effect's extra word.
    CKeyEditResult SetMouseLight(const CMsLightEdit& edit, ISessionUi& ui, int nMode = -1);
    // The keyboard panel's Store for the effect it shows (same control rules; the per-key
    // effect has no colours of its own). A stored colour group the keyboard cannot hold is
    // logged and put back to group 0.
    CKeyEditResult SetKeyboardLight(const CKbLightEdit& edit, ISessionUi& ui);
    // One of the colour groups the keyboard lets the user edit (Lighting::ColourGroups).
    CKeyEditResult SelectColourGroup(int nGroup, ISessionUi& ui);
    // Key colours of the current colour group, by key index of the keyboard picture; only
    // while the per-key effect is chosen and the group is an editable one, and every key must
    // have a colour place. vColours holds one colour per key (0: unlit).
    CKeyEditResult SetKeyColours(const std::vector<int>& vKeys,
                                 const std::vector<uint32_t>& vColours, ISessionUi& ui);
    // A click on a key: a lit key goes dark, a dark one takes the brush colour.
    CKeyEditResult ToggleKeyColour(int nKey, uint32_t dwBrush, ISessionUi& ui);
    // A rectangle selection: every collected key takes the brush colour.
    CKeyEditResult PaintKeys(const std::vector<int>& vKeys, uint32_t dwBrush, ISessionUi& ui);
    // The fill swatch: every key takes the colour (0 puts them all out).
    CKeyEditResult FillKeys(uint32_t dwColour, ISessionUi& ui);
    // The pad panel's Store for the effect it shows (0..10; same control rules).
    CKeyEditResult SetPadLight(const CPadLightEdit& edit, ISessionUi& ui);

    // ---- Macro and bullet folders (SessionMacros.cpp). The caller holds the library of the
    // folder it shows; the records are in the stores. Names are the user's: checked
    // ("Invalid name."), cut after their last '.', unique among the folder's items and files
    // (tc_macro_msg8). Refusals and failures tell the user why and change nothing; every
    // change is on disk when the operation returns true. Listeners hear MouseKeys (-1) when
    // macro names or the set of macros changed.
    // The limits of the configured families (the program's MacroLimits unless set).
    const CMacroLimits& Limits() const;
    void UseMacroLimits(const CMacroLimits* pLimits) { m_pMacroLimits = pLimits; }
    // The third play mode (press to start, press again to stop) exists for a mouse without a
    // keyboard.
    bool ThirdLoopOption() const { return MacroThirdLoopOption(var); }
    // An edit of a macro under this installation's limits, play modes and mouse codes, loaded
    // from pRec when given.
    CMacroEdit MacroEditFor(const StMacro* pRec) const;
    // The rules a macro text is read and written with here.
    CMacroTextRules MacroTextRules() const;
    // Reads the Mac (or BMac) folder into lib's tree, following sub-folders with MacroDir.
    void OpenMacroLibrary(CMacroLibrary& lib, bool bBullet) const;
    CMacroStore& StoreOf(const CMacroLibrary& lib) const;
    // The record of a macro item; null for folders and macros the store does not hold.
    StMacro* MacroOf(const CMacroLibrary& lib, const CMacroTreeItem* pItem) const;
    // Whether a key of the current profile plays the macro (class 5; for a bullet class 12):
    // the mouse buttons of every mode and key set when a mouse is configured (bullets: always
    // the mouse), the keyboard's keys and gesture keys when a keyboard is, the key alone and
    // with Fn. False without a current profile.
    bool MacroBound(uint32_t dwId, bool bBullet) const;
    // The same question for one profile.
    bool ProfileBindsMacro(const Profile& pro, uint32_t dwId, bool bBullet) const;
    // The first profile other than the current one with a key that plays the macro; null
    // when none.
    const Profile* OtherProfileBinding(uint32_t dwId, bool bBullet) const;
    // The delete check: a macro, or every macro of a folder, that no key binds: of the
    // current profile (tc_macro_msg18), or of any other profile (the message names it).
    bool MacroItemDeletable(const CMacroLibrary& lib, const CMacroTreeItem* pItem,
                            ISessionUi& ui) const;
    // Whether the library's store takes one more macro; tells the user when it does not
    // (asked before the new name is, so the user types nothing in vain).
    bool MacroRoomLeft(const CMacroLibrary& lib, ISessionUi& ui) const;
    // A new macro in pFolder (null or a macro item: the top level), with the content of
    // pContent when given, written at once. The store holds at most 2000. In the bullet
    // folder an empty bullet (pContent is not taken: bullets have steps of their own).
    CMacroTreeItem* NewMacro(CMacroLibrary& lib, CMacroTreeItem* pFolder,
                             const std::string& strName, ISessionUi& ui,
                             const CMacroEdit* pContent = nullptr);
    // A new folder item; its folder is made on disk at once.
    CMacroTreeItem* NewMacroFolder(CMacroLibrary& lib, CMacroTreeItem* pFolder,
                                   const std::string& strName, ISessionUi& ui);
    // Renames a macro (its record and file) or a folder (and rebuilds its subtree).
    bool RenameMacroItem(CMacroLibrary& lib, CMacroTreeItem* pItem, const std::string& strName,
                         ISessionUi& ui);
    // After the user confirmed (tc_msg6) and the delete check passed: the file or folder,
    // its items and its macros in the store go.
    bool DeleteMacroItem(CMacroLibrary& lib, CMacroTreeItem* pItem, ISessionUi& ui);
    // Commits the edit into the macro's record and writes its file; on a failed write the
    // record, the file and the edit stay as they were.
    bool SaveMacroEdit(CMacroLibrary& lib, CMacroTreeItem* pItem, CMacroEdit& edit, ISessionUi& ui);
    // Writes the item's record when it is dirty.
    bool WriteMacroItem(CMacroLibrary& lib, CMacroTreeItem* pItem, ISessionUi& ui);
    // Imports and exports (SessionMacroFiles.cpp). The target of an import is pTarget when it
    // is a folder, else the top level.
    // A macro file (exactly one record, enciphered) becomes a new macro named by the file's
    // title, with a new id, written into the target at once.
    CMacroTreeItem* ImportMacroFile(CMacroLibrary& lib, CMacroTreeItem* pTarget,
                                    const std::string& strFile, ISessionUi& ui);
    // Copies the macro's file (written first when it has unsaved changes) to strFile,
    // replacing a file there.
    bool ExportMacroFile(CMacroLibrary& lib, CMacroTreeItem* pItem, const std::string& strFile,
                         ISessionUi& ui);
    // Copies a folder of macro files, with its sub-folders, into a folder of its name inside
    // the target (files already there stay) and reads it into the tree and the store with
    // new ids and the file names as macro names; its macros are written at once.
    CMacroTreeItem* ImportMacroFolder(CMacroLibrary& lib, CMacroTreeItem* pTarget,
                                      const std::string& strFolder, ISessionUi& ui);
    // Copies the item's folder (a macro's: the folder it lies in; nothing selected or the top
    // level: the whole macro folder), with its name, into strDestFolder; files already there
    // stay. Unsaved macros are written first. bMarked (bullets only): each copy is written
    // anew as a locked bullet, which other editors show but do not edit.
    bool ExportMacroFolder(CMacroLibrary& lib, CMacroTreeItem* pItem,
                           const std::string& strDestFolder, ISessionUi& ui, bool bMarked = false);
    // Writes every dirty macro of the library (the editor's close).
    void FlushMacroLibrary(CMacroLibrary& lib);
    // A new bullet from the new-bullet dialog's numbers (MakeBullet): characters a file name
    // cannot hold leave the name (nothing left: nothing happens), the shot count is cut to
    // what one bullet holds, hold and delay below 1 and a negative pull become 10. Written at
    // once. The bullet store holds at most 2000.
    CMacroTreeItem* NewBullet(CMacroLibrary& lib, CMacroTreeItem* pFolder,
                              const std::string& strName, BulletRequest req, ISessionUi& ui);
    // The bullet editor's edit of a bullet under this installation's limits and mouse codes.
    CBulletEdit BulletEditFor(const StMacro* pRec) const;
    // Commits the bullet editor's changes into the bullet's record in the store (its dirty
    // bits say what changed); the file follows with the next FlushMacroLibrary. False when
    // the item is no bullet the store holds.
    bool CommitBulletEdit(CMacroLibrary& lib, const CMacroTreeItem* pItem, CBulletEdit& edit);
    // Writes a copy of the bullet under a new id to strFile (enciphered); bMarked makes the
    // copy a locked bullet that the editor shows but does not edit.
    bool ExportBulletFile(CMacroLibrary& lib, const CMacroTreeItem* pItem,
                          const std::string& strFile, bool bMarked, ISessionUi& ui);

    // ---- Apply and reset.
    // Gun keys of mode 1 in their key set need the preset-switch key beside them while the
    // gun option is on.
    bool GunCheckFails(const Profile& profile) const;
    // Whether a full apply of the family may go out; tells the user why not. The two checks
    // it makes, in its order: the gun keys, then the device's connection.
    EApplyRefusal CheckApply(int nFamily, ISessionUi& ui) const;
    EApplyRefusal CheckGunKeys(ISessionUi& ui) const;
    EApplyRefusal CheckConnected(int nFamily, ISessionUi& ui) const;
    // Wakes the family's apply thread with nFlag and a snapshot of the current profile and
    // the macros its keys use, taken now under the lock; pSink gets the progress (null: the
    // thread may look a progress window up by title). False when nothing was woken (no
    // thread, the pad's still busy with a full request, or the request queue full).
    // nTicket (from NewApplyTicket) marks a request whose outcome its requester reports
    // itself: it is never shown in the program's boxes, and TakeApplyOutcome hands it over.
    bool RequestApply(int nFamily, int nFlag, IProgressSink* pSink = nullptr, uint64_t nTicket = 0);
    bool RequestFullApply(int nFamily, IProgressSink* pSink = nullptr);
    // A ticket for RequestApply; the outcome of its request is kept for TakeApplyOutcome
    // from the moment the ticket is made.
    uint64_t NewApplyTicket();
    // The outcome of the ticket's request once it has been delivered (DeliverApplyOutcomes
    // delivers what is pending first); nullopt while it is still on its way. The ticket is
    // done with once its outcome is taken, and ForgetApplyTicket drops it unanswered.
    std::optional<CApplyOutcome> TakeApplyOutcome(uint64_t nTicket);
    void ForgetApplyTicket(uint64_t nTicket);
    // The companion keyboard's key-set switch: key set k of mode 1, written to the mouse's
    // keys at once. False when nothing changed.
    bool CompanionKeySet(int nKeySet);

    // ---- Apply outcomes. The apply threads hand them over to the session; they reach the user on
    // the session's own thread: the poster (set by a front end with an event loop) schedules
    // DeliverApplyOutcomes there, and anyone on that thread may call it to deliver what is pending
    // at once. Delivering sets the pointer settings the apply asked for (through the platform's
    // pointer settings), shows its boxes (through the platform's message box) and tells the
    // listeners.
    void SetPoster(std::function<void(std::function<void()>)> fnPost);
    void DeliverApplyOutcomes();
    // While held (a command of another front end is being carried out and waits for its
    // apply), outcomes that would show boxes stay pending, so that no box of the program
    // holds the command up; outcomes with a ticket are delivered all the same. Ending the
    // hold does not deliver: the caller schedules DeliverApplyOutcomes. A front end's own
    // work that may show a box (a save that fails) waits for the hold to end as well.
    void HoldApplyBoxes(bool bHold) { m_nHoldBoxes += bHold ? 1 : -1; }
    bool BoxesHeld() const { return m_nHoldBoxes > 0; }
    // Outcomes handed over and not delivered yet.
    size_t PendingOutcomes();
    // The reset of the family's region of the current profile, after the user confirmed:
    // the sound, the model's defaults and reset flag, the key presets and default levels of
    // the mouse. Returns whether the device should be written now (connected or ApplyNow);
    // false as well when the user said no (bDone false then).
    bool ResetFamily(int nFamily, ISessionUi& ui, bool& bDone);

    // ---- Files.
    bool ExportProfile(uint32_t dwId, const std::string& strPath, ISessionUi& ui);
    // Adds the profile of a .bkm file with its macros, makes it current and saves (a failed
    // save is told; LastSave says so).
    Profile* ImportProfile(const std::string& strPath, ISessionUi& ui);
    bool ExportKeyCfg(const std::string& strPath, ISessionUi& ui);
    // Imports a .kyg into the current profile (::ImportKeyCfg) and saves. True only when it
    // was imported and every file arrived; whatever could not be written has been told.
    bool ImportKeyCfg(const std::string& strPath, ISessionUi& ui);

    // The program directory's profile sound.
    std::string DefaultSoundPath() const;

private:
    void Notify(ESessionChange eWhat, int nValue = 0);
    bool CheckNewName(const CMacroLibrary& lib, const CMacroTreeItem* pParent,
                      const std::string& strName, bool bFolder, const CMacroTreeItem* pExcept,
                      ISessionUi& ui) const;
    CMacroTreeItem* AddNewItem(CMacroLibrary& lib, CMacroTreeItem* pParent,
                               const std::string& strName, const StMacro& rec, ISessionUi& ui);
    // Key colours can be edited now: the per-key effect is chosen and its group is editable.
    bool PerKeyEditable(ISessionUi& ui) const;
    // Sets one value of the device state; listeners hear of a change.
    bool SetValue(int& nTarget, int nValue);
    void SetModeLocked(Profile& profile, int nMode);
    // AssignMouseKey's rules and write; pbyGunOpt, when set, goes into mode index 1 with it.
    CKeyEditResult AssignMouseKeyWith(int nButton, const KeyAssign& key, ISessionUi& ui, int nMode,
                                      const uint8_t* pbyGunOpt);
    // Rule 2 of an assignment: whether the macro buffers take key's macro (class 5 or 12).
    bool MacroBuffersTake(const Profile& pro, int nMode, int nButton, const KeyAssign& key) const;

    // Whether delivering the outcome would show a box of this program.
    static bool ShowsBoxes(const CApplyOutcome& outcome);
    // Keeps the outcome for every awaited ticket it answers that has none yet.
    void HandOver(const CApplyOutcome& outcome);
    // Takes a family's apply outcomes on its apply thread.
    class CFamilyListener : public IApplyListener {
    public:
        CFamilyListener(CSession& session, int nFamily) : m_session(session), m_nFamily(nFamily) {}
        void OnApplyDone(CApplyOutcome outcome) override;

    private:
        CSession& m_session;
        int m_nFamily;
    };

    std::vector<ISessionListener*> m_vListeners;
    std::mutex m_mtxOutcomes; // the apply threads add, the session's thread takes
    std::deque<std::pair<int, CApplyOutcome>> m_dqOutcomes;
    std::function<void(std::function<void()>)> m_fnPost;
    int m_nHoldBoxes = 0;
    uint64_t m_nLastTicket = 0;
    // Tickets whose outcome is awaited, with the outcome once delivered (session thread).
    std::map<uint64_t, std::optional<CApplyOutcome>> m_mapTickets;
    CFamilyListener m_aListeners[FAMILY_COUNT] = {
        {*this, FAMILY_MOUSE}, {*this, FAMILY_KEYBOARD}, {*this, FAMILY_PAD}};
    bool m_bLoaded = false;
    const CMacroLimits* m_pMacroLimits = nullptr;
    CSaveResult m_lastSave;
    int m_nLoadedFromStore = 0;
    int m_nDefaultsMade = 0;
    std::vector<std::string> m_vLoadNotes;
    uint64_t m_nChangeSeq = 0;
    uint64_t m_nSavedSeq = 0;
    std::string m_strToldFailure; // the save failure told last; empty after a save worked
};
