#pragma once
// CBulletDlg: the bullet editor. The left list shows the bullet folder (folders and
// bullets), the right one the rows of the bullet picked there: fire and button clicks,
// presses, releases, pointer movements and pauses. The user adds, edits and deletes rows,
// sets the play mode and manages the bullet files. Every change goes through the session's
// macro operations and its CBulletEdit; the dialog only shows them and asks for names, keys
// and numbers.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/dialogs/LibraryTreeRows.h"
#include "panels/PanelUi.h"
#include "panels/dialogs/SkinDlg.h"
#include "session/BulletEdit.h"
#include "session/MacroLibrary.h"
#include "widgets/TreeItem.h"

class CSession;
class CTreeCtrlEx;
class IFileChooser;
class QLineEdit;

class CBulletDlg : public CSkinDlg {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "macro_nr.png";
    enum : int {
        ID_TREE = 261,
        ID_LIST = 262,
        ID_NEW = 1201,
        ID_DELETE,
        ID_ADD_GROUP,
        ID_DELETE_ROW,
        ID_LOOP0,
        ID_LOOP1,
        ID_LOOP2,
        ID_COUNT,
        ID_VALUE1,
        ID_VALUE2,
    };
    // Menu commands (the entries' ids); an insert entry is 0x80 + (code << 16).
    enum : uint32_t {
        CMD_NEW_BULLET = 1,
        CMD_NEW_FOLDER = 2,
        CMD_DELETE = 4,
        CMD_EXPORT = 8,
        CMD_IMPORT = 16,
        CMD_RENAME = 32,
        CMD_IMPORT_FOLDER = 256,
        CMD_EXPORT_FOLDER = 512,
        CMD_DELETE_ROW = 1024,
        CMD_EXPORT_MARKED = 2048,
        CMD_EXPORT_FOLDER_MARKED = 4096,
        CMD_INSERT_MENU = 8192,
    };
    static constexpr uint32_t InsertCommand(uint8_t byCode) {
        return 0x80u + (uint32_t(byCode) << 16);
    }

    CBulletDlg(QWidget* pParent, CSession& session, IFileChooser& chooser);
    ~CBulletDlg() override;

    // The parts, for the tests and the screenshots.
    CTreeCtrlEx* Tree() const { return m_pTree; }
    CTreeCtrlEx* List() const { return m_pList; }
    CPngBtn* NewButton() const { return m_pNew; }
    CPngBtn* DeleteButton() const { return m_pDelete; }
    CPngBtn* AddGroupButton() const { return m_pAddGroup; }
    CPngBtn* DeleteRowButton() const { return m_pDeleteRow; }
    CPngBtn* LoopRadio(int nMode) const { return m_aLoop.at(size_t(nMode)); }
    QLineEdit* CountBox() const { return m_pCount; }
    // The row boxes: X or the pause/hold (0), Y (1).
    QLineEdit* ValueBox(int n) const { return m_aValue.at(size_t(n)); }
    const CBulletEdit& Edit() const { return m_edit; }
    CMacroLibrary& Library() { return m_lib; }
    HTREEITEM TreeItemOf(const CMacroTreeItem* pItem) const;
    HTREEITEM RowItem(int nRow) const;
    int SelectedRow() const;

    QRect BulletListRect() const;
    QRect RowListRect() const;

protected:
    void BuildControls() override;
    void PaintOver(QPainter& p) override;
    void OnOk() override {}
    void OnCancel() override;
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void MakeLists();
    void MakeButtons();
    void MakeOptions();

    void FillTree(const CMacroTreeItem* pSelect);
    CMacroTreeItem* SelectedItem() const;
    CMacroTreeItem* ShownItem() const;
    void ShowItem(CMacroTreeItem* pItem);
    void FillList(int nSelect);
    void ShowOptions();
    void ShowRowBoxes(int nRow);

    void OnTreeClick(HTREEITEM hItem);
    void OnRowClick(HTREEITEM hItem);
    void OnRightClick(int nCtrl, HTREEITEM hItem);
    void OnMenu(uint32_t dwCmd, intptr_t nKind);
    void Insert(uint8_t byCode);
    void AddFireGroup();
    void EditRowInQuery(int nRow);
    void DeleteRow(int nRow);
    void OnValueEdited(int nBox, const QString& str);
    void OnLoop(int nMode);
    void OnCountEdited(const QString& str);
    // After every change: into the bullet's record at once.
    void Changed(int nSelect);
    void NewBullet();
    void NewFolder();
    void Rename();
    void DeleteItem();
    void ExportBullet(bool bMarked);
    void ImportBullet();
    void ImportFolder();
    void ExportFolder(bool bMarked);
    void ShowMenu(const std::vector<std::pair<uint32_t, std::string>>& vEntries, const QPoint& pt,
                  intptr_t nKind);

    CSession& m_session;
    IFileChooser& m_chooser;
    CPanelUi m_ui;
    CMacroLibrary m_lib;
    CBulletEdit m_edit;
    uint32_t m_dwShown = 0; // the item value of the bullet in the row list, 0 none
    int m_nBoxRow = -1;     // the row the edit boxes show

    CTreeCtrlEx* m_pTree = nullptr;
    CTreeCtrlEx* m_pList = nullptr;
    CLibraryTreeRows m_rows;
    std::vector<HTREEITEM> m_vRows;
    std::array<QImage, 5> m_aIcons; // by row kind
    CPngBtn* m_pNew = nullptr;
    CPngBtn* m_pDelete = nullptr;
    CPngBtn* m_pAddGroup = nullptr;
    CPngBtn* m_pDeleteRow = nullptr;
    std::array<CPngBtn*, 3> m_aLoop{};
    QLineEdit* m_pCount = nullptr;
    std::array<QLineEdit*, 2> m_aValue{};
    std::array<std::string, 2> m_aValueLabel;
};
