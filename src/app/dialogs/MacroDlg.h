#pragma once
// CMacroDlg: the macro editor. The left list shows the macro folder (folders and macros),
// the right one the steps of the macro picked there; the user records steps from the
// keyboard, inserts, edits and deletes single steps, sets how the macro plays and manages
// the macro files. Every change goes through the session's macro operations and its
// CMacroEdit; the dialog only shows them and asks the user for names, keys and numbers.
#include <QElapsedTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/dialogs/LibraryTreeRows.h"
#include "panels/PanelUi.h"
#include "panels/dialogs/SkinDlg.h"
#include "session/MacroEdit.h"
#include "session/MacroLibrary.h"
#include "session/MacroRecorder.h"
#include "widgets/TreeItem.h"

class CSession;
class CTreeCtrlEx;
class IFileChooser;
class QLineEdit;

class CMacroDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "macro_nr.png";
    enum : int {
        ID_TREE = 261,
        ID_LIST = 262,
        ID_RECORD = 1101,
        ID_AUTODELAY,
        ID_LOOP0,
        ID_LOOP1,
        ID_LOOP2,
        ID_INSERT,
        ID_SAVE,
        ID_NEW,
        ID_DELETE,
        ID_EDIT_STEP,
        ID_DELETE_STEP,
        ID_COUNT,
    };
    // Menu commands (the entries' ids) and the insert menu's kind.
    enum : uint32_t {
        CMD_NEW_MACRO = 1,
        CMD_NEW_FOLDER = 2,
        CMD_DELETE = 4,
        CMD_EXPORT = 8,
        CMD_IMPORT = 16,
        CMD_RENAME = 32,
        CMD_EDIT_STEP = 64,
        CMD_IMPORT_FOLDER = 256,
        CMD_EXPORT_FOLDER = 512,
        CMD_DELETE_STEP = 1024,
    };
    static constexpr intptr_t kInsertMenuKind = 0x8000;
    static constexpr uint32_t InsertCommand(uint8_t byCode) {
        return 0x80u + (uint32_t(byCode) << 16);
    }

    // pChooser answers the file and folder dialogs of import and export.
    CMacroDlg(QWidget* pParent, CSession& session, IFileChooser& chooser);
    ~CMacroDlg() override;

    // The parts, for the tests and the screenshots.
    CTreeCtrlEx* Tree() const { return m_pTree; }
    CTreeCtrlEx* List() const { return m_pList; }
    CPngBtn* RecordButton() const { return m_pRecord; }
    CPngBtn* AutoDelayBox() const { return m_pAutoDelay; }
    CPngBtn* LoopRadio(int nMode) const { return m_aLoop.at(size_t(nMode)); }
    QLineEdit* CountBox() const { return m_pCount; }
    CPngBtn* InsertButton() const { return m_pInsert; }
    CPngBtn* SaveButton() const { return m_pSave; }
    CPngBtn* OperButton(int n) const { return m_aOper.at(size_t(n)); }
    const CMacroEdit& Edit() const { return m_edit; }
    CMacroLibrary& Library() { return m_lib; }
    bool Recording() const { return m_recorder.Recording(); }
    // The tree's item of a library item (null when it has none).
    HTREEITEM TreeItemOf(const CMacroTreeItem* pItem) const;
    // The list's item of a step row.
    HTREEITEM RowItem(int nRow) const;
    // The clock the recorded pauses are measured with (milliseconds, monotonic).
    void SetClock(std::function<uint64_t()> fn) { m_fnNow = std::move(fn); }

    QRect MacroListRect() const;
    QRect KeyListRect() const;

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override {}
    void OnCancel() override;
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Layout.
    void MakeLists();
    void MakeOptions();
    void MakeOperButtons();
    int LoopTop() const; // "a" of the layout: where the repeat-count option sits above

    // The macro tree.
    void FillTree(const CMacroTreeItem* pSelect);
    CMacroTreeItem* SelectedItem() const;
    CMacroTreeItem* ShownItem() const;
    void ShowItem(CMacroTreeItem* pItem);
    // The step list and the options from the edit.
    void FillList(int nSelect);
    void ShowOptions();
    int SelectedRow() const;

    // What the user does.
    bool BusyRecording();
    void OnTreeClick(HTREEITEM hItem);
    void OnRightClick(int nCtrl, HTREEITEM hItem);
    void OnMenu(uint32_t dwCmd, intptr_t nKind);
    void OnRecord();
    void OnInsertButton();
    void Insert(uint8_t byCode);
    void EditStep(int nRow);
    void DeleteStep(int nRow);
    void OnAutoDelay();
    void OnLoop(int nMode);
    void OnCountEdited(const QString& str);
    // After every edit: written at once ([OPT] AutoSaveMacro) or the save button shown.
    void Changed(int nSelect);
    void Save(int nSelect);
    void NewMacro();
    void NewFolder();
    void Rename();
    void DeleteItem();
    void ExportMacro();
    void ImportMacro();
    void ImportFolder();
    void ExportFolder();
    void ShowMenu(const std::vector<std::pair<uint32_t, std::string>>& vEntries, const QPoint& pt,
                  int nWidth, intptr_t nKind);

    // The boxes.
    bool AskKey(uint8_t& byCode);
    bool AskNumber(const std::string& strPrompt, int& n);
    bool AskAmount(int nMode, const std::string& strPrompt, uint8_t& byCode, int& nAmount);

    CSession& m_session;
    IFileChooser& m_chooser;
    CPanelUi m_ui;
    CMacroLibrary m_lib;
    CMacroEdit m_edit;
    CMacroRecorder m_recorder;
    uint32_t m_dwShown = 0; // the item value of the macro in the step list, 0 none
    bool m_bThirdLoop = false;
    QElapsedTimer m_clock;
    std::function<uint64_t()> m_fnNow;

    CTreeCtrlEx* m_pTree = nullptr;
    CTreeCtrlEx* m_pList = nullptr;
    CLibraryTreeRows m_rows;
    std::vector<HTREEITEM> m_vRows;
    std::array<QImage, 5> m_aIcons; // by row kind
    CPngBtn* m_pRecord = nullptr;
    CPngBtn* m_pAutoDelay = nullptr;
    std::array<CPngBtn*, 3> m_aLoop{};
    QLineEdit* m_pCount = nullptr;
    CPngBtn* m_pInsert = nullptr;
    CPngBtn* m_pSave = nullptr;
    std::array<CPngBtn*, 4> m_aOper{}; // new, delete, edit step, delete step
};
