/*
 * Edits the desktop pointer settings kept in the profile's edit mode: three slider rows (speed,
 * wheel lines and double-click time) and two tick boxes (enhanced precision and one page per
 * notch). BuildControls creates the controls from the skin and cuts each one's background from the
 * main window's image. ShowProfile copies the mode's WinPointer into the controls and refreshes
 * each row's printed number. Slider drag messages update only that number, while a slider release
 * or a box click runs StoreEdit. StoreEdit sends the whole edited WinPointer to the session and
 * then shows the profile again. What the desktop back-end supports is asked for at most once and
 * cached in the mutable m_abSupported and m_bSupportKnown.
 */
#include "panels/SysDlg.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "config/GlobalVar.h"
#include "config/TextCatalogue.h"
#include "panels/PanelUi.h"
#include "session/MouseKeys.h"
#include "session/Session.h"
#include "widgets/AccessibleRole.h"
#include "widgets/PngBtn.h"
#include "widgets/PngSlider.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/WndMessage.h"

namespace {

// Client pixels of the panel. Captions sit 28 to 4 pixels above their track, values 10 to
// 48 pixels right of it; a note row under each control stays empty while the desktop takes
// the setting.
constexpr int kLeft = 12;
// Captions are 200 pixels wide from kLeft. Tick-box captions instead start kBoxTextGap pixels
// right of the box and get kBoxCaptionHeight pixels to wrap in.
constexpr int kCaptionWidth = 200;
constexpr int kBoxTextGap = 5;
constexpr int kSpeedTop = 28;
constexpr int kEnhanceTop = 60;
constexpr int kWheelTop = 120;
constexpr int kPageTop = 151;
constexpr int kDblClickTop = 206;
constexpr int kBoxCaptionHeight = 30;
constexpr int kNoteHeight = 12;
constexpr int kNotePixels = 10; // the note's font
// A slider's note row starts 16 pixels below its track's top and is kNoteHeight pixels tall.
constexpr int kNoteGap = 16;    // from a track's top to its note row

// An exact match from StepIndex wins. Otherwise the search keeps the first step with the smallest
// distance, because only a strictly smaller distance replaces it. For example, with steps 2, 4, 6
// and value 5, the distances are 3, 1, 1, so index 1 is returned.
int NearestStep(const int* pSteps, int nSteps, int nValue) {
    const int nExact = MouseSensor::StepIndex(pSteps, nSteps, nValue);
    if (nExact >= 0)
        return nExact;
    // A value from elsewhere (another program's profile) shows at the nearest step.
    int nBest = 0;
    for (int i = 1; i < nSteps; ++i)
        if (std::abs(pSteps[i] - nValue) < std::abs(pSteps[nBest] - nValue))
            nBest = i;
    return nBest;
}

// The rectangle is built from two inclusive corners. It spans x 12 to 211 and runs from 28 to 5
// pixels above the track. For example, the speed track at 28 gives y 0 to 23.
QRect CaptionRect(int nTrackTop) {
    return QRect(QPoint(kLeft, nTrackTop - 28), QPoint(kLeft + kCaptionWidth - 1, nTrackTop - 5));
}

} // namespace

// The rows are fixed here: id, caption key, pointer key and track top. The back-end is not asked
// about support yet.
CSysDlg::CSysDlg(QWidget* pParent, const CGlobalVar& var)
    : CPanelBase(pParent, "CSysDlg", QSize(kWidth, kHeight)),
      m_var(var), m_aRows{
                      {{ID_SPEED, "tc_sys_str1", EPointerKey::Speed, kSpeedTop},
                       {ID_WHEEL, "tc_sys_str3", EPointerKey::WheelLines, kWheelTop},
                       {ID_DBLCLICK, "tc_sys_str5", EPointerKey::DoubleClickMs, kDblClickTop}}} {
    m_pUi = std::make_unique<CPanelUi>(this);
    m_imgMain = LoadSkinFile("main_nr.png");
    BuildControls();
}

CSysDlg::~CSysDlg() = default;

// This stays false until the back-end has been asked, so naming the controls never triggers the
// query.
bool CSysDlg::Unsupported(EPointerKey eKey) const {
    return m_bSupportKnown && !Supported(eKey);
}

// On first showing, the query runs and the controls are renamed, so their accessible descriptions
// can carry the note.
void CSysDlg::showEvent(QShowEvent* pEvent) {
    CPanelBase::showEvent(pEvent);
    if (!m_bSupportKnown) {
        Supported(EPointerKey::Speed);
        NameControls();
    }
}

// The mutable cache lets const callers such as paintEvent and NoteShown fill it. Keys that are not
// in the loop stay false.
bool CSysDlg::Supported(EPointerKey eKey) const {
    // Asked once, when first needed: the desktop's back-end may run a tool to find out, which
    // the window's start must not wait for (the panel is in a closed tab then).
    if (!m_bSupportKnown) {
        IPointerSettings& sys = GetPointerSettings();
        for (EPointerKey e : {EPointerKey::Speed, EPointerKey::Acceleration,
                              EPointerKey::WheelLines, EPointerKey::DoubleClickMs})
            m_abSupported[size_t(e)] = sys.Supported(e);
        m_bSupportKnown = true;
    }
    return m_abSupported[size_t(eKey)];
}

CSysDlg::CSliderRow* CSysDlg::Row(int nId) {
    for (CSliderRow& row : m_aRows)
        if (row.nId == nId)
            return &row;
    return nullptr;
}

const CSysDlg::CSliderRow* CSysDlg::Row(int nId) const {
    // The const overload reuses the non-const search through const_cast and hands back a const
    // pointer.
    return const_cast<CSysDlg*>(this)->Row(nId);
}

CPngSliderBar* CSysDlg::SliderBar(int nId) const {
    const CSliderRow* p = Row(nId);
    return p ? p->pBar : nullptr;
}

int CSysDlg::ShownValue(int nId) const {
    const CSliderRow* p = Row(nId);
    return p ? p->nShown : 0;
}

// ID_ENHANCE has no slider row, so it is checked against Acceleration directly. An unknown id
// gives false. This call may run the back-end query.
bool CSysDlg::NoteShown(int nId) const {
    if (nId == ID_ENHANCE)
        return !Supported(EPointerKey::Acceleration);
    const CSliderRow* p = Row(nId);
    return p && !Supported(p->eKey);
}

void CSysDlg::BuildControls() {
    for (CSliderRow& row : m_aRows) {
        if (row.pBar) {
            // The slider is deleted before the bar it belongs to.
            delete row.pBar->Slider();
            delete row.pBar;
            row.pBar = nullptr;
        }
    }
    delete m_pEnhance;
    delete m_pPage;
    // Both boxes are reset so that a failed creation below leaves them null.
    m_pEnhance = m_pPage = nullptr;

    for (CSliderRow& row : m_aRows) {
        SliderOptions opt;
        opt.strTrack = kTrack;
        opt.strFill = kTrackFill;
        opt.strThumb = kThumb;
        opt.strMark = kMark;
        opt.nId = row.nId;
        // The wheel uses the sensor's wheel range. Speed and double-click use positions 0 to 10,
        // which SetValueList below replaces with their step values.
        opt.nMin = row.nId == ID_WHEEL ? MouseSensor::kWheelMin : 0;
        opt.nMax = row.nId == ID_WHEEL ? MouseSensor::kWheelMax : 10;
        CPngSliderBar* pBar = CreatePngSlider(this, QPoint(kLeft, row.nTop), opt);
        row.pBar = pBar;
        if (!pBar)
            continue;
        // The track is as long as the panel's layout wants whatever the image's width.
        pBar->setGeometry(QRect(QPoint(kLeft, row.nTop), QSize(kTrackLength, pBar->height())));
        CPngSlider* pSlider = pBar->Slider();
        if (row.nId == ID_SPEED)
            pSlider->SetValueList(
                {std::begin(MouseSensor::kSpeedSteps), std::end(MouseSensor::kSpeedSteps)});
        else if (row.nId == ID_DBLCLICK)
            pSlider->SetValueList({std::begin(MouseSensor::kDoubleClickSteps),
                                   std::end(MouseSensor::kDoubleClickSteps)});
        pBar->SpreadMarks();
        // The printed number starts at the slider's own value until a profile is shown.
        row.nShown = pSlider->Value();
        UpdateAccessibleValue(row);
    }

    const auto makeBox = [this](int nId, int nTop) -> CPngBtn* {
        PngBtnOptions opt;
        opt.bCheckable = true;
        CPngBtn* p = CreatePngBtn(this, nId, QPoint(kLeft, nTop), kBoxNr, kBoxOv, kBoxDn, opt);
        if (!p)
            return nullptr;
        // A box click stores at once; boxes send no slider messages.
        connect(p, &CPngBtn::clicked, this, [this] { StoreEdit(); });
        p->show();
        return p;
    };
    m_pEnhance = makeBox(ID_ENHANCE, kEnhanceTop);
    m_pPage = makeBox(ID_PAGE, kPageTop);
    // Until the back-end has been asked, the descriptions carry no note.
    NameControls();
    PlaceBackgrounds();
}

void CSysDlg::NameControls() {
    setAccessibleName(QString::fromStdString(Txt("tc_ms4")));
    const QString strNote = QString::fromStdString(MouseSensor::PointerNotSupported());
    for (const CSliderRow& row : m_aRows) {
        if (!row.pBar)
            continue;
        const QString strCaption = QString::fromStdString(Txt(row.pszCaption));
        SetAccessible(row.pBar, QAccessible::Slider, strCaption);
        SetAccessible(row.pBar->Slider(), QAccessible::Graphic, strCaption);
        row.pBar->setAccessibleDescription(Unsupported(row.eKey) ? strNote : QString());
    }
    struct {
        CPngBtn* pBox;
        const char* pszCaption;
        EPointerKey eKey;
    } const aBoxes[] = {{m_pEnhance, "tc_sys_str2", EPointerKey::Acceleration},
                        {m_pPage, "tc_sys_str4", EPointerKey::WheelLines}};
    for (const auto& box : aBoxes) {
        if (!box.pBox)
            continue;
        SetAccessible(box.pBox, QAccessible::CheckBox, Txt(box.pszCaption));
        box.pBox->setAccessibleDescription(Unsupported(box.eKey) ? strNote : QString());
    }
}

void CSysDlg::Retext() {
    NameControls();
    CPanelBase::Retext();
}

// The accessible value is the same nShown that paintEvent prints beside the track.
void CSysDlg::UpdateAccessibleValue(const CSliderRow& row) {
    if (!row.pBar)
        return;
    // What a screen reader reads is the value text the panel prints.
    SetAccessibleValue(row.pBar, QString::number(row.nShown));
}

void CSysDlg::PlaceBackgrounds() {
    // The panel shows the main window's background under it; each control its piece.
    m_imgBkg = m_imgMain.isNull() ? QImage() : CutImagePiece(m_imgMain, QRect(pos(), size()));
    for (CSliderRow& row : m_aRows)
        if (row.pBar)
            row.pBar->SetBackgroundImage(CutImagePiece(m_imgBkg, row.pBar->geometry()));
    for (CPngBtn* p : {m_pEnhance, m_pPage})
        if (p)
            p->SetBackground(CutImagePiece(m_imgBkg, p->geometry()));
    update();
}

void CSysDlg::moveEvent(QMoveEvent* pEvent) {
    CPanelBase::moveEvent(pEvent);
    PlaceBackgrounds();
}

void CSysDlg::Reload(const Profile& pro) {
    CPanelBase::Reload(pro);
    ShowProfile();
}

void CSysDlg::OnSessionChange(const CSessionChange& change) {
    CPanelBase::OnSessionChange(change);
    // An edit here or from velkinctl; profile and mode changes come through Reload.
    if (change.eWhat == ESessionChange::Sensor)
        ShowProfile();
}

void CSysDlg::ShowProfile() {
    const Profile* pPro = Session() ? Session()->Current() : nullptr;
    if (!pPro)
        return;
    // Only the edit mode's Sys block is shown; the other modes are untouched.
    const WinPointer& wp = pPro->Ms.Mode[MouseKeys::EditMode(*pPro)].Sys;
    // Row always finds these ids because m_aRows holds them, but the bar may be null. A stored
    // value that is not on a step is shown at the nearest step.
    if (CSliderRow* p = Row(ID_SPEED); p->pBar)
        p->pBar->Slider()->SetValue(
            MouseSensor::kSpeedSteps[NearestStep(MouseSensor::kSpeedSteps, 11, wp.nSpeed)], false);
    if (CSliderRow* p = Row(ID_DBLCLICK); p->pBar)
        p->pBar->Slider()->SetValue(MouseSensor::kDoubleClickSteps[NearestStep(
                                        MouseSensor::kDoubleClickSteps, 11, wp.nDblClickMs)],
                                    false);
    // kWheelPage in nWheelLines means one page per notch instead of a line count.
    const bool bPage = wp.nWheelLines == MouseSensor::kWheelPage;
    // One screen per notch leaves the lines slider where it was, for when it is cleared.
    if (CSliderRow* p = Row(ID_WHEEL); p->pBar && !bPage)
        p->pBar->Slider()->SetValue(wp.nWheelLines, false);
    if (m_pPage)
        m_pPage->SetTicked(bPage);
    if (m_pEnhance)
        m_pEnhance->SetTicked(wp.bEnhance != 0);
    // The numbers are refreshed from the sliders after setting, so they print the step actually
    // shown, not the raw stored value.
    for (CSliderRow& row : m_aRows) {
        if (!row.pBar)
            continue;
        row.nShown = row.pBar->Slider()->Value();
        UpdateAccessibleValue(row);
    }
    update();
}

// Without a profile there is nothing to edit, so the controls are only shown again.
void CSysDlg::StoreEdit() {
    CSession* pSession = Session();
    const Profile* pPro = pSession ? pSession->Current() : nullptr;
    if (!pPro) {
        ShowProfile();
        return;
    }
    const int nMode = MouseKeys::EditMode(*pPro);
    // Starting from a copy keeps every field the panel does not set.
    WinPointer wp = pPro->Ms.Mode[nMode].Sys; // nTrails is not the panel's
    if (const CPngSliderBar* p = SliderBar(ID_SPEED))
        wp.nSpeed = p->Slider()->Value();
    if (const CPngSliderBar* p = SliderBar(ID_DBLCLICK))
        wp.nDblClickMs = p->Slider()->Value();
    // A ticked page box wins over the lines slider, whose position is left as it is.
    if (m_pPage && m_pPage->IsTicked())
        wp.nWheelLines = MouseSensor::kWheelPage;
    else if (const CPngSliderBar* p = SliderBar(ID_WHEEL))
        wp.nWheelLines = p->Slider()->Value();
    if (m_pEnhance)
        wp.bEnhance = m_pEnhance->IsTicked() ? 1 : 0;
    const CKeyEditResult r = pSession->SetPointer(wp, *m_pUi, nMode);
    if (r.eResult == EKeyEdit::Done && r.nApplyFlag)
        pSession->ApplyNow(FAMILY_MOUSE, r.nApplyFlag);
    // A refused edit puts the controls back to what the profile holds.
    ShowProfile();
}

// Slider messages carry the slider id in m_lParam and the value in m_wParam. The value's low 32
// bits are read as signed, so 0xFFFFFFFF becomes -1.
void CSysDlg::customEvent(QEvent* pEvent) {
    if (pEvent->type() != CWndMessageEvent::EventType())
        return CPanelBase::customEvent(pEvent);
    const auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
    if (pMsg->m_nMsg != WM_SLIDER_DRAG && pMsg->m_nMsg != WM_SLIDER_FINAL)
        return;
    CSliderRow* pRow = Row(int(pMsg->m_lParam));
    if (!pRow)
        return;
    // While the thumb moves only its value text follows; the release stores.
    pRow->nShown = int(int32_t(uint32_t(pMsg->m_wParam)));
    UpdateAccessibleValue(*pRow);
    update();
    // Only the release stores; drags update the printed number and the accessible value.
    if (pMsg->m_nMsg == WM_SLIDER_FINAL)
        StoreEdit();
}

void CSysDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_imgBkg.isNull())
        p.drawImage(0, 0, m_imgBkg);
    const QColor clrText = ColorFromRef(m_var.Txt_clr);
    const QString strNote = QString::fromStdString(MouseSensor::PointerNotSupported());
    QFont fontNote = font();
    fontNote.setItalic(true);
    fontNote.setPixelSize(kNotePixels);
    for (const CSliderRow& row : m_aRows) {
        p.setPen(clrText);
        p.drawText(CaptionRect(row.nTop), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                   QString::fromStdString(Txt(row.pszCaption)));
        // When a bar is missing, a height of 16 is assumed so the value text still has a place.
        const int nBarHeight = row.pBar ? row.pBar->height() : 16;
        const int nRight = kLeft + kTrackLength;
        // The value box spans 10 to 47 pixels right of the track end, which is x 207 to 244, and
        // is centred on the bar's middle.
        p.drawText(QRect(QPoint(nRight + 10, row.nTop + nBarHeight / 2 - 10),
                         QPoint(nRight + 47, row.nTop + nBarHeight / 2 + 9)),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::asprintf("%d", row.nShown));
        // This may run the back-end query on the first paint.
        if (!Supported(row.eKey)) {
            p.save();
            p.setFont(fontNote);
            p.drawText(QRect(kLeft, row.nTop + kNoteGap, kWidth - kLeft, kNoteHeight),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strNote);
            p.restore();
        }
    }
    // Tick-box captions start 5 pixels right of the box and wrap.
    struct {
        const CPngBtn* pBox;
        int nTop;
        const char* pszCaption;
        bool bNote;
    } const aBoxes[] = {
        {m_pEnhance, kEnhanceTop, "tc_sys_str2", !Supported(EPointerKey::Acceleration)},
        {m_pPage, kPageTop, "tc_sys_str4", false}, // the wheel's note is under its slider
    };
    for (const auto& box : aBoxes) {
        // When a box is missing, a width of 17 is assumed. For example, x is 12 + 17 + 5 = 34,
        // which leaves 245 - 34 - 2 = 209 pixels for the caption.
        const int nBoxWidth = box.pBox ? box.pBox->width() : 17;
        const int nX = kLeft + nBoxWidth + kBoxTextGap;
        const QRect rc(nX, box.nTop, kWidth - nX - 2, kBoxCaptionHeight);
        p.setPen(clrText);
        QRect rcUsed;
        // rcUsed receives the wrapped text's bounds, so the note sits just below the text's last
        // line.
        p.drawText(rc, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QString::fromStdString(Txt(box.pszCaption)), &rcUsed);
        if (box.bNote) {
            p.save();
            p.setFont(fontNote);
            p.drawText(QRect(nX, rcUsed.bottom() + 1, rc.width(), kNoteHeight),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strNote);
            p.restore();
        }
    }
    if (m_var.FrameDebug) {
        p.setPen(QColor(0, 255, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Ignoring the press passes it on to the parent.
void CSysDlg::mousePressEvent(QMouseEvent* pEvent) {
    // The background belongs to the main window: a press there drags it.
    pEvent->ignore();
}

// Rebuilding creates fresh controls, so the profile's values are shown in them again.
void CSysDlg::ReloadSkin() {
    m_imgMain = LoadSkinFile("main_nr.png");
    BuildControls();
    ShowProfile();
}
