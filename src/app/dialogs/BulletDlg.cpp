/*
 * A dialog for editing bullets. The left tree lists the bullet library of folders and bullets, and
 * the right list shows the rows of one bullet. Value boxes and loop options beside the list edit
 * that bullet. BuildControls must run first: it opens the library into m_lib, which the tree is
 * filled from. Every edit goes through m_edit and is then written back with CommitBulletEdit. The
 * shown bullet is kept only as its value and found again on each use, so a removed item yields
 * null. Tree, list and menu events arrive as posted window messages.
 */
#include "app/dialogs/BulletDlg.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <functional>

#include "app/dialogs/NewBulletDlg.h"
#include "app/dialogs/QueryDlg.h"
#include "app/profiles/FileChooser.h"
#include "config/GlobalVar.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "panels/dialogs/MacroTreeView.h"
#include "session/MacroEdit.h"
#include "session/Session.h"
#include "widgets/AccessibleRole.h"
#include "widgets/MsgDlg.h"
#include "widgets/PngBtn.h"
#include "widgets/SkinImage.h"
#include "widgets/TreeCtrlEx.h"
#include "widgets/SwallowedKeys.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"
#include "widgets/menuex/MenuEx.h"

namespace {

constexpr int kMenuWidth = 179;
constexpr int kListL = 262, kListR = 522;
constexpr int kOptX = 548;
constexpr int kBoxW = 80, kBoxH = 22;
const char* const kMoveLabel[2] = {"X  (-127 ~ 127)", "Y  (-127 ~ 127)"};

} // namespace

// m_edit starts in the same state ShowItem gives when no bullet is shown.
CBulletDlg::CBulletDlg(QWidget* pParent, CSession& session, IFileChooser& chooser)
    : CSkinDlg(pParent, kBackground), m_session(session), m_chooser(chooser), m_ui(this),
      m_edit(session.BulletEditFor(nullptr)) {}

CBulletDlg::~CBulletDlg() = default;

// The tree takes the global macro-list rectangle. The row list shares its vertical span but sits
// at the fixed x range 262 to 522.
QRect CBulletDlg::BulletListRect() const {
    const RECT& rc = gVar.rcMacroList;
    return WinRect(rc.left, rc.top, rc.right, rc.bottom);
}

QRect CBulletDlg::RowListRect() const {
    const RECT& rc = gVar.rcMacroList;
    return WinRect(kListL, rc.top, kListR, rc.bottom);
}

void CBulletDlg::BuildControls() {
    setWindowTitle(QStringLiteral("VelkinMsgTopWindow"));
    setAccessibleName(QString::fromStdString(Txt("tc_bullet4")));
    MakeCloseButton(QPoint(width() - 36, 8));
    static const char* const kIcons[5] = {"flag.png", "TM_N.png", "fire.png", "DN_N.png",
                                          "UP_N.png"};
    // FillList indexes these images by row kind. An image that fails to load leaves its rows
    // without an icon.
    for (int n = 0; n < 5; ++n)
        m_aIcons[size_t(n)] = LoadSkinImage(GetSkinDir(gVar), kIcons[n]);
    MakeLists();
    MakeButtons();
    MakeOptions();
    // The library is opened before FillTree because the tree is filled from m_lib.tree.
    m_session.OpenMacroLibrary(m_lib, true);
    FillTree(nullptr);
    ShowItem(nullptr);
}

void CBulletDlg::MakeLists() {
    m_pTree =
        CreateEditorList(this, ID_TREE, BulletListRect(), true, Background(), Txt("tc_bullet3"));
    m_pList =
        CreateEditorList(this, ID_LIST, RowListRect(), false, Background(), Txt("tc_bullet9"));
}

void CBulletDlg::MakeButtons() {
    // Each button sits 10 px below its list, 56 px apart by index. For example ID_DELETE, index 1,
    // goes to the list's left edge plus 56.
    struct Spec {
        int nId;
        const QRect rcList;
        int nIndex;
        const char* pszNr;
        const char* pszOv;
        const char* pszName;
        CPngBtn** pp;
    };
    const Spec aSpecs[] = {
        {ID_NEW, BulletListRect(), 0, "add_nr.png", "add_ov.png", "tc_macro_msg5", &m_pNew},
        {ID_DELETE, BulletListRect(), 1, "del_nr.png", "del_ov.png", "tc_macro_msg10", &m_pDelete},
        {ID_ADD_GROUP, RowListRect(), 0, "add_nr.png", "add_ov.png", "tc_bullet20", &m_pAddGroup},
        {ID_DELETE_ROW, RowListRect(), 1, "del_nr.png", "del_ov.png", "tc_macro_msg10",
         &m_pDeleteRow},
    };
    for (const Spec& s : aSpecs) {
        const QPoint pt(s.rcList.left() + s.nIndex * 56, s.rcList.bottom() + 10);
        *s.pp = MakeButton(s.nId, pt, s.pszNr, s.pszOv, s.pszOv, "", Txt(s.pszName));
    }
    if (m_pNew)
        connect(m_pNew, &CPngBtn::clicked, this, [this] { NewBullet(); });
    if (m_pDelete)
        connect(m_pDelete, &CPngBtn::clicked, this, [this] { DeleteItem(); });
    if (m_pAddGroup)
        connect(m_pAddGroup, &CPngBtn::clicked, this, [this] { AddFireGroup(); });
    if (m_pDeleteRow)
        connect(m_pDeleteRow, &CPngBtn::clicked, this, [this] { DeleteRow(SelectedRow()); });
}

// Two boxes 50 px apart, starting 24 px below the list top. The validator accepts an optional
// minus and digits, so partial input such as "" or "-" passes; length is capped at 6. They stay
// hidden until ShowRowBoxes binds a row.
void CBulletDlg::MakeOptions() {
    const int t = gVar.rcMacroList.top;
    for (int n = 0; n < 2; ++n) {
        const int y = t + 24 + n * 50;
        QLineEdit* p = MakeNumberField(WinRect(kOptX, y, kOptX + kBoxW, y + kBoxH), "");
        p->setObjectName(n == 0 ? QStringLiteral("value1") : QStringLiteral("value2"));
        p->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), p));
        p->setMaxLength(6);
        p->hide();
        connect(p, &QLineEdit::textEdited, this,
                [this, n](const QString& s) { OnValueEdited(n, s); });
        m_aValue[size_t(n)] = p;
    }
    // Mode 1 (tc_macro_loop3) is never offered for a bullet; its radio does not exist.
    const int a = t + 150;
    m_aLoop[0] = MakeRadio(ID_LOOP0, QPoint(kOptX, a), Txt("tc_macro_loop1"));
    m_aLoop[2] = MakeRadio(ID_LOOP2, QPoint(kOptX, a + 60), Txt("tc_macro_loop2"));
    for (int n : {0, 2})
        if (m_aLoop[size_t(n)])
            connect(m_aLoop[size_t(n)], &CPngBtn::clicked, this, [this, n] { OnLoop(n); });
    // The count box sits 24 px right of and below the first radio, the one for mode 0.
    m_pCount = MakeNumberField(WinRect(kOptX + 24, a + 24, kOptX + 24 + kBoxW, a + 24 + kBoxH),
                               Txt("tc_macro_loop1"));
    m_pCount->setObjectName(QStringLiteral("count"));
    m_pCount->setMaxLength(5);
    connect(m_pCount, &QLineEdit::textEdited, this, [this](const QString& s) { OnCountEdited(s); });
}

// ---- The bullet tree

void CBulletDlg::FillTree(const CMacroTreeItem* pSelect) {
    // m_rows maps tree rows to library items both ways; pSelect becomes the selected row.
    m_rows.Fill(*m_pTree, *m_lib.tree.Root(), pSelect);
}

HTREEITEM CBulletDlg::TreeItemOf(const CMacroTreeItem* pItem) const {
    return m_rows.RowOf(pItem);
}

CMacroTreeItem* CBulletDlg::SelectedItem() const {
    return m_rows.At(m_pTree->GetSelectedItem());
}

// A value of 0 means no bullet is shown.
CMacroTreeItem* CBulletDlg::ShownItem() const {
    return m_dwShown ? const_cast<CMacroTree&>(m_lib.tree).FindMacroByValue(m_dwShown) : nullptr;
}

// Only an item with a macro record is shown; anything else clears the view with a null record.
// Lists, options and boxes are then rebuilt, with -1 meaning no row selected.
void CBulletDlg::ShowItem(CMacroTreeItem* pItem) {
    const StMacro* pRec = pItem ? m_session.MacroOf(m_lib, pItem) : nullptr;
    m_dwShown = pRec ? pItem->dwValue : 0;
    m_edit = m_session.BulletEditFor(pRec);
    FillList(-1);
    ShowOptions();
    ShowRowBoxes(-1);
}

// ---- The row list, the boxes and the options

void CBulletDlg::FillList(int nSelect) {
    // The list and m_vRows are cleared together so that m_vRows[i] stays the handle of row i. A
    // locked edit shows one message row with no handle, leaving m_vRows empty.
    m_pList->RemoveAll();
    m_vRows.clear();
    if (m_edit.Locked()) {
        m_pList->AddChild(false, TVI_ROOT, false, nullptr, false, Txt("tc_macro_msg34"), 0, 0);
        return;
    }
    const std::vector<BulletEditorRow>& vRows = m_edit.Rows();
    for (size_t i = 0; i < vRows.size(); ++i) {
        const BulletEditorRow& row = vRows[i];
        const QImage* pIcon =
            !m_aIcons[size_t(row.nKind)].isNull() ? &m_aIcons[size_t(row.nKind)] : nullptr;
        // Each row keeps its value and kind alongside its text.
        m_vRows.push_back(m_pList->AddChild(false, TVI_ROOT, int(i) == nSelect, pIcon, false,
                                            BulletRowText(row, m_edit.FireCode(), gVar.KbType),
                                            row.dwValue, uint32_t(row.nKind)));
    }
    // An out-of-range nSelect, such as -1, selects nothing.
    if (nSelect >= 0 && size_t(nSelect) < m_vRows.size())
        m_pList->SelectItem(m_vRows[size_t(nSelect)]);
}

HTREEITEM CBulletDlg::RowItem(int nRow) const {
    return nRow >= 0 && size_t(nRow) < m_vRows.size() ? m_vRows[size_t(nRow)] : nullptr;
}

// Returns -1 when nothing is selected or the selected item is not a row, such as the lock message.
int CBulletDlg::SelectedRow() const {
    const HTREEITEM h = m_pList->GetSelectedItem();
    for (size_t i = 0; i < m_vRows.size(); ++i)
        if (m_vRows[i] == h)
            return int(i);
    return -1;
}

// Radios are visible whenever the edit is shown but ticked only when it is editable and in their
// mode. The count box appears only in mode 0.
void CBulletDlg::ShowOptions() {
    const bool bShown = m_edit.Editable();
    const int nMode = m_edit.LoopMode();
    for (int n : {0, 2})
        if (m_aLoop[size_t(n)]) {
            m_aLoop[size_t(n)]->SetTicked(bShown && nMode == n);
            m_aLoop[size_t(n)]->setVisible(m_edit.Shown());
        }
    const bool bCount = bShown && nMode == 0;
    m_pCount->setVisible(bCount);
    if (bCount)
        m_pCount->setText(QString::number(m_edit.LoopCount()));
    update();
}

// Everything is reset first, so any invalid row leaves both boxes hidden and m_nBoxRow at -1;
// OnValueEdited checks this. Move rows use X and Y decoded from the value, pause rows the value
// itself, and click rows its upper 16 bits. For example, 0x00030000 shows 3. Other kinds leave
// both labels empty, and a box shows only when its label is non-empty.
void CBulletDlg::ShowRowBoxes(int nRow) {
    m_nBoxRow = -1;
    m_aValueLabel = {};
    for (QLineEdit* p : m_aValue) {
        p->clear();
        p->hide();
    }
    if (m_edit.Editable() && nRow >= 0 && size_t(nRow) < m_edit.Rows().size()) {
        const BulletEditorRow& row = m_edit.Rows()[size_t(nRow)];
        m_nBoxRow = nRow;
        if (row.nKind == BULLET_ROW_MOVE) {
            m_aValueLabel = {Txt("tc_bullet7"), Txt("tc_bullet8")};
            m_aValue[0]->setText(QString::number(BulletMoveX(row.dwValue)));
            m_aValue[1]->setText(QString::number(BulletMoveY(row.dwValue)));
        } else if (row.nKind == BULLET_ROW_PAUSE) {
            m_aValueLabel[0] = Txt("tc_bullet2");
            m_aValue[0]->setText(QString::number(row.dwValue));
        } else if (row.nKind == BULLET_ROW_CLICK) {
            m_aValueLabel[0] = Txt("tc_bullet6");
            m_aValue[0]->setText(QString::number(row.dwValue >> 16));
        }
        for (size_t i = 0; i < 2; ++i) {
            m_aValue[i]->setVisible(!m_aValueLabel[i].empty());
            m_aValue[i]->setAccessibleName(QString::fromStdString(m_aValueLabel[i]));
        }
    }
    update();
}

// ---- Commands

void CBulletDlg::OnTreeClick(HTREEITEM hItem) {
    // Whatever was changed goes to its file before another bullet is shown.
    m_session.FlushMacroLibrary(m_lib);
    // A click on empty space shows nothing. A handle with no item is logged and ignored. Folders
    // clear the view.
    CMacroTreeItem* pItem = m_rows.At(hItem);
    if (hItem && !pItem) {
        LogPrint("OnListItemClick: pItem=0");
        return;
    }
    ShowItem(!pItem || pItem->bFolder ? nullptr : pItem);
}

// A handle that is not in the row list gives -1, which hides the boxes.
void CBulletDlg::OnRowClick(HTREEITEM hItem) {
    int nRow = -1;
    for (size_t i = 0; i < m_vRows.size(); ++i)
        if (m_vRows[i] == hItem)
            nRow = int(i);
    ShowRowBoxes(nRow);
}

// nKind is returned with the pick, which lets OnMenu tell the list menu from the tree menu.
void CBulletDlg::ShowMenu(const std::vector<std::pair<uint32_t, std::string>>& vEntries,
                          const QPoint& pt, intptr_t nKind) {
    std::vector<MenuEntry> v;
    for (const auto& [dwCmd, strText] : vEntries)
        v.push_back(MakeMenuEntry(kMenuTopLevel, dwCmd, strText));
    MenuExRequest req;
    req.pOwner = this;
    req.nWidth = kMenuWidth;
    req.ptAnchor = pt;
    req.clrTextNr = gVar.Menu_txt_clr_nr;
    req.clrTextOv = gVar.Menu_txt_clr_ov;
    req.clrTextDn = gVar.Menu_txt_clr_dn;
    req.images = MenuExImagesIn(GetSkinDir(gVar));
    req.nKind = nKind;
    CreateMenuEx(req, v.data(), int(v.size()));
}

// The list menu opens only for an editable bullet. The delete entry appears only when a row was
// hit and the list holds at least one row.
void CBulletDlg::OnRightClick(int nCtrl, HTREEITEM hItem) {
    const QPoint pt = QCursor::pos() + QPoint(2, 0);
    std::vector<std::pair<uint32_t, std::string>> v;
    if (nCtrl == ID_LIST) {
        if (!m_edit.Editable())
            return;
        if (hItem && RowItem(0) != nullptr) {
            m_pList->SelectItem(hItem);
            OnRowClick(hItem);
            v.push_back({CMD_DELETE_ROW, Txt("tc_macro_msg10")});
        }
        v.push_back({CMD_INSERT_MENU, Txt("tc_macro_loop")});
        ShowMenu(v, pt, ID_LIST);
        return;
    }
    // The clicked item is first flushed, selected and shown, so the menu's commands act on it.
    // With no item and MacroDir 0, only import is offered.
    CMacroTreeItem* pItem = m_rows.At(hItem);
    m_session.FlushMacroLibrary(m_lib);
    m_pTree->SelectItem(pItem ? hItem : nullptr);
    ShowItem(pItem && !pItem->bFolder ? pItem : nullptr);
    const std::pair<uint32_t, std::string> eNew{CMD_NEW_BULLET, Txt("tc_macro_msg5")},
        eNewFolder{CMD_NEW_FOLDER, Txt("tc_macro_msg6")}, eExport{CMD_EXPORT, Txt("tc_macro_msg4")},
        eExportMarked{CMD_EXPORT_MARKED, Txt("tc_macro_msg32")},
        eImport{CMD_IMPORT, Txt("tc_macro_msg3")}, eRename{CMD_RENAME, Txt("tc_macro_msg20")},
        eDelete{CMD_DELETE, Txt("tc_macro_msg10")},
        eImportFolder{CMD_IMPORT_FOLDER, Txt("tc_macro_msg21")},
        eExportFolder{CMD_EXPORT_FOLDER, Txt("tc_macro_msg22")},
        eExportFolderMarked{CMD_EXPORT_FOLDER_MARKED, Txt("tc_macro_msg33")};
    if (!pItem) {
        if (gVar.MacroDir == 0)
            v = {eImport};
        else
            v = {eNewFolder, eImport, eImportFolder, eExportFolder, eExportFolderMarked};
    } else if (pItem->bFolder) {
        v = {eNew,    eNewFolder,    eImport,       eRename,
             eDelete, eImportFolder, eExportFolder, eExportFolderMarked};
    } else {
        v = {eExport, eExportMarked, eRename, eImportFolder, eExportFolder, eExportFolderMarked};
    }
    ShowMenu(v, pt, ID_TREE);
}

void CBulletDlg::OnMenu(uint32_t dwCmd, intptr_t nKind) {
    // Each set bit n of MacroHasMsKey, for n from 0 to 6, adds the mouse code
    // MACRO_CODE_LBUTTON+n. A value of 5 sets bits 0 and 2, adding LBUTTON and LBUTTON+2.
    if (nKind == ID_LIST && dwCmd == CMD_INSERT_MENU) {
        // The insert submenu: key, movement, pause, then the mouse codes on offer.
        std::vector<std::pair<uint32_t, std::string>> v = {
            {InsertCommand(BULLET_CODE_KEY), Txt("tc_stroke")},
            {InsertCommand(BULLET_CODE_MOVE_ROW), Txt("tc_bullet1")},
            {InsertCommand(BULLET_CODE_PAUSE), Txt("tc_macro_msg16")}};
        for (int nBit = 0; nBit < 7; ++nBit)
            if (gVar.MacroHasMsKey & (1 << nBit))
                v.push_back({InsertCommand(uint8_t(MACRO_CODE_LBUTTON + nBit)),
                             MacroCodeText(uint8_t(MACRO_CODE_LBUTTON + nBit))});
        ShowMenu(v, QCursor::pos() + QPoint(2, 0), ID_LIST);
        return;
    }
    // Commands whose low 16 bits are 0x80 carry the code to insert in bits 16 to 23; 0x00050080
    // inserts code 5.
    if ((dwCmd & 0xFFFF) == 0x80) {
        Insert(uint8_t((dwCmd >> 16) & 0xFF));
        return;
    }
    switch (dwCmd) {
    case CMD_NEW_BULLET:
        NewBullet();
        break;
    case CMD_NEW_FOLDER:
        NewFolder();
        break;
    case CMD_DELETE:
        DeleteItem();
        break;
    case CMD_EXPORT:
        ExportBullet(false);
        break;
    case CMD_EXPORT_MARKED:
        ExportBullet(true);
        break;
    case CMD_IMPORT:
        ImportBullet();
        break;
    case CMD_RENAME:
        Rename();
        break;
    case CMD_DELETE_ROW:
        DeleteRow(SelectedRow());
        break;
    case CMD_IMPORT_FOLDER:
        ImportFolder();
        break;
    case CMD_EXPORT_FOLDER:
        ExportFolder(false);
        break;
    case CMD_EXPORT_FOLDER_MARKED:
        ExportFolder(true);
        break;
    default:
        break;
    }
}

// nBefore is the selected row, or -1 when none, and the edit decides where that puts the new row.
// A cancelled dialog changes nothing; a success refreshes and selects r.nSelect.
void CBulletDlg::Insert(uint8_t byCode) {
    // Refused before anything is asked, so the user types nothing in vain.
    if (CBulletEditResult r = m_edit.CanInsert(); !r) {
        if (!r.strMessage.empty())
            MsgInfo(this, r.strMessage);
        return;
    }
    const int nBefore = SelectedRow();
    CBulletEditResult r;
    if (byCode == BULLET_CODE_KEY) {
        CMsgDlg box(this, CMsgDlg::MODE_KEY, Txt("tc_msg10"));
        box.SetSingleKey(true);
        if (box.Run() != MSG_IDOK)
            return;
        // A lone modifier stands for its left-hand key.
        const uint8_t byKey = MacroCaptureCode(box.m_byKey1, uint8_t(box.m_byMod & 0x0F));
        // A code of 0 means the capture gave nothing to insert.
        if (byKey == 0)
            return;
        r = m_edit.InsertCode(nBefore, byKey);
    } else if (byCode == BULLET_CODE_PAUSE) {
        CMsgDlg box(this, CMsgDlg::MODE_NUMBER, Txt("tc_macro_msg12"));
        if (box.Run() != MSG_IDOK)
            return;
        // A negative number is clamped to a 0 pause.
        r = m_edit.InsertPause(nBefore, uint32_t(std::max(box.m_nResult, 0)));
    } else if (byCode == BULLET_CODE_MOVE_ROW) {
        CQueryDlg dlg(this, kMoveLabel[0], 0, kMoveLabel[1], 0, true);
        if (dlg.Run() != QDialog::Accepted)
            return;
        r = m_edit.InsertMove(nBefore, dlg.Value(0), dlg.Value(1));
    } else {
        r = m_edit.InsertCode(nBefore, byCode);
    }
    if (!r) {
        if (!r.strMessage.empty())
            MsgInfo(this, r.strMessage);
        return;
    }
    Changed(r.nSelect);
}

void CBulletDlg::AddFireGroup() {
    const CBulletEditResult r = m_edit.InsertFireGroup(SelectedRow());
    if (!r) {
        if (!r.strMessage.empty())
            MsgInfo(this, r.strMessage);
        return;
    }
    Changed(r.nSelect);
}

// The row is copied because the edit may change Rows(). Click rows show and edit only the value's
// upper 16 bits; kinds other than move, pause and click do nothing.
void CBulletDlg::EditRowInQuery(int nRow) {
    if (!m_edit.Editable() || nRow < 0 || size_t(nRow) >= m_edit.Rows().size())
        return;
    const BulletEditorRow row = m_edit.Rows()[size_t(nRow)];
    CBulletEditResult r;
    if (row.nKind == BULLET_ROW_MOVE) {
        CQueryDlg dlg(this, kMoveLabel[0], BulletMoveX(row.dwValue), kMoveLabel[1],
                      BulletMoveY(row.dwValue), true);
        if (dlg.Run() != QDialog::Accepted)
            return;
        r = m_edit.EditMove(nRow, dlg.Value(0), dlg.Value(1));
    } else if (row.nKind == BULLET_ROW_PAUSE || row.nKind == BULLET_ROW_CLICK) {
        const bool bPause = row.nKind == BULLET_ROW_PAUSE;
        CQueryDlg dlg(this, Txt(bPause ? "tc_bullet2" : "tc_bullet6"),
                      int(bPause ? row.dwValue : row.dwValue >> 16));
        if (dlg.Run() != QDialog::Accepted)
            return;
        r = m_edit.EditValue(nRow, dlg.Value(0));
    } else {
        return;
    }
    if (r)
        Changed(nRow);
}

// SelectedRow may pass -1; the edit decides. A refused delete refreshes nothing and shows no
// message.
void CBulletDlg::DeleteRow(int nRow) {
    const CBulletEditResult r = m_edit.DeleteRow(nRow);
    if (r)
        Changed(r.nSelect);
}

// The edit returns the text it accepted, and the box is rewritten only when that differs. Valid
// typing therefore keeps its cursor. Only this row's text is updated, because refilling the list
// would reset the selection and the boxes.
void CBulletDlg::OnValueEdited(int nBox, const QString& str) {
    if (m_nBoxRow < 0)
        return;
    const BulletEditorRow& row = m_edit.Rows()[size_t(m_nBoxRow)];
    const std::string strShown = row.nKind == BULLET_ROW_MOVE
                                     ? m_edit.EditMoveText(m_nBoxRow, nBox == 1, str.toStdString())
                                     : m_edit.EditValueText(m_nBoxRow, str.toStdString());
    if (QString::fromStdString(strShown) != str)
        m_aValue[size_t(nBox)]->setText(QString::fromStdString(strShown));
    // The row's text follows at once; the boxes keep the focus and their text.
    const int nRow = m_nBoxRow;
    if (CMacroTreeItem* pItem = ShownItem())
        m_session.CommitBulletEdit(m_lib, pItem, m_edit);
    m_pList->SetItem(m_vRows[size_t(nRow)],
                     BulletRowText(m_edit.Rows()[size_t(nRow)], m_edit.FireCode(), gVar.KbType),
                     m_edit.Rows()[size_t(nRow)].dwValue);
}

void CBulletDlg::OnLoop(int nMode) {
    // A refused mode still re-shows the options, so the ticks return to the edit's mode; only an
    // accepted mode is committed.
    if (CBulletEditResult r = m_edit.SetLoopMode(nMode); !r) {
        ShowOptions();
        return;
    }
    ShowOptions();
    if (CMacroTreeItem* pItem = ShownItem())
        m_session.CommitBulletEdit(m_lib, pItem, m_edit);
}

void CBulletDlg::OnCountEdited(const QString& str) {
    if (!m_edit.Editable())
        return;
    const std::string strShown = m_edit.SetLoopCountText(str.toStdString());
    if (QString::fromStdString(strShown) != str)
        m_pCount->setText(QString::fromStdString(strShown));
    if (CMacroTreeItem* pItem = ShownItem())
        m_session.CommitBulletEdit(m_lib, pItem, m_edit);
}

// Commits first, then rebuilds the list and the boxes on the row to select.
void CBulletDlg::Changed(int nSelect) {
    if (CMacroTreeItem* pItem = ShownItem())
        m_session.CommitBulletEdit(m_lib, pItem, m_edit);
    FillList(nSelect);
    ShowRowBoxes(nSelect);
}

// The room check comes before the name dialog. An empty name creates nothing. The new bullet is
// placed relative to the selected item, then selected and shown.
void CBulletDlg::NewBullet() {
    if (!m_session.MacroRoomLeft(m_lib, m_ui))
        return;
    CNewBulletDlg dlg(this);
    if (dlg.Run() != QDialog::Accepted || dlg.Name().empty())
        return;
    CMacroTreeItem* pNew =
        m_session.NewBullet(m_lib, SelectedItem(), dlg.Name(), dlg.Request(), m_ui);
    if (pNew) {
        FillTree(pNew);
        ShowItem(pNew);
    }
}

void CBulletDlg::NewFolder() {
    std::string strName;
    if (!MsgTextInput(this, Txt("tc_macro_msg13"), strName))
        return;
    if (CMacroTreeItem* pNew = m_session.NewMacroFolder(m_lib, SelectedItem(), strName, m_ui)) {
        FillTree(pNew);
        ShowItem(nullptr);
    }
}

void CBulletDlg::Rename() {
    CMacroTreeItem* pItem = SelectedItem();
    if (!pItem)
        return;
    std::string strName;
    if (!MsgTextInput(this, Txt(pItem->bFolder ? "tc_macro_msg13" : "tc_macro_msg11"), strName))
        return;
    // Pending changes are flushed before the rename. Afterwards, if the shown bullet can no longer
    // be found by its value, the view is cleared.
    m_session.FlushMacroLibrary(m_lib);
    if (!m_session.RenameMacroItem(m_lib, pItem, strName, m_ui))
        return;
    FillTree(pItem);
    if (!ShownItem())
        ShowItem(nullptr);
}

void CBulletDlg::DeleteItem() {
    CMacroTreeItem* pItem = SelectedItem();
    if (!pItem)
        return;
    // After a deletion the tree is refilled with nothing selected and the view is cleared.
    if (!m_session.DeleteMacroItem(m_lib, pItem, m_ui))
        return;
    FillTree(nullptr);
    ShowItem(nullptr);
}

void CBulletDlg::ExportBullet(bool bMarked) {
    CMacroTreeItem* pItem = SelectedItem();
    if (!pItem || pItem->bFolder)
        return;
    // The suggested file name is the item's text plus ".mcb"; an empty path means the chooser was
    // cancelled.
    const std::string strPath = m_chooser.SaveFile(pItem->strText + ".mcb", "mcb (*.mcb)", "mcb");
    if (!strPath.empty())
        m_session.ExportBulletFile(m_lib, pItem, strPath, bMarked, m_ui);
}

void CBulletDlg::ImportBullet() {
    const std::string strPath = m_chooser.OpenFile("", "mcb (*.mcb)", "mcb");
    if (strPath.empty())
        return;
    if (CMacroTreeItem* pNew = m_session.ImportMacroFile(m_lib, SelectedItem(), strPath, m_ui)) {
        FillTree(pNew);
        ShowItem(pNew);
    }
}

void CBulletDlg::ImportFolder() {
    const std::string strPath = m_chooser.ChooseFolder(Txt("tc_macro_msg21"));
    if (strPath.empty())
        return;
    if (CMacroTreeItem* pNew = m_session.ImportMacroFolder(m_lib, SelectedItem(), strPath, m_ui)) {
        FillTree(pNew);
        ShowItem(nullptr);
    }
}

void CBulletDlg::ExportFolder(bool bMarked) {
    const std::string strPath =
        m_chooser.ChooseFolder(Txt(bMarked ? "tc_macro_msg33" : "tc_macro_msg22"));
    if (!strPath.empty())
        m_session.ExportMacroFolder(m_lib, SelectedItem(), strPath, m_ui, bMarked);
}

// Any open menu is closed and pending changes flushed before the dialog is rejected.
void CBulletDlg::OnCancel() {
    DestroyMenuEx();
    m_session.FlushMacroLibrary(m_lib);
    done(QDialog::Rejected);
}

// ---- Events

bool CBulletDlg::event(QEvent* pEvent) {
    // For tree messages, wParam is the control id and lParam the item handle. For a menu pick,
    // wParam is the command and lParam the kind given to ShowMenu.
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CSkinDlg::event(pEvent);
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    const int nCtrl = int(pMsg->m_wParam);
    const auto hItem = reinterpret_cast<HTREEITEM>(pMsg->m_lParam);
    switch (pMsg->m_nMsg) {
    case WM_MENUEX_PICK:
        OnMenu(uint32_t(pMsg->m_wParam), pMsg->m_lParam);
        return true;
    case WM_TREE_LBUTTONDOWN:
        if (nCtrl == ID_TREE)
            OnTreeClick(hItem);
        else
            OnRowClick(hItem);
        return true;
    case WM_TREE_DBLCLK:
        if (nCtrl == ID_LIST)
            EditRowInQuery(SelectedRow());
        return true;
    case WM_TREE_RBUTTONUP:
        OnRightClick(nCtrl, hItem);
        return true;
    case WM_TREE_DELETE:
        if (nCtrl == ID_TREE)
            DeleteItem();
        else
            DeleteRow(SelectedRow());
        return true;
    default:
        return CSkinDlg::event(pEvent);
    }
}

namespace {

// Keys the editor keeps from its controls and from the base's key handling.
bool SwallowedKey(int nKey) {
    switch (nKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_F1:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

// The listed keys are eaten for every watched widget, except Space. Space is eaten only where
// IsSwallowedKeyFor says so, so a text field keeps it.
bool CBulletDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const QEvent::Type t = pEvent->type();
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease)) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        // A text field takes its space (the base's rule); the editor's other keys stay its own.
        if (SwallowedKey(nKey) && !(nKey == Qt::Key_Space && !IsSwallowedKeyFor(pWatched, nKey)))
            return true;
    }
    return CSkinDlg::eventFilter(pWatched, pEvent);
}

// Keys reaching the dialog itself, Escape among them, stop here and never reach the base handler.
void CBulletDlg::keyPressEvent(QKeyEvent* pEvent) {
    if (SwallowedKey(pEvent->key()))
        return;
    CSkinDlg::keyPressEvent(pEvent);
}

// List headings are drawn 20 px above each list, labels above the visible value boxes, and radio
// labels 6 px right of their buttons.
void CBulletDlg::PaintOver(QPainter& p) {
    const QRect rcTree = BulletListRect(), rcList = RowListRect();
    DrawLine(p, QRect(rcTree.left(), rcTree.top() - 20, rcTree.width(), 20), Txt("tc_bullet3"));
    DrawLine(p, QRect(rcList.left(), rcList.top() - 20, rcList.width(), 20), Txt("tc_bullet9"));
    for (size_t i = 0; i < 2; ++i)
        if (m_aValue[i] && m_aValue[i]->isVisible())
            DrawLine(p, QRect(m_aValue[i]->x(), m_aValue[i]->y() - 20, 200, 20), m_aValueLabel[i]);
    auto label = [&](const CPngBtn* pBtn, const char* pszText) {
        if (pBtn && pBtn->isVisible())
            DrawLine(p, QRect(pBtn->geometry().right() + 6, pBtn->y() - 2, 200, pBtn->height() + 4),
                     Txt(pszText));
    };
    label(m_aLoop[0], "tc_macro_loop1");
    label(m_aLoop[2], "tc_macro_loop2");
}
