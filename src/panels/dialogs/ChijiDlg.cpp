/*
 * Edits one gun preset in a skinned dialog. The preset is either a gun with a scope level, recoil
 * and fire speed, or a bullet chosen from a tree, and it also carries an option and a colour. The
 * constructor copies the starting preset and normalises its kind and gun. BuildControls then
 * creates the radios, number fields, colour swatch, gun list and bullet tree, and ShowKind shows
 * the controls for the current kind. Clicks and typing update the members m_nKind, m_nGun,
 * m_nLevel, m_nOpt and the field texts. OnOk assembles a preset from these and checks it with
 * CheckGunPreset; only a preset that passes is stored in m_result and accepted, and PaintOver
 * draws every caption.
 */
#include "panels/dialogs/ChijiDlg.h"

#include <QLineEdit>
#include <QPainter>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "panels/dialogs/ColorBtnDlg.h"
#include "panels/dialogs/MacroTreeView.h"
#include "storage/MacroTree.h"
#include "widgets/AccessibleRole.h"
#include "widgets/MsgDlg.h"
#include "widgets/PngBtn.h"
#include "widgets/SkinImage.h"
#include "widgets/TreeCtrlImageEx.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"

namespace {
// This is used both for the gun list's row height and for its caption rectangle.
constexpr int kGunRowHeight = 38;

// The scope of each level, as the key names call them.
std::string LevelText(int nLevel) {
    // Level 1 always shows "4X". Level 0 and every other level read catalogue texts, and all
    // levels from 2 up share one text.
    switch (nLevel) {
    case 0:
        return Txt("tc_chiji15");
    case 1:
        return "4X";
    default:
        return Txt("tc_chiji6");
    }
}

// The gun's name in the key names: tc_gunname<n> (the catalogue falls back to built-in names).
std::string GunDisplayName(int nGun) {
    // Gun index 0 reads "tc_gunname1".
    return Txt(("tc_gunname" + std::to_string(nGun + 1)).c_str());
}

// A maximum of 100 gives "(1 ~ 100)".
std::string RangeText(int nMax) {
    return "(1 ~ " + std::to_string(nMax) + ")";
}
} // namespace

// Any kind but 1 becomes 0, and a gun outside 0 to GUN_COUNT-1 becomes 0. The level and option are
// kept as given. m_result starts as the starting preset, so a cancelled dialog leaves it
// unchanged.
ChijiDlg::ChijiDlg(QWidget* pParent, const CGunPreset& start, std::string strBulletFolder)
    : CSkinDlg(pParent, kBackground), m_start(start), m_result(start),
      m_strBulletFolder(std::move(strBulletFolder)), m_nKind(start.nKind == 1 ? 1 : 0),
      m_nGun(start.nGun >= 0 && start.nGun < GUN_COUNT ? start.nGun : 0), m_nLevel(start.nLevel),
      m_nOpt(start.byGunOpt) {}

// The caption box starts 6 pixels right of the radio and reaches 3 pixels beyond its top and
// bottom.
QRect ChijiDlg::CaptionRight(const CPngBtn* pRadio, int nWidth) const {
    const QRect rc = pRadio->geometry();
    return QRect(QPoint(rc.right() + 6, rc.top() - 3),
                 QPoint(rc.right() + 6 + nWidth, rc.bottom() + 3));
}

void ChijiDlg::BuildControls() {
    // The window's title is the registry's; screen readers read the heading.
    setAccessibleName(QString::fromStdString(Txt("tc_chiji4")));
    MakeCloseButton(QPoint(width() - 36, 10));
    MakeOkCancel();

    // Clicking a mode radio switches which controls are shown through ShowKind.
    for (int k = 0; k < 2; ++k) {
        m_apMode[size_t(k)] =
            MakeRadio(ID_MODE_GUN + k, ModeRadioPos(k), Txt(k == 0 ? "tc_chiji12" : "tc_chiji13"));
        if (CPngBtn* p = m_apMode[size_t(k)])
            connect(p, &CPngBtn::clicked, this, [this, k] { ShowKind(k); });
    }
    for (int i = 0; i < kLevels; ++i) {
        m_apLevel[size_t(i)] = MakeRadio(ID_LEVEL0 + i, LevelRadioPos(i), LevelText(i));
        if (CPngBtn* p = m_apLevel[size_t(i)])
            connect(p, &CPngBtn::clicked, this, [this, i] {
                m_nLevel = i;
                TickOne(m_apLevel, i);
            });
    }
    // A level the dialog does not offer (3 or more) stays as it is unless one is clicked.
    TickOne(m_apLevel, m_nLevel);
    for (int i = 0; i < 2; ++i) {
        m_apOpt[size_t(i)] =
            MakeRadio(ID_OPT0 + i, OptionRadioPos(i), Txt(i == 0 ? "tc_chiji16" : "tc_chiji18"));
        if (CPngBtn* p = m_apOpt[size_t(i)])
            connect(p, &CPngBtn::clicked, this, [this, i] {
                m_nOpt = i;
                TickOne(m_apOpt, i);
            });
    }
    // 255 (no profile) ticks neither.
    TickOne(m_apOpt, m_nOpt);

    m_pRecoil = MakeNumberField(RecoilRect(), Txt("tc_chiji8"));
    m_pSpeed = MakeNumberField(SpeedRect(), Txt("tc_chiji9"));
    // The fields start from the preset's values, not from the gun's defaults.
    m_pRecoil->setText(QString::number(m_start.nRecoil));
    m_pSpeed->setText(QString::number(m_start.nSpeed));
    // Each keystroke is filtered against the field's maximum.
    connect(m_pRecoil, &QLineEdit::textEdited, this,
            [this] { OnFieldEdited(m_pRecoil, GUN_RECOIL_MAX); });
    connect(m_pSpeed, &QLineEdit::textEdited, this,
            [this] { OnFieldEdited(m_pSpeed, GUN_SPEED_MAX); });

    // A press opens the free colour panel; the swatch keeps what it hands back.
    m_pSwatch = new CColorBtnDlg(this);
    m_pSwatch->setGeometry(SwatchRect());
    m_pSwatch->SetColour(m_start.dwColour);
    m_pSwatch->SetOpenMode(CColorBtnDlg::OPEN_PRESS);
    m_pSwatch->SetDialogKind(CColorBtnDlg::DIALOG_PANEL);
    m_pSwatch->SetCaption(Txt("tc_chiji10"));

    // Both lists exist before ShowKind, which hides one of them.
    BuildGunList();
    BuildBulletTree();
    ShowKind(m_nKind);
}

void ChijiDlg::BuildGunList() {
    const std::string strDir = GetSkinDir(gVar);
    m_pGuns = new CTreeCtrlImageEx(this, ID_GUNS);
    StyleMacroTreeCtrl(*m_pGuns);
    m_pGuns->Create(ListRect(), &Background(), ListRect(), "", "", &m_pGuns->m_fontNormal);
    m_pGuns->SetRowHeight(kGunRowHeight);
    m_pGuns->m_nImageAlign = 1;
    // Each picture is captioned with the gun's name as the button will show it.
    m_pGuns->m_rcCaption =
        QRect(QPoint(170, 10), QPoint(ListRect().width() - 6, kGunRowHeight - 9));
    m_pGuns->m_bEmptyClicks = false; // a click below the last gun keeps the gun
    m_pGuns->m_bHoverHighlight = true;
    SetAccessible(m_pGuns, QAccessible::List, Txt("tc_chiji2"));
    HTREEITEM hSel = nullptr;
    for (int g = 0; g < GUN_COUNT; ++g) {
        const std::string strName = GunName(g);
        // Each gun has two images, at 2g for normal and 2g+1 for hover. The list gets pointers
        // into this member array, so the images live as long as the dialog, and a missing image is
        // passed as null.
        m_aGunImages[size_t(2 * g)] = LoadSkinImage(strDir, "chiji/" + strName + ".png");
        m_aGunImages[size_t(2 * g + 1)] = LoadSkinImage(strDir, "chiji/" + strName + "-ov.png");
        const QImage* pImg = &m_aGunImages[size_t(2 * g)];
        const QImage* pOv = &m_aGunImages[size_t(2 * g + 1)];
        HTREEITEM h =
            m_pGuns->AddPictureItem(TVI_ROOT, pImg->isNull() ? nullptr : pImg,
                                    pOv->isNull() ? nullptr : pOv, GunDisplayName(g), uint32_t(g));
        if (g == m_nGun)
            hSel = h;
    }
    m_pGuns->SelectItem(hSel);
}

void ChijiDlg::BuildBulletTree() {
    m_pBullets = new CTreeCtrlEx(this, ID_BULLETS);
    StyleMacroTreeCtrl(*m_pBullets);
    m_pBullets->Create(ListRect(), nullptr, QRect(), "open.png", "close.png",
                       &m_pBullets->m_fontNormal);
    SetAccessible(m_pBullets, QAccessible::Tree, Txt("tc_chiji13"));
    CMacroTree tree;
    // The bullet tree is read from the bullet folder using "mcb" and filled into the tree control.
    ReadMacroTreeOf(gVar, m_strBulletFolder, "mcb", tree);
    FillTreeCtrl(*m_pBullets, tree);
    // A bullet is preselected only for a bullet-kind preset with a nonzero id.
    if (m_start.nKind == 1 && m_start.dwBulletId != 0)
        m_pBullets->SelectByValue(m_start.dwBulletId);
}

// An index outside 0 to 2 unticks every radio.
void ChijiDlg::TickOne(std::array<CPngBtn*, 3>& apRadios, int nIndex) {
    for (size_t i = 0; i < apRadios.size(); ++i)
        if (apRadios[i])
            apRadios[i]->SetTicked(int(i) == nIndex);
}

// The gun list, level radios and number fields are shown only for kind 0, and the bullet tree only
// for kind 1. The option radios and the swatch stay visible for both kinds.
void ChijiDlg::ShowKind(int nKind) {
    m_nKind = nKind == 1 ? 1 : 0;
    TickOne(m_apMode, m_nKind);
    const bool bGun = m_nKind == 0;
    if (m_pGuns)
        m_pGuns->setVisible(bGun);
    if (m_pBullets)
        m_pBullets->setVisible(!bGun);
    for (CPngBtn* p : m_apLevel)
        if (p)
            p->setVisible(bGun);
    m_pRecoil->setVisible(bGun);
    m_pSpeed->setVisible(bGun);
    update();
}

// Clicking the current gun again keeps the typed values. A new gun replaces both fields with its
// defaults for the device's mouse.
void ChijiDlg::OnGunPicked(int nGun) {
    if (nGun < 0 || nGun >= GUN_COUNT || nGun == m_nGun)
        return;
    // Another gun starts from its own recoil value and fire speed.
    m_nGun = nGun;
    const CGunPreset def = GunDefaults(nGun, gVar.Dev.Ms);
    m_pRecoil->setText(QString::number(def.nRecoil));
    m_pSpeed->setText(QString::number(def.nSpeed));
}

// The text is replaced only when the filter changed it, and the cursor is then moved to the end.
void ChijiDlg::OnFieldEdited(QLineEdit* pField, int nMax) {
    const std::string strTyped = pField->text().toStdString();
    const std::string strShown = GunFieldTyped(strTyped, nMax);
    if (strShown != strTyped)
        pField->setText(QString::fromStdString(strShown));
    pField->end(false);
}

// A press on the gun list carries the item handle in m_lParam. The item's value is the gun index
// given in BuildGunList, and the message is consumed even when no item is found.
bool ChijiDlg::event(QEvent* pEvent) {
    if (pEvent->type() == CWndMessageEvent::EventType()) {
        auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
        if (pMsg->m_nMsg == WM_TREE_LBUTTONDOWN && pMsg->m_wParam == uintptr_t(ID_GUNS)) {
            if (m_pGuns)
                if (const CTreeItemRecord* pRec =
                        m_pGuns->RecordOf(reinterpret_cast<HTREEITEM>(pMsg->m_lParam)))
                    OnGunPicked(int(pRec->dwValue));
            return true;
        }
    }
    return CSkinDlg::event(pEvent);
}

// Starting from the preset copy keeps the fields the dialog does not edit.
void ChijiDlg::OnOk() {
    CGunPreset gun = m_start;
    gun.nKind = m_nKind;
    gun.nGun = m_nGun;
    gun.nLevel = m_nLevel;
    gun.byGunOpt = static_cast<uint8_t>(m_nOpt);
    gun.dwColour = m_pSwatch->Colour();
    uint32_t dwValue = 0;
    const EPickedItem eBullet = m_pBullets ? PickedItemOf(*m_pBullets, dwValue) : EPickedItem::None;
    // A NoBullet result shows a message and leaves the dialog open; every other result is
    // accepted.
    if (CheckGunPreset(gun, m_pRecoil->text().toStdString(), m_pSpeed->text().toStdString(),
                       eBullet, dwValue) == EGunOk::NoBullet) {
        MsgInfo(this, Txt(GUN_NO_BULLET_TEXT));
        return;
    }
    m_result = gun;
    done(QDialog::Accepted);
}

void ChijiDlg::PaintOver(QPainter& p) {
    DrawLine(p, TitleRect(), Txt("tc_chiji4"));
    for (int k = 0; k < 2; ++k)
        if (const CPngBtn* pRadio = m_apMode[size_t(k)])
            DrawLine(p, CaptionRight(pRadio, 110), Txt(k == 0 ? "tc_chiji12" : "tc_chiji13"));
    if (m_nKind == 0) {
        DrawLine(p, LevelHeadingRect(), Txt("tc_chiji11"));
        for (int i = 0; i < kLevels; ++i) {
            // Each caption runs up to the next radio button, the last to the edge.
            const int nRight = i + 1 < kLevels ? LevelRadioPos(i + 1).x() - 4 : width() - 16;
            if (const CPngBtn* pRadio = m_apLevel[size_t(i)])
                DrawLine(p, CaptionRight(pRadio, nRight - pRadio->geometry().right() - 6),
                         LevelText(i));
        }
        // Labels sit 22 pixels above their field, and the range text sits 9 pixels right of it.
        const struct {
            QRect rc;
            const char* pszLabel;
            int nMax;
        } aFields[] = {{RecoilRect(), "tc_chiji8", GUN_RECOIL_MAX},
                       {SpeedRect(), "tc_chiji9", GUN_SPEED_MAX}};
        for (const auto& f : aFields) {
            DrawLine(p, QRect(f.rc.left(), f.rc.top() - 22, 260, 20), Txt(f.pszLabel));
            DrawLine(p, QRect(f.rc.right() + 9, f.rc.top(), 120, f.rc.height()), RangeText(f.nMax));
        }
    }
    // The swatch and option captions are drawn for both kinds.
    DrawLine(p, QRect(SwatchRect().left(), SwatchRect().top() - 22, 260, 20), Txt("tc_chiji10"));
    DrawLine(p, OptionHeadingRect(), Txt("tc_chiji3"));
    for (int i = 0; i < 2; ++i)
        if (const CPngBtn* pRadio = m_apOpt[size_t(i)])
            DrawLine(p, CaptionRight(pRadio, 100), Txt(i == 0 ? "tc_chiji16" : "tc_chiji18"));
}
