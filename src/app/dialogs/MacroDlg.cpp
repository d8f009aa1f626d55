/*
 * The macro editor dialog. The library tree sits on the left and the shown macro's steps on the
 * right, with the record, auto-delay, loop-count and insert controls beside them. BuildControls
 * lays the controls out, opens the library and shows no macro. A click on a tree row goes through
 * ShowItem, which takes a fresh edit for that macro from the session and refreshes the list and
 * options. Each later edit goes through m_edit and returns a CMacroEditResult, then refreshes the
 * list and calls Changed, which either saves at once or shows the save button. While recording,
 * key events become steps in eventFilter, and BusyRecording turns most commands away.
 */
#include "app/dialogs/MacroDlg.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "app/dialogs/TempDlg.h"
#include "app/profiles/FileChooser.h"
#include "config/GlobalVar.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "panels/dialogs/MacroTreeView.h"
#include "session/Session.h"
#include "storage/MacroFile.h"
#include "widgets/AccessibleRole.h"
#include "widgets/MsgDlg.h"
#include "widgets/PngBtn.h"
#include "widgets/QtKeyToVk.h"
#include "widgets/SkinImage.h"
#include "widgets/TreeCtrlEx.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"
#include "widgets/menuex/MenuEx.h"

namespace {

// Popup widths in pixels, passed to ShowMenu for the tree and step-list menus and for the insert
// menu.
constexpr int kTreeMenuWidth = 179;
constexpr int kInsertMenuWidth = 146;
// Size of each of the four operation buttons that MakeOperButtons lays under the two lists.
constexpr int kOperW = 92, kOperH = 27;

// The configured list rectangles are stored as left, top, right and bottom edges; WinRect turns
// those edges into a dialog rectangle.
QRect RectOf(const RECT& rc) {
    return CSkinDlg::WinRect(rc.left, rc.top, rc.right, rc.bottom);
}

// 0x00BBGGRR with an alpha as the tree's 0xAARRGGBB fills.
} // namespace

// m_edit starts as the session's edit for no macro, so the step list is empty until ShowItem picks
// one. m_fnNow returns the milliseconds since construction and stamps each recorded key.
CMacroDlg::CMacroDlg(QWidget* pParent, CSession& session, IFileChooser& chooser)
    : CSkinDlg(pParent, kBackground), m_session(session), m_chooser(chooser), m_ui(this),
      m_edit(session.MacroEditFor(nullptr)), m_recorder(m_edit, gVar.KbType),
      m_bThirdLoop(session.ThirdLoopOption()) {
    m_clock.start();
    m_fnNow = [this] { return uint64_t(m_clock.elapsed()); };
}

CMacroDlg::~CMacroDlg() = default;

QRect CMacroDlg::MacroListRect() const {
    return RectOf(gVar.rcMacroList);
}

QRect CMacroDlg::KeyListRect() const {
    return RectOf(gVar.rcKeyList);
}

// The loop block moves down 28 pixels when the third loop option exists. For example, with a key
// list top of 100 it starts at 210 with that option and at 182 without.
int CMacroDlg::LoopTop() const {
    const int t = gVar.rcKeyList.top;
    return m_bThirdLoop ? t + 110 : t + 82;
}

// The order matters. Icons are loaded before any FillList, which reads m_aIcons. The library is
// opened before FillTree reads it. ShowItem(nullptr) leaves the steps empty and every option
// unticked.
void CMacroDlg::BuildControls() {
    setAccessibleName(QString::fromStdString(Txt("tc_macro")));
    MakeCloseButton(QPoint(width() - 36, 10), QSize(20, 15));
    // The icons are indexed by step kind 0 to 4; FillList picks a row's icon by row.nKind.
    for (int nKind = 0; nKind < 5; ++nKind) {
        static const char* const kIcons[5] = {"UP_N.png", "DN_N.png", "TM_N.png", "MV_N.png",
                                              "SR_N.png"};
        m_aIcons[size_t(nKind)] = LoadSkinImage(GetSkinDir(gVar), kIcons[nKind]);
    }
    MakeLists();
    MakeOptions();
    MakeOperButtons();
    m_session.OpenMacroLibrary(m_lib, false);
    FillTree(nullptr);
    ShowItem(nullptr);
}

void CMacroDlg::MakeLists() {
    // The library tree gets open and closed folder icons, while the step list keeps an icon place
    // on each row.
    m_pTree =
        CreateEditorList(this, ID_TREE, MacroListRect(), true, Background(), Txt("tc_macro_list"));
    m_pList = CreateEditorList(this, ID_LIST, KeyListRect(), false, Background(),
                               Txt("tc_macro_key_list"));
}

void CMacroDlg::MakeOptions() {
    const int x = gVar.Macro_Opt_X, t = gVar.rcKeyList.top;
    // The options form one column at Macro_Opt_X, measured down from the key list's top.
    m_pRecord = MakeButton(ID_RECORD, QPoint(x, t), "recbtn_nr.png", "recbtn_nr.png",
                           "recbtn_dn.png", Txt("tc_macro_start"), Txt("tc_macro_start"));
    if (m_pRecord) {
        m_pRecord->setGeometry(WinRect(x, t, x + 148, t + 29));
        // The caption keeps clear of the record mark at the image's left end.
        m_pRecord->SetTextRect(QRect(28, 0, 148 - 32, 29));
        m_pRecord->SetCheckable(true, false);
        connect(m_pRecord, &CPngBtn::clicked, this, [this] { OnRecord(); });
    }
    m_pAutoDelay = MakeButton(ID_AUTODELAY, QPoint(x, t + 55), "Check_nr.png", "Check_ov.png",
                              "Check_dn.png", "", Txt("tc_macro_auto"), QAccessible::CheckBox);
    if (m_pAutoDelay) {
        m_pAutoDelay->SetCheckable(true, false);
        SetAccessibleCheckable(m_pAutoDelay, true);
        connect(m_pAutoDelay, &CPngBtn::clicked, this, [this] { OnAutoDelay(); });
    }
    const int a = LoopTop();
    // aPos and kLabels are indexed by loop mode. With the third loop, LoopTop is t+110, so the
    // rows are mode 2 at t+82, mode 1 at t+110 and mode 0 at t+138. Without it, mode 2 is at t+82
    // and mode 0 at t+110.
    const std::array<QPoint, 3> aPos = {QPoint(x, a + 28), QPoint(x, t + 110), QPoint(x, t + 82)};
    static const char* const kLabels[3] = {"tc_macro_loop1", "tc_macro_loop3", "tc_macro_loop2"};
    for (int n = 0; n < 3; ++n) {
        // The mode 1 radio is made only when the session offers the third loop. ShowOptions and
        // PaintOver skip null entries of m_aLoop.
        if (n == 1 && !m_bThirdLoop)
            continue;
        m_aLoop[size_t(n)] = MakeRadio(ID_LOOP0 + n, aPos[size_t(n)], Txt(kLabels[n]));
        if (m_aLoop[size_t(n)])
            connect(m_aLoop[size_t(n)], &CPngBtn::clicked, this, [this, n] { OnLoop(n); });
    }
    // The count field starts after the 16-pixel radio, an 8-pixel gap, the mode 0 label's text
    // width and 4 more pixels. For example, x 500 and a 60-pixel label give a left edge of 588.
    const int nCountLeft = x + 16 + 8 +
                           QFontMetrics(UiFontOr(font()))
                               .horizontalAdvance(QString::fromStdString(Txt("tc_macro_loop1"))) +
                           4;
    // The field is 80 by 20 pixels, 2 pixels above the mode 0 radio so that it lines up with its
    // label.
    m_pCount = MakeNumberField(WinRect(nCountLeft, a + 26, nCountLeft + 80, a + 46),
                               Txt("tc_macro_loop1"));
    m_pCount->setObjectName(QStringLiteral("count"));
    // Five characters is the typing limit; the allowed range is painted next to the field by
    // PaintOver.
    m_pCount->setMaxLength(5);
    connect(m_pCount, &QLineEdit::textEdited, this, [this](const QString& s) { OnCountEdited(s); });

    m_pInsert = MakeButton(ID_INSERT, QPoint(x, a + 113), "combo2_nr.png", "combo2_ov.png",
                           "combo2_dn.png", "", Txt("tc_macro_loop"), QAccessible::ButtonMenu);
    if (m_pInsert) {
        // Sized by its skin image: the chevron at its right end shows it opens a list.
        connect(m_pInsert, &CPngBtn::clicked, this, [this] { OnInsertButton(); });
    }
    // Without an insert button, a+134 stands in for its bottom edge, so the save button still sits
    // 40 pixels lower.
    const int nInsertBottom = m_pInsert ? m_pInsert->geometry().bottom() + 1 : a + 134;
    m_pSave = MakeButton(ID_SAVE, QPoint(x, nInsertBottom + 40), "btn_nr.png", "btn_ov.png",
                         "btn_dn.png", Txt("tc_macro_msg19"), Txt("tc_macro_msg19"));
    if (m_pSave) {
        m_pSave->setGeometry(WinRect(x, nInsertBottom + 40, x + 100, nInsertBottom + 64));
        // The save button starts hidden. Changed shows it when auto-save is off, and Save and
        // ShowItem hide it again.
        m_pSave->hide();
        connect(m_pSave, &CPngBtn::clicked, this, [this] {
            if (!BusyRecording())
                Save(SelectedRow());
        });
    }
}

// The operation buttons are made only when MacOperBtn is set; otherwise PaintOver writes a hint
// under the tree instead.
void CMacroDlg::MakeOperButtons() {
    if (gVar.MacOperBtn == 0)
        return;
    const QRect aUnder[2] = {MacroListRect(), KeyListRect()};
    static const char* const kTexts[4] = {"tc_macro_msg5", "tc_macro_msg10", "tc_macro_msg7",
                                          "tc_macro_msg10"};
    for (int n = 0; n < 4; ++n) {
        // n/2 picks the list: buttons 0 and 1 (new, delete) go under the tree, and 2 and 3 (edit
        // step, delete step) go under the step list. n%2 puts the second of each pair 97 pixels to
        // the right, 11 pixels below the list.
        const QRect& rcList = aUnder[n / 2];
        const QPoint pt(rcList.left() + (n % 2) * (kOperW + 5), rcList.bottom() + 1 + 10);
        CPngBtn* p = MakeButton(ID_NEW + n, pt, "button3_nr.png", "button3_ov.png",
                                "button3_dn.png", Txt(kTexts[n]), Txt(kTexts[n]));
        if (!p)
            continue;
        p->setGeometry(QRect(pt, QSize(kOperW, kOperH)));
        m_aOper[size_t(n)] = p;
        connect(p, &CPngBtn::clicked, this, [this, n] {
            if (BusyRecording())
                return;
            switch (n) {
            case 0:
                NewMacro();
                break;
            case 1:
                DeleteItem();
                break;
            case 2:
                EditStep(SelectedRow());
                break;
            default:
                DeleteStep(SelectedRow());
                break;
            }
        });
    }
}

// ---- The macro tree

void CMacroDlg::FillTree(const CMacroTreeItem* pSelect) {
    // m_rows rebuilds every row from the library, keeps open folders open and selects pSelect.
    m_rows.Fill(*m_pTree, *m_lib.tree.Root(), pSelect);
}

HTREEITEM CMacroDlg::TreeItemOf(const CMacroTreeItem* pItem) const {
    return m_rows.RowOf(pItem);
}

CMacroTreeItem* CMacroDlg::SelectedItem() const {
    return m_rows.At(m_pTree->GetSelectedItem());
}

CMacroTreeItem* CMacroDlg::ShownItem() const {
    // The shown macro is found again by its value on each call rather than held as a pointer,
    // because a tree refill after import or rename can replace the items. A value of 0 means no
    // macro is shown.
    return m_dwShown ? const_cast<CMacroTree&>(m_lib.tree).FindMacroByValue(m_dwShown) : nullptr;
}

void CMacroDlg::ShowItem(CMacroTreeItem* pItem) {
    // A folder, a null item or an item with no macro record gives m_dwShown 0 and the session's
    // edit for null. That leaves the step list empty and all options cleared.
    const StMacro* pRec = pItem ? m_session.MacroOf(m_lib, pItem) : nullptr;
    m_dwShown = pRec ? pItem->dwValue : 0;
    m_edit = m_session.MacroEditFor(pRec);
    FillList(-1);
    ShowOptions();
    if (m_pSave)
        m_pSave->hide();
}

// ---- The step list and the options

void CMacroDlg::FillList(int nSelect) {
    // m_vRows keeps the row handles in step order, so a row index maps to a step index and back.
    // An nSelect of -1 selects nothing.
    m_pList->RemoveAll();
    m_vRows.clear();
    const std::vector<MacroEditorRow>& vRows = m_edit.Rows();
    for (size_t i = 0; i < vRows.size(); ++i) {
        const MacroEditorRow& row = vRows[i];
        // A row gets an icon only when its kind is 0 to 4 and that skin image loaded; otherwise it
        // has none.
        const QImage* pIcon =
            row.nKind >= 0 && row.nKind < 5 && !m_aIcons[size_t(row.nKind)].isNull()
                ? &m_aIcons[size_t(row.nKind)]
                : nullptr;
        m_vRows.push_back(m_pList->AddChild(false, TVI_ROOT, int(i) == nSelect, pIcon, false,
                                            MacroRowText(row, gVar.KbType), row.dwValue,
                                            uint32_t(row.nKind)));
    }
    if (nSelect >= 0 && size_t(nSelect) < m_vRows.size())
        m_pList->SelectItem(m_vRows[size_t(nSelect)]);
}

HTREEITEM CMacroDlg::RowItem(int nRow) const {
    // Returns null for an index outside the rows, such as -1.
    return nRow >= 0 && size_t(nRow) < m_vRows.size() ? m_vRows[size_t(nRow)] : nullptr;
}

int CMacroDlg::SelectedRow() const {
    // Returns -1 when nothing is selected or when the selected handle is not one of m_vRows.
    const HTREEITEM h = m_pList->GetSelectedItem();
    for (size_t i = 0; i < m_vRows.size(); ++i)
        if (m_vRows[i] == h)
            return int(i);
    return -1;
}

void CMacroDlg::ShowOptions() {
    // With no macro shown, every option is unticked. The count field shows only for loop mode 0
    // and is hidden while recording.
    const bool bMacro = m_dwShown != 0;
    if (m_pAutoDelay) {
        m_pAutoDelay->SetTicked(bMacro && m_edit.AutoDelay());
        SetAccessibleChecked(m_pAutoDelay, m_pAutoDelay->IsTicked());
    }
    const int nMode = m_edit.LoopMode();
    for (int n = 0; n < 3; ++n)
        if (m_aLoop[size_t(n)])
            m_aLoop[size_t(n)]->SetTicked(bMacro && nMode == n);
    const bool bCount = bMacro && nMode == 0 && !Recording();
    m_pCount->setVisible(bCount);
    if (bCount)
        m_pCount->setText(QString::number(m_edit.LoopCount()));
    update();
}

// ---- Commands

bool CMacroDlg::BusyRecording() {
    // Callers return at once when this is true; the message tells the user to stop recording
    // first.
    if (!Recording())
        return false;
    MsgInfo(this, Txt("tc_macro_msg17"));
    return true;
}

void CMacroDlg::OnTreeClick(HTREEITEM hItem) {
    // A click on empty space gives a null row and clears the shown macro. A row missing from
    // m_rows is logged and changes nothing. A folder row shows no macro.
    if (!hItem) {
        ShowItem(nullptr);
        return;
    }
    CMacroTreeItem* pItem = m_rows.At(hItem);
    if (!pItem) {
        LogPrint("OnListItemClick: pItem=0");
        return;
    }
    ShowItem(pItem->bFolder ? nullptr : pItem);
}

void CMacroDlg::OnRecord() {
    // Stopping turns both lists' mouse input back on and restores the options. Changed receives
    // the last row index, or -1 when nothing was recorded.
    if (Recording()) {
        m_recorder.Stop();
        m_pRecord->SetTicked(false);
        m_pRecord->SetCaption(Txt("tc_macro_start"));
        SetAccessible(m_pRecord, QAccessible::Button, Txt("tc_macro_start"));
        m_pTree->m_bMouseEnabled = true;
        m_pList->m_bMouseEnabled = true;
        ShowOptions();
        Changed(int(m_edit.Rows().size()) - 1);
        return;
    }
    if (!ShownItem()) {
        // Recording needs a shown macro, so the button is put back to unticked.
        m_pRecord->SetTicked(false);
        MsgInfo(this, Txt("tc_macro_msg1"));
        return;
    }
    m_recorder.Start();
    m_pRecord->SetTicked(true);
    m_pRecord->SetCaption(Txt("tc_macro_stop"));
    SetAccessible(m_pRecord, QAccessible::Button, Txt("tc_macro_stop"));
    // The list is refilled with nothing selected. Mouse input on both lists is turned off so that
    // the shown macro cannot change mid-recording.
    FillList(-1);
    m_pTree->m_bMouseEnabled = false;
    m_pList->m_bMouseEnabled = false;
    m_pCount->hide();
    // The keys go to the dialog, not to a field that had the focus.
    setFocus();
}

void CMacroDlg::OnInsertButton() {
    // Each entry's command comes from InsertCommand with a step code. OnMenu takes the code back
    // from bits 16 to 23, and Insert acts on it: 247 asks for a key and 249 asks for a pause.
    if (BusyRecording())
        return;
    if (!ShownItem()) {
        MsgInfo(this, Txt("tc_macro_msg1"));
        return;
    }
    std::vector<std::pair<uint32_t, std::string>> v = {{InsertCommand(247), Txt("tc_stroke")},
                                                       {InsertCommand(249), Txt("tc_macro_msg16")}};
    // Each set bit 0 to 6 of MacroHasMsKey adds the mouse code MACRO_CODE_LBUTTON plus that bit.
    for (int nBit = 0; nBit < 7; ++nBit)
        if (gVar.MacroHasMsKey & (1 << nBit))
            v.push_back({InsertCommand(uint8_t(MACRO_CODE_LBUTTON + nBit)),
                         MacroCodeText(uint8_t(MACRO_CODE_LBUTTON + nBit))});
    if (gVar.ShowMovingItem != 0) {
        v.push_back({InsertCommand(250), Txt("tc_macro_msg23")});
        v.push_back({InsertCommand(251), Txt("tc_macro_msg24")});
    }
    ShowMenu(v, m_pInsert->mapToGlobal(QPoint(0, m_pInsert->height())), kInsertMenuWidth,
             kInsertMenuKind);
}

void CMacroDlg::ShowMenu(const std::vector<std::pair<uint32_t, std::string>>& vEntries,
                         const QPoint& pt, int nWidth, intptr_t nKind) {
    std::vector<MenuEntry> v;
    for (const auto& [dwCmd, strText] : vEntries)
        v.push_back(MakeMenuEntry(kMenuTopLevel, dwCmd, strText));
    MenuExRequest req;
    req.pOwner = this;
    req.nWidth = nWidth;
    req.ptAnchor = pt;
    req.clrTextNr = gVar.Menu_txt_clr_nr;
    req.clrTextOv = gVar.Menu_txt_clr_ov;
    req.clrTextDn = gVar.Menu_txt_clr_dn;
    req.images = MenuExImagesIn(GetSkinDir(gVar));
    req.nKind = nKind;
    CreateMenuEx(req, v.data(), int(v.size()));
}

void CMacroDlg::OnRightClick(int nCtrl, HTREEITEM hItem) {
    if (BusyRecording())
        return;
    const QPoint pt = QCursor::pos() + QPoint(2, 0);
    std::vector<std::pair<uint32_t, std::string>> v;
    // The step menu opens only over a row, and it selects that row first so that EditStep and
    // DeleteStep act on it.
    if (nCtrl == ID_LIST) {
        if (!hItem)
            return;
        m_pList->SelectItem(hItem);
        v = {{CMD_EDIT_STEP, Txt("tc_macro_msg7")}, {CMD_DELETE_STEP, Txt("tc_macro_msg10")}};
        ShowMenu(v, pt, kTreeMenuWidth, ID_LIST);
        return;
    }
    CMacroTreeItem* pItem = m_rows.At(hItem);
    if (pItem) {
        // The item the menu is for is the one selected and shown.
        m_pTree->SelectItem(hItem);
        ShowItem(pItem->bFolder ? nullptr : pItem);
    } else {
        m_pTree->SelectItem(nullptr);
        ShowItem(nullptr);
    }
    const std::pair<uint32_t, std::string> eNewMacro{CMD_NEW_MACRO, Txt("tc_macro_msg5")},
        eNewFolder{CMD_NEW_FOLDER, Txt("tc_macro_msg6")}, eExport{CMD_EXPORT, Txt("tc_macro_msg4")},
        eImport{CMD_IMPORT, Txt("tc_macro_msg3")}, eRename{CMD_RENAME, Txt("tc_macro_msg20")},
        eDelete{CMD_DELETE, Txt("tc_macro_msg10")},
        eImportFolder{CMD_IMPORT_FOLDER, Txt("tc_macro_msg21")},
        eExportFolder{CMD_EXPORT_FOLDER, Txt("tc_macro_msg22")};
    // Over empty space the folder entries appear only when MacroDir is set. A folder's menu lacks
    // export, which a macro's menu has.
    if (!pItem) {
        v.push_back(eNewMacro);
        if (gVar.MacroDir != 0)
            v.push_back(eNewFolder);
        v.push_back(eImport);
        if (gVar.MacroDir != 0) {
            v.push_back(eImportFolder);
            v.push_back(eExportFolder);
        }
    } else if (pItem->bFolder) {
        v = {eNewMacro, eNewFolder, eImport, eRename, eDelete, eImportFolder, eExportFolder};
    } else {
        v = {eNewMacro, eNewFolder, eExport,       eImport,
             eRename,   eDelete,    eImportFolder, eExportFolder};
    }
    ShowMenu(v, pt, kTreeMenuWidth, ID_TREE);
}

void CMacroDlg::OnMenu(uint32_t dwCmd, intptr_t nKind) {
    if (BusyRecording())
        return;
    // Insert-menu commands carry the step code in bits 16 to 23; all other commands are matched
    // whole.
    if (nKind == kInsertMenuKind) {
        Insert(uint8_t((dwCmd >> 16) & 0xFF));
        return;
    }
    switch (dwCmd) {
    case CMD_NEW_MACRO:
        NewMacro();
        break;
    case CMD_NEW_FOLDER:
        NewFolder();
        break;
    case CMD_DELETE:
        DeleteItem();
        break;
    case CMD_EXPORT:
        ExportMacro();
        break;
    case CMD_IMPORT:
        ImportMacro();
        break;
    case CMD_RENAME:
        Rename();
        break;
    case CMD_EDIT_STEP:
        EditStep(SelectedRow());
        break;
    case CMD_DELETE_STEP:
        DeleteStep(SelectedRow());
        break;
    case CMD_IMPORT_FOLDER:
        ImportFolder();
        break;
    case CMD_EXPORT_FOLDER:
        ExportFolder();
        break;
    default:
        break;
    }
}

// Fails on cancel, or when neither a key code nor a modifier was captured. byCode may be 0 when
// only a modifier was pressed.
bool CMacroDlg::AskKey(uint8_t& byCode) {
    CMsgDlg box(this, CMsgDlg::MODE_KEY, Txt("tc_msg10"));
    box.SetSingleKey(true);
    if (box.Run() != MSG_IDOK)
        return false;
    byCode = MacroCaptureCode(box.m_byKey1, box.m_byMod);
    return byCode != 0 || box.m_byMod != 0;
}

// n is left unchanged when the box is cancelled.
bool CMacroDlg::AskNumber(const std::string& strPrompt, int& n) {
    CMsgDlg box(this, CMsgDlg::MODE_NUMBER, strPrompt);
    if (box.Run() != MSG_IDOK)
        return false;
    n = box.m_nResult;
    return true;
}

bool CMacroDlg::AskAmount(int nMode, const std::string& strPrompt, uint8_t& byCode, int& nAmount) {
    CTempDlg dlg(this, nMode, strPrompt);
    if (dlg.Run() != QDialog::Accepted)
        return false;
    byCode = dlg.Code();
    nAmount = dlg.Amount();
    return true;
}

void CMacroDlg::Insert(uint8_t byCode) {
    // Needs a shown macro. CanInsert is asked before any input dialog, so a full macro is reported
    // before the user types anything.
    if (!ShownItem()) {
        MsgInfo(this, Txt("tc_macro_msg1"));
        return;
    }
    // Refused before anything is asked, so the user types nothing in vain.
    if (CMacroEditResult r = m_edit.CanInsert(); !r) {
        MsgInfo(this, r.strMessage);
        return;
    }
    // New steps go after the selected row; nAfter is -1 when no row is selected.
    const int nAfter = SelectedRow();
    CMacroEditResult r;
    if (byCode == 247) {
        uint8_t byKey = 0;
        if (!AskKey(byKey))
            return;
        r = m_edit.InsertKey(nAfter, byKey);
    } else if (byCode >= MACRO_CODE_LBUTTON && byCode <= MACRO_CODE_LBUTTON + 4) {
        r = m_edit.InsertKey(nAfter, byCode);
    } else if (byCode == MACRO_CODE_WHEEL_UP || byCode == MACRO_CODE_WHEEL_DOWN) {
        r = m_edit.InsertWheel(nAfter, byCode == MACRO_CODE_WHEEL_DOWN);
    } else if (byCode == 249) {
        int nMs = 0;
        if (!AskNumber(Txt("tc_macro_msg12"), nMs))
            return;
        // A negative pause is clamped, so -5 ms becomes 0.
        r = m_edit.InsertPause(nAfter, uint32_t(std::max(nMs, 0)));
    } else if (byCode == 250 || byCode == 251) {
        uint8_t byStep = 0;
        int nAmount = 0;
        const bool bWheel = byCode == 250;
        if (!AskAmount(bWheel ? CTempDlg::MODE_WHEEL : CTempDlg::MODE_MOVE,
                       Txt(bWheel ? "tc_macro_msg23" : "tc_macro_msg24"), byStep, nAmount))
            return;
        r = m_edit.InsertAmount(nAfter, byStep, nAmount);
    } else {
        return;
    }
    if (!r) {
        MsgInfo(this, r.strMessage);
        return;
    }
    // The refilled list selects the row the edit reports, and Changed then saves it or offers the
    // save button.
    FillList(r.nSelect);
    Changed(r.nSelect);
}

void CMacroDlg::EditStep(int nRow) {
    // Out-of-range rows, including -1 for no selection, are ignored.
    if (nRow < 0 || size_t(nRow) >= m_edit.Rows().size())
        return;
    // The row is copied so its kind is read from a fixed value while the input dialogs run.
    const MacroEditorRow row = m_edit.Rows()[size_t(nRow)];
    CMacroEditResult r;
    switch (row.nKind) {
    case MACRO_ROW_PAUSE: {
        int nMs = 0;
        if (!AskNumber(Txt("tc_macro_msg12"), nMs))
            return;
        r = m_edit.EditPause(nRow, uint32_t(std::max(nMs, 0)));
        break;
    }
    case MACRO_ROW_MOVE:
    case MACRO_ROW_WHEEL: {
        const bool bWheel = row.nKind == MACRO_ROW_WHEEL;
        uint8_t byCode = 0;
        int nAmount = 0;
        if (!AskAmount(bWheel ? CTempDlg::MODE_WHEEL : CTempDlg::MODE_MOVE,
                       Txt(bWheel ? "tc_macro_msg23" : "tc_macro_msg24"), byCode, nAmount))
            return;
        r = m_edit.EditAmount(nRow, byCode, nAmount);
        break;
    }
    // Any kind other than pause, move or wheel is edited as a key step.
    default: {
        uint8_t byKey = 0;
        if (!AskKey(byKey))
            return;
        r = m_edit.EditKey(nRow, byKey);
        break;
    }
    }
    if (!r) {
        MsgInfo(this, r.strMessage);
        return;
    }
    FillList(nRow);
    Changed(nRow);
}

void CMacroDlg::DeleteStep(int nRow) {
    if (nRow < 0)
        return;
    const CMacroEditResult r = m_edit.DeleteRow(nRow);
    if (!r)
        return;
    // The same index stays selected, or the new last row when the last one was deleted. For
    // example, deleting row 2 of 3 selects row 1, and deleting the only row selects nothing (-1).
    const int nSelect = std::min(nRow, int(m_edit.Rows().size()) - 1);
    FillList(nSelect);
    Changed(nSelect);
}

void CMacroDlg::OnAutoDelay() {
    // When refused, ShowOptions puts the tick back to the edit's actual state, undoing whatever
    // the click changed.
    if (BusyRecording() || !ShownItem()) {
        ShowOptions();
        return;
    }
    m_edit.SetAutoDelay(!m_edit.AutoDelay());
    ShowOptions();
    Changed(SelectedRow());
}

void CMacroDlg::OnLoop(int nMode) {
    if (BusyRecording() || !ShownItem()) {
        ShowOptions();
        return;
    }
    // SetLoopMode may refuse with a message; the radios are then redrawn from the edit's unchanged
    // mode.
    if (CMacroEditResult r = m_edit.SetLoopMode(nMode); !r) {
        MsgInfo(this, r.strMessage);
        ShowOptions();
        return;
    }
    ShowOptions();
    Changed(SelectedRow());
}

void CMacroDlg::OnCountEdited(const QString& str) {
    if (!ShownItem())
        return;
    const uint32_t dwBefore = m_edit.Dirty();
    // SetLoopCountText returns the text the field should hold. The field is rewritten only when
    // that text differs, so plain typing keeps its cursor.
    const std::string strShown = m_edit.SetLoopCountText(str.toStdString());
    if (QString::fromStdString(strShown) != str)
        m_pCount->setText(QString::fromStdString(strShown));
    // The edit counts as changed when the dirty flags moved or the options flag is set.
    if (m_edit.Dirty() != dwBefore || (m_edit.Dirty() & MACRO_DIRTY_OPTIONS))
        Changed(SelectedRow());
}

void CMacroDlg::Changed(int nSelect) {
    // With AutoSaveMacro set, every change is written at once; otherwise the save button waits for
    // the user.
    if (gVar.AutoSaveMacro != 0) {
        Save(nSelect);
        return;
    }
    if (m_pSave)
        m_pSave->show();
}

void CMacroDlg::Save(int nSelect) {
    CMacroTreeItem* pItem = ShownItem();
    // With no shown macro or nothing dirty, there is nothing to write, and the button is just
    // hidden.
    if (!pItem || m_edit.Dirty() == 0) {
        if (m_pSave)
            m_pSave->hide();
        return;
    }
    const size_t nBefore = m_edit.Rows().size();
    // When the session fails to save, the save button stays visible.
    if (!m_session.SaveMacroEdit(m_lib, pItem, m_edit, m_ui))
        return;
    // The commit drops steps before the first press and merges pauses: the list shows what
    // was written.
    if (m_edit.Rows().size() != nBefore)
        nSelect = std::min(nSelect, int(m_edit.Rows().size()) - 1);
    FillList(nSelect);
    if (m_pSave)
        m_pSave->hide();
}

void CMacroDlg::NewMacro() {
    // Room is checked before the name is asked for. The new macro's place depends on the selected
    // tree item, which may be null.
    if (!m_session.MacroRoomLeft(m_lib, m_ui))
        return;
    std::string strName;
    if (!MsgTextInput(this, Txt("tc_macro_msg11"), strName))
        return;
    if (CMacroTreeItem* pNew = m_session.NewMacro(m_lib, SelectedItem(), strName, m_ui)) {
        FillTree(pNew);
        ShowItem(pNew);
    }
}

void CMacroDlg::NewFolder() {
    std::string strName;
    if (!MsgTextInput(this, Txt("tc_macro_msg13"), strName))
        return;
    if (CMacroTreeItem* pNew = m_session.NewMacroFolder(m_lib, SelectedItem(), strName, m_ui)) {
        FillTree(pNew);
        // The new folder is selected in the tree, but no macro is shown.
        ShowItem(nullptr);
    }
}

void CMacroDlg::Rename() {
    CMacroTreeItem* pItem = SelectedItem();
    if (!pItem)
        return;
    std::string strName;
    if (!MsgTextInput(this, Txt(pItem->bFolder ? "tc_macro_msg13" : "tc_macro_msg11"), strName))
        return;
    if (!m_session.RenameMacroItem(m_lib, pItem, strName, m_ui))
        return;
    FillTree(pItem);
    // A renamed folder's macros were read again; the shown one is found by its id.
    if (!ShownItem())
        ShowItem(nullptr);
}

// After a delete the tree is refilled with no selection, and whatever macro was shown is cleared.
void CMacroDlg::DeleteItem() {
    CMacroTreeItem* pItem = SelectedItem();
    if (!pItem)
        return;
    if (!m_session.DeleteMacroItem(m_lib, pItem, m_ui))
        return;
    FillTree(nullptr);
    ShowItem(nullptr);
}

void CMacroDlg::ExportMacro() {
    CMacroTreeItem* pItem = SelectedItem();
    if (!pItem || pItem->bFolder)
        return;
    // The suggested file name is the item's text plus ".mcf"; an empty path means the user
    // cancelled.
    const std::string strPath = m_chooser.SaveFile(pItem->strText + ".mcf", "mcf (*.mcf)", "mcf");
    if (!strPath.empty())
        m_session.ExportMacroFile(m_lib, pItem, strPath, m_ui);
}

void CMacroDlg::ImportMacro() {
    const std::string strPath = m_chooser.OpenFile("", "mcf (*.mcf)", "mcf");
    if (strPath.empty())
        return;
    if (CMacroTreeItem* pNew = m_session.ImportMacroFile(m_lib, SelectedItem(), strPath, m_ui)) {
        FillTree(pNew);
        ShowItem(pNew);
    }
}

void CMacroDlg::ImportFolder() {
    const std::string strPath = m_chooser.ChooseFolder(Txt("tc_macro_msg21"));
    if (strPath.empty())
        return;
    if (CMacroTreeItem* pNew = m_session.ImportMacroFolder(m_lib, SelectedItem(), strPath, m_ui)) {
        FillTree(pNew);
        ShowItem(nullptr);
    }
}

void CMacroDlg::ExportFolder() {
    const std::string strPath = m_chooser.ChooseFolder(Txt("tc_macro_msg22"));
    if (!strPath.empty())
        m_session.ExportMacroFolder(m_lib, SelectedItem(), strPath, m_ui);
}

void CMacroDlg::OnCancel() {
    // The dialog cannot close while recording. The menu is destroyed and the library flushed
    // before the dialog ends.
    if (BusyRecording())
        return;
    DestroyMenuEx();
    m_session.FlushMacroLibrary(m_lib);
    done(QDialog::Rejected);
}

// ---- Events

bool CMacroDlg::event(QEvent* pEvent) {
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CSkinDlg::event(pEvent);
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    // For tree messages, wParam carries the control id and lParam the row handle. For
    // WM_MENUEX_PICK, they carry the command and the menu kind.
    const int nCtrl = int(pMsg->m_wParam);
    const auto hItem = reinterpret_cast<HTREEITEM>(pMsg->m_lParam);
    switch (pMsg->m_nMsg) {
    case WM_MENUEX_PICK:
        OnMenu(uint32_t(pMsg->m_wParam), pMsg->m_lParam);
        return true;
    case WM_TREE_LBUTTONDOWN:
        // Tree clicks are ignored silently while recording; only commands that change data get the
        // recording message.
        if (nCtrl == ID_TREE && !Recording())
            OnTreeClick(hItem);
        return true;
    case WM_TREE_DBLCLK:
        if (nCtrl == ID_LIST && !BusyRecording())
            EditStep(SelectedRow());
        return true;
    case WM_TREE_RBUTTONUP:
        OnRightClick(nCtrl, hItem);
        return true;
    case WM_TREE_DELETE:
        if (BusyRecording())
            return true;
        if (nCtrl == ID_TREE)
            DeleteItem();
        else
            DeleteStep(SelectedRow());
        return true;
    default:
        return CSkinDlg::event(pEvent);
    }
}

// While recording, every key press and release becomes a step. ShortcutOverride is accepted so
// that no shortcut fires.
bool CMacroDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const QEvent::Type t = pEvent->type();
    const bool bKey = t == QEvent::KeyPress || t == QEvent::KeyRelease;
    if (Recording() && (bKey || t == QEvent::ShortcutOverride)) {
        // Every key is a step while recording, none a shortcut or a command.
        if (t == QEvent::ShortcutOverride) {
            pEvent->accept();
            return true;
        }
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // Auto-repeats are dropped, so a held key records one press. OnKey returns the new step's
        // row, or a negative value when no row was added.
        if (!pKey->isAutoRepeat()) {
            const int nRow = m_recorder.OnKey(QtKeyToVk(*pKey), t == QEvent::KeyRelease, m_fnNow());
            if (nRow >= 0) {
                FillList(-1);
                if (HTREEITEM h = RowItem(nRow))
                    m_pList->SelectItem(h);
            }
        }
        return true;
    }
    if (bKey) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        // Up and Down are swallowed for every watched object except the count field.
        if ((nKey == Qt::Key_Up || nKey == Qt::Key_Down) && pWatched != m_pCount)
            return true;
    }
    return CSkinDlg::eventFilter(pWatched, pEvent);
}

void CMacroDlg::PaintOver(QPainter& p) {
    const QRect rcTree = MacroListRect(), rcList = KeyListRect();
    // Each list's heading is drawn in the 20 pixels above it.
    DrawLine(p, QRect(rcTree.left(), rcTree.top() - 20, rcTree.width(), 20), Txt("tc_macro_list"));
    DrawLine(p, QRect(rcList.left(), rcList.top() - 20, rcList.width(), 20),
             Txt("tc_macro_key_list"));
    if (gVar.MacOperBtn == 0)
        DrawWrapped(p, QRect(rcTree.left(), rcTree.bottom() + 8, rcTree.width(), 60),
                    Txt("tc_macro_msg9"));
    // Each option's caption is painted 6 pixels right of its button rather than by the button
    // itself.
    auto label = [&](const CPngBtn* pBtn, const char* pszText) {
        if (pBtn)
            DrawLine(p, QRect(pBtn->geometry().right() + 6, pBtn->y() - 2, 240, pBtn->height() + 4),
                     Txt(pszText));
    };
    label(m_pAutoDelay, "tc_macro_auto");
    label(m_aLoop[0], "tc_macro_loop1");
    label(m_aLoop[1], "tc_macro_loop3");
    label(m_aLoop[2], "tc_macro_loop2");
    if (m_pCount && m_pCount->isVisible()) {
        const QRect rc = m_pCount->geometry();
        // The count's allowed range, 1 up to the session's loop limit, is shown beside the field
        // only while the field is visible.
        DrawLine(p, QRect(rc.right() + 8, rc.top(), 90, rc.height()),
                 "1 ~ " + std::to_string(m_session.Limits().nMaxLoop));
    }
    if (m_pInsert)
        DrawLine(p, QRect(m_pInsert->x(), m_pInsert->y() - 20, 200, 20), Txt("tc_macro_loop"));
}
