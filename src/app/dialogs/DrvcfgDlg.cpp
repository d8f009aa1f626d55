/*
 * Implements the options dialog. Build runs once and, after each step below, later calls return
 * its first result: it loads the background, sizes and centres the dialog, creates the language
 * and skin lists, the sound-path field and the buttons, fills them from the profile and gVar, then
 * registers the dialog. A choice in a list arrives in event() as a command message and goes into
 * gVar and the main window straight away. The sound path and the play-sound flag are only written
 * in OnOk, together with lang.ini. Key filtering and dragging the background with the mouse keep
 * the frameless window usable.
 */
#include "app/dialogs/DrvcfgDlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

#include "app/dialogs/MainWindowSkin.h"
#include "app/dialogs/SoundFileChooser.h"
#include "app/dialogs/SoundPlayer.h"
#include "config/Log.h"
#include "config/Startup.h"
#include "config/TextCatalogue.h"
#include "config/TextEncoding.h"
#include "platform/FileLookup.h"
#include "storage/Profile.h"
#include "storage/WideField.h"
#include "widgets/AccessibleRole.h"
#include "widgets/ComboBtn.h"
#include "widgets/DialogRegistry.h"
#include "widgets/FocusOrder.h"
#include "widgets/MsgDlg.h"
#include "widgets/PngBtn.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/SwallowedKeys.h"
#include "widgets/UiFont.h"
#include "widgets/WndMessage.h"

namespace {
constexpr size_t kMaxListEntries = 10;
constexpr size_t kMaxItemText = 39;
constexpr size_t kMaxPath = 259;

// Windows rectangles (right and bottom exclusive) as Qt rectangles.
QRect WinRect(int l, int t, int r, int b) {
    // QRect(QPoint, QPoint) includes both corners, so the exclusive right and bottom lose one:
    // WinRect(40, 140, 240, 159) gives x 40, width 200, height 19.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// A text id and the rectangle it is drawn in; ShownCaptions picks the ids and paintEvent matches
// them back to these constants.
struct Caption {
    const char* pszId;
    QRect rc;
};
const Caption kCapLang{"tc_msg27", WinRect(40, 140, 240, 159)};
const Caption kCapSkin{"tc_msg28", WinRect(40, 215, 240, 234)};
const Caption kCapSound{"tc_msg29", WinRect(40, 49, 240, 68)};
const Caption kCapTick{"tc_msg30", WinRect(59, 99, 259, 118)};

QFont FieldFont() {
    return ShellDlgFont(14, 400);
}

// Word-wrapped, cut with an ellipsis when taller than the rectangle, never clipped.
void DrawWrapped(QPainter& p, const QRect& rc, const QString& str) {
    const QFontMetrics fm = p.fontMetrics();
    QString strShown = str;
    // Each pass drops two characters and adds the ellipsis, so the text shrinks by one and a
    // previous ellipsis is replaced: "abcdef" becomes "abcd…", then "abc…". One extra line height
    // is allowed because TextDontClip lets the last line spill over.
    while (strShown.size() > 1 &&
           fm.boundingRect(rc, Qt::TextWordWrap, strShown).height() > rc.height() + fm.height())
        strShown = strShown.left(strShown.size() - 2) + QChar(0x2026);
    p.drawText(rc, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, strShown);
}

bool IsFile(const std::string& strPath) {
    // An empty path fails before the file system is queried.
    return !strPath.empty() && FileLookup::Exists(strPath) && !FileLookup::IsDirectory(strPath);
}
} // namespace

CDrvcfgDlg::CDrvcfgDlg(QWidget* pParent, DrvcfgContext ctx)
    : QDialog(pParent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(std::move(ctx)) {
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CDrvcfgDlg::~CDrvcfgDlg() {
    DialogRegistry::Unregister(this);
}

CComboBtn* CDrvcfgDlg::MakeList(int nId, const QPoint& pt, const std::vector<SkinEntry>& vEntries) {
    // Without entries there is no list, and ShownCaptions then leaves out its caption.
    if (vEntries.empty())
        return nullptr;
    CComboBtn* p =
        CreateComboBtn(this, nId, pt, "combo_nr.png", "combo_ov.png", "combo_nr.png", &m_imgBkg);
    if (!p)
        return nullptr;
    p->SetMenuWidth(kMenuWidth);
    // At most ten entries are added and the first empty name ends the list. Each entry's value is
    // its index, which SelectByValue later matches against gVar's index. Names are cut to 39
    // UTF-16 units.
    for (size_t i = 0; i < vEntries.size() && i < kMaxListEntries; ++i) {
        if (vEntries[i].szName.empty())
            break;
        p->AddItem(0, static_cast<uint32_t>(i),
                   TextEncoding::CutToUtf16Units(vEntries[i].szName, kMaxItemText));
    }
    p->show();
    return p;
}

bool CDrvcfgDlg::Build() {
    // A second call repeats the first outcome without loading anything again.
    if (m_bBuilt)
        return !m_bBroken;
    m_bBuilt = true;
    // The dialog's background belongs to the installation, whatever skin is chosen; its
    // controls come from the current skin.
    const std::string strDir = FileLookup::Resolve(gVar.szProgramDir, "skins") + "/";
    m_imgBkg = LoadSkinImage(strDir, "pickfundlg.png");
    // A width of 0 means the image could not be loaded; m_bBroken makes every later Build fail as
    // well.
    if (m_imgBkg.width() == 0) {
        LogPrint("CDrvcfgDlg: pickfundlg.png missing in %s, dialog closed", strDir.c_str());
        m_bBroken = true;
        return false;
    }
    const int W = m_imgBkg.width(), H = m_imgBkg.height();
    setFixedSize(W, H);
    QRect rcParent;
    if (QWidget* pParent = parentWidget())
        rcParent = QRect(pParent->mapToGlobal(QPoint(0, 0)), pParent->size());
    // Falls back to 1920×1080 when there is no primary screen. Without a parent the parent
    // rectangle stays empty.
    QSize szScreen(1920, 1080);
    if (QScreen* pScreen = QGuiApplication::primaryScreen())
        szScreen = pScreen->geometry().size();
    move(CMsgDlg::PlaceBox(QSize(W, H), rcParent, szScreen));

    m_pLang = MakeList(ID_LANG, QPoint(40, 161), gVar.Langs);
    m_pSkin = MakeList(ID_SKIN, QPoint(40, 236), gVar.Skins);

    m_pField = new QLineEdit(this);
    m_pField->setObjectName(QString::number(kSoundFieldId));
    m_pField->setGeometry(WinRect(40, 70, 390, 90));
    m_pField->setFont(FieldFont());
    m_pField->setFrame(true);
    // Matches the 259-unit cut in FieldPath.
    m_pField->setMaxLength(static_cast<int>(kMaxPath));
    m_pField->setStyleSheet(
        QStringLiteral("QLineEdit { color: rgb(200, 200, 200); background: black; }"));

    PngBtnOptions opt;
    opt.pBkg = &m_imgBkg;
    m_pBrowse = CreatePngBtn(this, ID_BROWSE, QPoint(400, 70), "dot_nr.png", "dot_ov.png",
                             "dot_nr.png", opt);
    PngBtnOptions optTick = opt;
    optTick.bCheckable = true;
    m_pTick = CreatePngBtn(this, ID_TICK, QPoint(40, 100), "check_nr.png", "check_ov.png",
                           "check_dn.png", optTick);
    // The close button sits 36 pixels in from the right edge. OK and Cancel share one position,
    // which is why Cancel is hidden right after it is made.
    m_pClose = CreatePngBtn(this, ID_CLOSE, QPoint(W - 36, 10), "exit_nr.png", "exit_ov.png",
                            "exit_ov.png", opt);
    PngBtnOptions optOk = opt;
    optOk.strCaption = Txt("tc_ok");
    m_pOk = CreatePngBtn(this, ID_OK, QPoint(W - 122, H - 42), "button3_nr.png", "button3_ov.png",
                         "button3_nr.png", optOk);
    PngBtnOptions optCancel = opt;
    optCancel.strCaption = Txt("tc_cancel");
    m_pCancel = CreatePngBtn(this, ID_CANCEL, QPoint(W - 122, H - 42), "button3_nr.png",
                             "button3_ov.png", "button3_nr.png", optCancel);
    if (m_pCancel)
        m_pCancel->hide();
    if (m_pBrowse)
        connect(m_pBrowse, &CPngBtn::clicked, this, [this] { OnBrowse(); });
    if (m_pTick)
        connect(m_pTick, &CPngBtn::clicked, this, [this] { OnTick(); });
    if (m_pClose)
        connect(m_pClose, &CPngBtn::clicked, this, [this] { OnClose(); });
    if (m_pOk)
        connect(m_pOk, &CPngBtn::clicked, this, [this] { OnOk(); });

    // Without a profile the field stays empty and the tick box is not set from gVar.
    if (m_ctx.pProfile) {
        m_pField->setText(
            QString::fromStdString(GetWideField(m_ctx.pProfile->szSound, PROFILE_SOUND_LEN)));
        if (m_pTick)
            m_pTick->SetTicked(gVar.nPlaySound != 0);
    }
    if (m_pLang)
        m_pLang->SelectByValue(static_cast<uint32_t>(gVar.nLangIndex));
    if (m_pSkin)
        m_pSkin->SelectByValue(static_cast<uint32_t>(gVar.nSkinsIndex));

    // Event filters are attached only to the children that exist now, so a control created after
    // this loop would not have its keys filtered.
    NameControls();
    SetReadingTabOrder(this);
    installEventFilter(this);
    for (QWidget* p : findChildren<QWidget*>())
        p->installEventFilter(this);
    // Unregistered again in done and in the destructor.
    DialogRegistry::Register(kWindowTitle, this);
    return true;
}

void CDrvcfgDlg::NameControls() {
    // The captions the dialog draws above or beside its controls name them.
    auto text = [](const char* pszId, const char* pszOwnId) {
        const std::string& str = Txt(pszId);
        return str.empty() ? Txt(pszOwnId) : str;
    };
    setAccessibleName(QString::fromStdString(text("tc_ms16", "tc_lx_settings")));
    SetAccessible(m_pLang, QAccessible::ComboBox, Txt("tc_msg27"));
    SetAccessible(m_pSkin, QAccessible::ComboBox, Txt("tc_msg28"));
    if (m_pField)
        m_pField->setAccessibleName(QString::fromStdString(text("tc_msg29", "tc_lx_sound_file")));
    SetAccessible(m_pBrowse, QAccessible::Button, Txt("tc_lx_browse"));
    SetAccessible(m_pTick, QAccessible::CheckBox, text("tc_msg30", "tc_lx_sound_on"));
    SetAccessible(m_pClose, QAccessible::Button, Txt("tc_lx_close"));
    SetAccessible(m_pOk, QAccessible::Button, std::string());
    SetAccessible(m_pCancel, QAccessible::Button, std::string());
}

int CDrvcfgDlg::Run() {
    if (!Build())
        return QDialog::Rejected;
    return exec();
}

void CDrvcfgDlg::showEvent(QShowEvent* pEvent) {
    // Covers a dialog shown without Run. The rejection is queued so that done runs after this show
    // event has finished.
    if (!Build())
        QMetaObject::invokeMethod(
            this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
    QDialog::showEvent(pEvent);
}

void CDrvcfgDlg::done(int r) {
    DialogRegistry::Unregister(this);
    QDialog::done(r);
}

std::vector<std::string> CDrvcfgDlg::ShownCaptions() const {
    std::vector<std::string> v;
    // A list's caption is drawn only while the list exists and is visible; the sound and tick
    // captions are always drawn.
    if (m_pLang && !m_pLang->isHidden())
        v.push_back(kCapLang.pszId);
    if (m_pSkin && !m_pSkin->isHidden())
        v.push_back(kCapSkin.pszId);
    v.push_back(kCapSound.pszId);
    v.push_back(kCapTick.pszId);
    return v;
}

void CDrvcfgDlg::paintEvent(QPaintEvent*) {
    // Background and captions into one off-screen picture, copied at once.
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        if (!m_imgBkg.isNull())
            p.drawImage(rect(), m_imgBkg);
        p.setFont(FieldFont());
        p.setPen(ColorFromRef(gVar.Txt_clr));
        // The outer loop keeps the order of ShownCaptions; the inner one finds the rectangle for
        // each id.
        for (const std::string& strId : ShownCaptions()) {
            for (const Caption* pCap : {&kCapLang, &kCapSkin, &kCapSound, &kCapTick})
                if (strId == pCap->pszId)
                    DrawWrapped(p, pCap->rc, QString::fromStdString(Txt(pCap->pszId)));
        }
    }
    QPainter p(this);
    p.drawImage(0, 0, img);
}

bool CDrvcfgDlg::event(QEvent* pEvent) {
    const QEvent::Type t = pEvent->type();
    if (t == QEvent::WhatsThis || t == QEvent::EnterWhatsThisMode)
        return true; // the help request is swallowed
    if (t == CWndMessageEvent::EventType()) {
        auto* pMsg = static_cast<CWndMessageEvent*>(pEvent);
        // The lists report a choice as a command message; the buttons use their signal.
        if (pMsg->m_nMsg == WM_COMMAND_MSG) {
            if (pMsg->m_wParam == ID_LANG)
                OnLangChosen();
            else if (pMsg->m_wParam == ID_SKIN)
                OnSkinChosen();
        }
        // Every window-message event is consumed, including those that are not commands.
        return true;
    }
    return QDialog::event(pEvent);
}

bool CDrvcfgDlg::IsSwallowedKey(QObject* pWatched, int nKey) const {
    // A path typed into the sound field may hold blanks.
    if (nKey == Qt::Key_Space)
        return pWatched != m_pField;
    return ::IsSwallowedKey(nKey);
}

bool CDrvcfgDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const QEvent::Type t = pEvent->type();
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) &&
        IsSwallowedKey(pWatched, static_cast<QKeyEvent*>(pEvent)->key()))
        return true;
    return QDialog::eventFilter(pWatched, pEvent);
}

void CDrvcfgDlg::keyPressEvent(QKeyEvent* pEvent) {
    // Only the buttons end the dialog: QDialog would end it on Escape and Enter.
    pEvent->accept();
}

void CDrvcfgDlg::mousePressEvent(QMouseEvent* pEvent) {
    // Only the left button starts a drag; moves and releases are always forwarded.
    if (pEvent->button() == Qt::LeftButton)
        m_move.Press(this, pEvent);
}

void CDrvcfgDlg::mouseMoveEvent(QMouseEvent* pEvent) {
    m_move.Move(this, pEvent);
}

void CDrvcfgDlg::mouseReleaseEvent(QMouseEvent*) {
    m_move.Release();
}

void CDrvcfgDlg::OnLangChosen() {
    // A negative position means nothing is selected, so gVar is left alone.
    if (!m_pLang || m_pLang->SelectedPos() < 0)
        return;
    gVar.nLangIndex = static_cast<int>(m_pLang->SelectedValue());
    const std::string strPath = TextCataloguePath(gVar);
    // If the catalogue cannot be read, this is only logged. The captions, accessible names,
    // painted texts and main window are refreshed from g_Text in any case.
    if (!g_Text.Load(strPath))
        LogPrint("CDrvcfgDlg: text catalogue %s not read", strPath.c_str());
    if (m_pOk)
        m_pOk->SetCaption(Txt("tc_ok"));
    if (m_pCancel)
        m_pCancel->SetCaption(Txt("tc_cancel"));
    NameControls();
    update();
    if (m_ctx.pMain)
        m_ctx.pMain->RetextAll();
}

void CDrvcfgDlg::OnSkinChosen() {
    if (!m_pSkin || m_pSkin->SelectedPos() < 0)
        return;
    gVar.nSkinsIndex = static_cast<int>(m_pSkin->SelectedValue());
    if (m_ctx.pMain)
        m_ctx.pMain->ReloadSkin();
}

void CDrvcfgDlg::OnBrowse() {
    CQtSoundFileChooser qtChooser;
    // Without a chooser in the context, a local Qt-based chooser is used for this one call.
    ISoundFileChooser* pChooser = m_ctx.pChooser ? m_ctx.pChooser : &qtChooser;
    std::optional<std::string> strFile = pChooser->Choose(this);
    // A cancelled or empty choice leaves the field and the tick box as they were. A chosen file
    // also ticks the box.
    if (!strFile || strFile->empty() || !m_pField)
        return;
    m_pField->setText(QString::fromStdString(*strFile));
    if (m_pTick)
        m_pTick->SetTicked(true);
}

std::string CDrvcfgDlg::FieldPath() const {
    if (!m_pField)
        return std::string();
    // The text is cut to 259 UTF-16 units, the same limit as the field's maximum length.
    return TextEncoding::CutToUtf16Units(m_pField->text().toStdString(), kMaxPath);
}

void CDrvcfgDlg::OnTick() {
    // Without a player, ticking only changes the box.
    if (!m_pTick || !m_ctx.pSound)
        return;
    if (m_pTick->IsTicked()) {
        const std::string strPath = FieldPath();
        // Plays only when the path names an existing file that is not a directory; otherwise the
        // box stays ticked and nothing plays.
        if (IsFile(strPath))
            m_ctx.pSound->PlayLooping(strPath);
    } else {
        m_ctx.pSound->Stop();
    }
}

void CDrvcfgDlg::WriteLangIni(const char* pszKey, int nValue) {
    // The value goes into the OPT section of lang.ini in the user data folder; a failed write is
    // only logged.
    const std::string strPath = gVar.szUserDataDir + "lang.ini";
    if (!WriteIniValue(strPath, "OPT", pszKey, std::to_string(nValue)))
        LogPrint("CDrvcfgDlg: %s not written to %s", pszKey, strPath.c_str());
}

void CDrvcfgDlg::OnOk() {
    // Without a profile nothing is stored, but the dialog is still accepted. Language and skin
    // choices then stay in gVar without reaching lang.ini.
    if (Profile* pPro = m_ctx.pProfile) {
        const std::string strPath = FieldPath();
        // An empty field leaves the profile's sound unchanged but does not stop the rest.
        if (!strPath.empty()) {
            if (!IsFile(strPath)) {
                if (m_ctx.fnInfo)
                    m_ctx.fnInfo(this, kInvalidPathText);
                else
                    MsgInfo(this, kInvalidPathText);
                return; // the dialog stays open so the path can be corrected
            }
            // A default unique_lock owns no mutex, so the field is written without a lock when the
            // context gives none.
            std::unique_lock<std::mutex> lock;
            if (m_ctx.pProfileLock)
                lock = std::unique_lock<std::mutex>(*m_ctx.pProfileLock);
            SetWideField(pPro->szSound, PROFILE_SOUND_LEN, strPath);
        }
        // Both indices are written on every OK, while PlaySound is written only when it changed.
        WriteLangIni("LangIndex", gVar.nLangIndex);
        WriteLangIni("SkinsIndex", gVar.nSkinsIndex);
        const int nTicked = m_pTick && m_pTick->IsTicked() ? 1 : 0;
        if (nTicked != gVar.nPlaySound) {
            gVar.nPlaySound = nTicked;
            WriteLangIni("PlaySound", nTicked);
        }
    }
    done(QDialog::Accepted);
}

// Language and skin already applied stay in gVar and the main window; nothing reaches lang.ini or
// the profile.
void CDrvcfgDlg::OnClose() {
    done(QDialog::Rejected);
}
