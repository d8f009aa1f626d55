/*
 * Shows and edits the mouse's report rate for the profile's edit mode, using one skinned combo
 * that holds two lists of rates. BuildCombo creates the combo from the current skin, fills both
 * lists, selects the sensor's default rate and cuts the combo's background from the main window's
 * image. Reload, sensor session changes, SetAlternative and SetRateCode all end in ShowProfile,
 * which picks the list for the edit mode and selects the profile's stored rate. A user's choice
 * arrives as a window message in customEvent and goes through OnChosen to the session. The combo
 * is shown again from the profile afterwards, so it never keeps a rate the session refused.
 */
#include "panels/RateDlg.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "panels/PanelUi.h"
#include "session/MouseKeys.h"
#include "session/Session.h"
#include "widgets/AccessibleRole.h"
#include "widgets/ComboBtn.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/WndMessage.h"

namespace {

// The heading above the list.
constexpr QRect kHeadingRect{30, 34, 189, 22};

// Returns the image unchanged when it is null or already the wanted size; otherwise it stretches
// it, ignoring the aspect ratio. For example, a 200x30 skin image becomes 189x25 to fit
// kComboRect.
QImage Fitted(const QImage& img, const QSize& sz) {
    if (img.isNull() || img.size() == sz)
        return img;
    return img.scaled(sz, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

CRateDlg::CRateDlg(QWidget* pParent, const CGlobalVar& var)
    : CPanelBase(pParent, "CRateDlg", QSize(kWidth, kHeight)), m_var(var) {
    setAccessibleName(QString::fromStdString(Txt("tc_ms5")));
    m_pUi = std::make_unique<CPanelUi>(this);
    m_imgMain = LoadSkinFile("main_nr.png");
    BuildCombo();
}

CRateDlg::~CRateDlg() = default;

void CRateDlg::BuildCombo() {
    // ReloadSkin calls this again, so the old combo is deleted before one is built from the new
    // skin. If creation fails, m_pCombo stays null, and every later method checks for that.
    delete m_pCombo;
    m_pCombo = CreateComboBtn(this, ID_RATE, kComboRect.topLeft(), kComboNr, kComboOv, kComboOv);
    if (!m_pCombo)
        return;
    // The list has its place whatever size the skin's images have.
    if (m_pCombo->size() != kComboRect.size()) {
        // The hover image also serves as the pressed image, as in the CreateComboBtn call above.
        const QImage imgNr = Fitted(LoadSkinFile(kComboNr), kComboRect.size());
        const QImage imgOv = Fitted(LoadSkinFile(kComboOv), kComboRect.size());
        m_pCombo->SetImages(imgNr, imgOv, imgOv);
    }
    m_pCombo->setGeometry(kComboRect);
    SetAccessible(m_pCombo, QAccessible::ComboBox, Txt("tc_ms5"));
    FillLists();
    // Until a profile is shown the sensor's default rate is selected.
    m_pCombo->SelectByValue(MouseSensor::DefaultRate(m_var));
    // This has to come after setGeometry, because the combo's background piece is cut at its final
    // geometry.
    PlaceBackgrounds();
}

void CRateDlg::FillLists() {
    if (!m_pCombo)
        return;
    // The selected value and the current list are remembered, both lists are rebuilt, and then
    // both are restored. A value missing from the new entries leaves whatever SelectByValue does
    // on a miss.
    const uint32_t dwSel = m_pCombo->SelectedValue();
    const int nList = m_pCombo->CurList();
    for (int n : {kListRates, kListPubg}) {
        m_pCombo->ClearList(n);
        const std::vector<CRateEntry> v =
            n == kListRates ? MouseSensor::Rates(m_var) : MouseSensor::PubgRates(m_var);
        for (const CRateEntry& e : v)
            m_pCombo->AddItem(n, e.dwRate, e.strText);
    }
    m_pCombo->SetCurList(nList);
    m_pCombo->SelectByValue(dwSel);
}

void CRateDlg::PlaceBackgrounds() {
    // pos() is in the parent's coordinates, so the panel takes the piece of the main image lying
    // under it. For example, at (300, 80) it takes the 245x124 area starting there. The combo's
    // piece is then cut from that piece using the combo's geometry in panel coordinates.
    m_imgBkg = m_imgMain.isNull() ? QImage() : CutImagePiece(m_imgMain, QRect(pos(), size()));
    if (m_pCombo)
        m_pCombo->SetBackground(CutImagePiece(m_imgBkg, m_pCombo->geometry()));
    update();
}

// A move changes which part of the main window's image lies under the panel, so the pieces are cut
// again.
void CRateDlg::moveEvent(QMoveEvent* pEvent) {
    CPanelBase::moveEvent(pEvent);
    PlaceBackgrounds();
}

void CRateDlg::Reload(const Profile& pro) {
    CPanelBase::Reload(pro);
    ShowProfile();
}

// Only sensor changes reach the list here; profile and mode changes come through Reload.
void CRateDlg::OnSessionChange(const CSessionChange& change) {
    CPanelBase::OnSessionChange(change);
    if (change.eWhat == ESessionChange::Sensor)
        ShowProfile();
}

void CRateDlg::ShowProfile() {
    // With no session, no profile or no combo, the list keeps whatever it shows.
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    if (!pPro || !m_pCombo)
        return;
    const int nMode = MouseKeys::EditMode(*pPro);
    m_pCombo->SetCurList(MouseSensor::UsesPubgRates(m_var, nMode) ? kListPubg : kListRates);
    SelectRate(uint32_t(pPro->Ms.Mode[nMode].nRate));
}

void CRateDlg::SelectRate(uint32_t dwRate) {
    // A rate the list does not offer (a profile from another mouse) is shown as no choice
    // rather than as a rate the profile does not hold.
    if (!m_pCombo->SelectByValue(dwRate))
        m_pCombo->SelectByPos(-1);
}

// The list follows the window's choice. The selection is then taken from the profile's edit-mode
// rate, or from the sensor's default rate when there is no profile.
void CRateDlg::SetAlternative(bool bOn) {
    if (!m_pCombo)
        return;
    m_pCombo->SetCurList(bOn ? kListPubg : kListRates);
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    SelectRate(pPro ? uint32_t(pPro->Ms.Mode[MouseKeys::EditMode(*pPro)].nRate)
                    : MouseSensor::DefaultRate(m_var));
}

// The list is shown from the profile afterwards in every case, so it shows whatever the session
// kept.
void CRateDlg::SetRateCode(int nCode) {
    // The session tells its listeners (this panel among them); a code it does not know
    // changes nothing.
    if (CSession* pSession = Session())
        pSession->DeviceReportedRate(nCode);
    ShowProfile();
}

// The mouse apply is asked for only when the session reports Done with a nonzero apply flag.
void CRateDlg::OnChosen(uint32_t dwRate) {
    CSession* pSession = Session();
    const Profile* pPro = pSession ? pSession->Current() : nullptr;
    if (pPro) {
        const CKeyEditResult r =
            pSession->SetReportRate(dwRate, *m_pUi, MouseKeys::EditMode(*pPro));
        if (r.eResult == EKeyEdit::Done && r.nApplyFlag)
            pSession->ApplyNow(FAMILY_MOUSE, r.nApplyFlag);
    }
    // A refused choice (or none without a profile) shows the profile's rate again.
    ShowProfile();
}

// Only the combo's command message for ID_RATE triggers a choice. Other window messages are
// dropped, and other custom events go to the base class.
void CRateDlg::customEvent(QEvent* pEvent) {
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CPanelBase::customEvent(pEvent);
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    if (pMsg->m_nMsg == WM_COMMAND_MSG && pMsg->m_wParam == uintptr_t(ID_RATE) && m_pCombo)
        OnChosen(m_pCombo->SelectedValue());
}

// The background is drawn first, then the heading in the skin's text colour. The debug frame is
// shrunk by one pixel so that its right and bottom lines fall inside the widget.
void CRateDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_imgBkg.isNull())
        p.drawImage(0, 0, m_imgBkg);
    p.setPen(ColorFromRef(m_var.Txt_clr));
    p.drawText(kHeadingRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
               QString::fromStdString(Txt("tc_ms5")));
    if (m_var.FrameDebug) {
        p.setPen(QColor(0, 255, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CRateDlg::mousePressEvent(QMouseEvent* pEvent) {
    // The background belongs to the main window: a press there drags it.
    pEvent->ignore();
}

// The lists are rebuilt so their entries take the new texts, and the profile's rate is then
// reselected before the base class updates.
void CRateDlg::Retext() {
    // The entries carry tc_hz.
    FillLists();
    setAccessibleName(QString::fromStdString(Txt("tc_ms5")));
    if (m_pCombo)
        SetAccessible(m_pCombo, QAccessible::ComboBox, Txt("tc_ms5"));
    ShowProfile();
    CPanelBase::Retext();
}

// Rebuilding the combo resets it to the default rate, so ShowProfile puts back the profile's rate.
void CRateDlg::ReloadSkin() {
    m_imgMain = LoadSkinFile("main_nr.png");
    BuildCombo();
    ShowProfile();
}
