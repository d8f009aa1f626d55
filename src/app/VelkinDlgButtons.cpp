// The main window's buttons: creation with their visibility rules, placement per family and
// the command dispatch.
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

#include "app/VelkinDlg.h"
#include "app/dialogs/BulletDlg.h"
#include "app/dialogs/DrvcfgDlg.h"
#include "app/dialogs/MacroDlg.h"
#include "app/profiles/FileChooser.h"
#include "app/profiles/ProfileOps.h"
#include "config/Log.h"
#include "config/TextCatalogue.h"
#include "panels/MousePanels.h"
#include "platform/MessageBox.h"
#include "widgets/AccessibleRole.h"
#include "widgets/PngBtn.h"
#include "widgets/SkinImage.h"
#include "widgets/SkinWidgetFactory.h"
#include "widgets/TreeCtrlEx.h"

namespace {
// True when the low byte of gVar.MsFw is 16 or more; CreateButtons makes the bullet button only
// for a mouse whose value passes this test.
bool GunFw() {
    return (gVar.MsFw & 0xFF) >= 16;
}
} // namespace

// The slot index is the id minus ID_MIN. Ids outside [ID_MIN, ID_LAST) and ids whose button was
// never made, or was cleared by ReloadSkin, give nullptr, so every caller must check the result.
CPngBtn* CVelkinDlg::Button(int nId) const {
    if (nId < ID_MIN || nId >= ID_LAST)
        return nullptr;
    return m_aButtons[static_cast<size_t>(nId - ID_MIN)].data();
}

void CVelkinDlg::CreateButtons() {
    // Stores only a pointer that is not null, so a button whose creation failed leaves its slot
    // empty and Button() reports it as absent.
    auto keep = [this](int nId, CPngBtn* p) {
        if (p) {
            m_aButtons[static_cast<size_t>(nId - ID_MIN)] = p;
        }
        return p;
    };
    // A skinned button from name_nr.png and name_ov.png (the hover image also shows pressed).
    auto skinned = [this, &keep](int nId, const QRect& rc, const std::string& strImg,
                                 const std::string& strCaption) {
        // The caption is drawn over the window background, so the button gets m_imgBkg for the
        // areas its images leave clear.
        PngBtnOptions opt;
        opt.strCaption = strCaption;
        opt.pBkg = &m_imgBkg;
        CPngBtn* p = CreatePngBtn(this, nId, rc.topLeft(), strImg + "_nr.png", strImg + "_ov.png",
                                  strImg + "_ov.png", opt);
        return keep(nId, p);
    };
    // A button without images: its caption on the piece of background under it.
    auto plain = [this, &keep](int nId, const QRect& rc, const std::string& strCaption) {
        auto* p = new CPngBtn(this, nId);
        p->setGeometry(rc);
        // Without images the button would have nothing behind its text, so it gets the piece of
        // the window background that lies under its rectangle.
        p->SetBackground(CutImagePiece(m_imgBkg, rc));
        p->SetCaption(strCaption, 1);
        p->SetColors(ColorFromRef(gVar.Btn_txt_clr_nr), ColorFromRef(gVar.Btn_txt_clr_ov),
                     ColorFromRef(gVar.Btn_txt_clr_dn));
        return keep(nId, p);
    };

    skinned(ID_MIN, m_geo.rcMin, "min", "");
    skinned(ID_CLOSE, m_geo.rcClose, "exit", "");
    skinned(ID_RESET, m_geo.rcReset, "button3", Txt("tc_restore"));
    skinned(ID_APPLY, m_geo.rcApply, "button3", Txt("tc_apply"));
    // The macro button is left out only when the device set is a pad alone. For example, pad plus
    // keyboard still gets it, and so does a mouse alone.
    if (!(m_state.pPad && !m_state.pMs && !m_state.pKb))
        skinned(ID_MACRO, m_geo.rcMacro, "btn", Txt("tc_macro"));
    if (m_state.pMs && GunFw())
        skinned(ID_BULLET, m_geo.rcBullet, "btn", Txt("tc_bullet4"));
    // Bit 2 of HideDrvOpt hides all four profile controls together. With them gone, MenuAnchor
    // falls back to the selector's rectangle and paintEvent skips the title.
    if ((gVar.HideDrvOpt & 2) == 0) {
        m_pSelector = skinned(ID_PROFILE_SEL, m_geo.rcProfileSel, "combo", "");
        skinned(ID_NEW_PRO, m_geo.rcNewPro, "add", "");
        skinned(ID_DEL_PRO, m_geo.rcDelPro, "del", "");
        skinned(ID_PRO_MENU, m_geo.rcProMenu, "dot", "");
    }
    if ((gVar.HideDrvOpt & 1) == 0)
        plain(ID_OPTIONS, m_geo.rcOptions, Txt("tc_ms16"));
    // A home-page picture rectangle takes precedence over the text row. The text row is made only
    // when the catalogue has a non-empty tc_web.
    if (!IsEmptyRect(gVar.rcHomePageBtn))
        plain(ID_HOME, EdgeRect(gVar.rcHomePageBtn), "");
    else if (!Txt("tc_web").empty())
        plain(ID_HOME, m_geo.rcHomeRow, Txt("tc_web"));
    if (!IsEmptyRect(gVar.rcWebFacebook))
        plain(ID_WEB1, EdgeRect(gVar.rcWebFacebook), "");
    if (!IsEmptyRect(gVar.rcWebTwitter))
        plain(ID_WEB2, EdgeRect(gVar.rcWebTwitter), "");
    for (int nId : {ID_HOME, ID_WEB1, ID_WEB2})
        if (CPngBtn* p = Button(nId))
            p->setCursor(Qt::PointingHandCursor);
    if (!IsEmptyRect(gVar.rcDevStatusBtn))
        if (CPngBtn* p = plain(ID_DEV_STATUS, EdgeRect(gVar.rcDevStatusBtn), Txt("tc_msg13")))
            p->SetCheckable(true, false);
    if (m_state.pMs) {
        // With no sensor configuration the mouse counts as having one mode. All three mode buttons
        // are still made here, and UpdateModeButtons decides which of them show.
        const int nModes = gVar.Dev.Ms.pSensorCfg() ? gVar.Dev.Ms.pSensorCfg()->MDNUM : 1;
        const std::vector<QRect> vModes = ModeButtonRects(m_geo, nModes);
        for (int i = 0; i < 3; ++i)
            if (CPngBtn* p = plain(ID_MODE0 + i, vModes[static_cast<size_t>(i)], ""))
                p->SetCheckable(true, false);
        // The view pair exists only when ptViewBtn is not the origin. ID_VIEW0 and ID_VIEW0+1
        // therefore stay empty otherwise, and NameControls skips them.
        if (gVar.ptViewBtn.x != 0 || gVar.ptViewBtn.y != 0) {
            const std::vector<QRect> vViews =
                ViewButtonRects(QPoint(gVar.ptViewBtn.x, gVar.ptViewBtn.y));
            for (int i = 0; i < 2; ++i)
                plain(ID_VIEW0 + i, vViews[static_cast<size_t>(i)],
                      Txt("tc_adv_str2") + (i == 0 ? " 1" : " 2"));
        }
        const char* aTabs[kTabCount] = {"tc_ms2", "tc_ms3", "tc_ms4", "tc_ms5", "tc_adv_str9"};
        for (int i = 0; i < kTabCount; ++i) {
            // The fifth tab header is never created unless ShowLOD is set. TabVisible then reports
            // that tab hidden, because its button is missing.
            if (i == 4 && !gVar.Dev.Ms.ShowLOD)
                continue;
            // Every header starts at ptTab; LayoutTabs later gives each its own geometry.
            // CreatePngBtn receives only the corner, so the header is resized to the common
            // kTabHeaderSize afterwards.
            if (CPngBtn* p = skinned(ID_TAB0 + i, QRect(m_geo.ptTab, kTabHeaderSize), "header",
                                     Txt(aTabs[i]))) {
                p->resize(kTabHeaderSize);
                p->SetCheckable(true, false);
            }
        }
    }
    // A click reaches the window once, through the button's signal.
    for (int nId = ID_MIN; nId < ID_LAST; ++nId)
        if (CPngBtn* p = Button(nId))
            connect(p, &CPngBtn::clicked, this, [this](int n) { OnCommand(n); });
    // The mode captions, visibility and ticks are set only here and in later updates, not at
    // creation.
    UpdateModeButtons();
    // During BuildLayout the device list does not exist yet, so its name is set when CreateDevList
    // calls NameControls again.
    NameControls();
}

void CVelkinDlg::NameControls() {
    // A text of the catalogue, or the program's own when the product line left it empty.
    auto text = [](const char* pszId, const char* pszOwnId) {
        const std::string& str = Txt(pszId);
        // Falls back to the program's own text id when the catalogue leaves the first one empty.
        return str.empty() ? Txt(pszOwnId) : str;
    };
    struct Named {
        int nId;
        QAccessible::Role eRole;
        std::string strName; // empty: the caption
    };
    const Named aNamed[] = {
        {ID_MIN, QAccessible::Button, Txt("tc_lx_minimise")},
        {ID_CLOSE, QAccessible::Button, Txt("tc_lx_close")},
        {ID_RESET, QAccessible::Button, ""},
        {ID_APPLY, QAccessible::Button, ""},
        {ID_MACRO, QAccessible::Button, ""},
        {ID_BULLET, QAccessible::Button, ""},
        {ID_PROFILE_SEL, QAccessible::ComboBox, text("tc_protitle", "tc_lx_profiles")},
        {ID_NEW_PRO, QAccessible::Button, Txt("tc_lx_pro_new")},
        {ID_DEL_PRO, QAccessible::Button, Txt("tc_lx_pro_del")},
        {ID_PRO_MENU, QAccessible::Button, Txt("tc_lx_pro_menu")},
        {ID_OPTIONS, QAccessible::Button, ""},
        {ID_HOME, QAccessible::Link, text("tc_web", "tc_lx_home")},
        {ID_WEB1, QAccessible::Link, Txt("tc_lx_web1")},
        {ID_WEB2, QAccessible::Link, Txt("tc_lx_web2")},
        // Shows whether the mouse is there; nothing to press.
        {ID_DEV_STATUS, QAccessible::StaticText, ""},
        {ID_VIEW0, QAccessible::Button, ""},
        {ID_VIEW0 + 1, QAccessible::Button, ""},
    };
    // Entries whose button was not made are skipped, so the table may list every id whatever the
    // device set.
    for (const Named& n : aNamed)
        if (CPngBtn* p = Button(n.nId)) {
            SetAccessible(p, n.eRole, n.strName);
            // A status display takes no keyboard focus, so Tab passes over it.
            if (n.eRole == QAccessible::StaticText)
                p->setFocusPolicy(Qt::NoFocus);
        }
    // The modes are one choice of three; the tab headers one page of several.
    for (int i = 0; i < 3; ++i)
        if (CPngBtn* p = Button(ID_MODE0 + i))
            SetAccessible(p, QAccessible::RadioButton, std::string());
    for (int i = 0; i < kTabCount; ++i)
        if (CPngBtn* p = Button(ID_TAB0 + i))
            SetAccessible(p, QAccessible::PageTab, std::string());
    if (m_pDevList)
        SetAccessible(m_pDevList, QAccessible::List, text("tc_msg22", "tc_lx_devices"));
}

void CVelkinDlg::UpdateModeButtons() {
    // Uses the same one-mode default as CreateButtons.
    const int nModes = gVar.Dev.Ms.pSensorCfg() ? gVar.Dev.Ms.pSensorCfg()->MDNUM : 1;
    const Profile* pPro = m_state.Current();
    for (int i = 0; i < 3; ++i) {
        CPngBtn* p = Button(ID_MODE0 + i);
        if (!p)
            continue;
        p->SetCaption(Txt("tc_ms7") + " " + std::to_string(i + 1), 1);
        // Mode buttons show only for the mouse family with two or more modes. For example, two
        // modes show buttons 1 and 2 and hide 3; a single mode hides all three.
        p->setVisible(m_nFamily == FAMILY_MOUSE && nModes >= 2 && i < nModes);
        // The profile's mode is counted from 0, so nMode 1 ticks the second button.
        p->SetTicked(pPro && pPro->Ms.nMode == i);
    }
}

void CVelkinDlg::PlaceMacroButtons(int nFamily) {
    CPngBtn* pMacro = Button(ID_MACRO);
    CPngBtn* pBullet = Button(ID_BULLET);
    if (pMacro) {
        pMacro->setVisible(nFamily == FAMILY_MOUSE || nFamily == FAMILY_KEYBOARD);
        // The macro position depends on the family: MacroRectFor gets 70 for the keyboard and 80
        // otherwise. Only the corner of that rectangle is used.
        pMacro->move(MacroRectFor(m_geo, nFamily == FAMILY_KEYBOARD ? 70 : 80).topLeft());
    }
    if (pBullet) {
        pBullet->setVisible(nFamily == FAMILY_MOUSE);
        pBullet->move(m_geo.rcBullet.topLeft());
    }
}

void CVelkinDlg::SetDevStatus(const std::string& strCaption, bool bChecked) {
    if (CPngBtn* p = Button(ID_DEV_STATUS)) {
        p->SetCaption(strCaption, 1);
        p->SetTicked(bChecked);
    }
}

void CVelkinDlg::SetSelector(const std::string& strName, uint32_t dwId) {
    // The id is kept even when the selector button is absent.
    m_dwSelectorId = dwId;
    if (m_pSelector)
        m_pSelector->SetCaption(strName);
}

void CVelkinDlg::SetModeButtons(int nMode) {
    for (int i = 0; i < 3; ++i)
        if (CPngBtn* p = Button(ID_MODE0 + i))
            p->SetTicked(i == nMode);
}

QRect CVelkinDlg::MenuAnchor(int nKind) const {
    // The list menu drops from the selector and any other kind from the dots button. When that
    // button is missing, the selector's layout rectangle is mapped to screen coordinates instead.
    CPngBtn* p = Button(nKind == PROFILE_MENU_LIST ? ID_PROFILE_SEL : ID_PRO_MENU);
    if (!p)
        return QRect(mapToGlobal(m_geo.rcProfileSel.topLeft()), m_geo.rcProfileSel.size());
    return QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
}

void CVelkinDlg::OnCommand(int nId) {
    // The id ranges are tested before the switch, so tab, mode and view ids never reach its
    // default case.
    if (nId >= ID_TAB0 && nId < ID_TAB0 + kTabCount) {
        OpenTab(nId - ID_TAB0);
        return;
    }
    if (nId >= ID_MODE0 && nId < ID_MODE0 + 3) {
        // The profile operations count the buttons from 1.
        if (!gVar.Dev.Ms.ShowOnlyModeString && m_pProfiles)
            m_pProfiles->OnModeButton(nId - ID_MODE0 + 1);
        UpdateModeButtons();
        return;
    }
    if (nId >= ID_VIEW0 && nId < ID_VIEW0 + 2) {
        OnView(nId - ID_VIEW0);
        return;
    }
    switch (nId) {
    case CMD_CONFIG:
        OnConfig();
        break;
    case CMD_EXIT:
        OnExit();
        break;
    case ID_MIN:
        m_bMinimiseAsked = true;
        showMinimized();
        break;
    case ID_CLOSE:
        OnCloseButton();
        break;
    case ID_APPLY:
        if (m_pProfiles)
            m_pProfiles->Apply();
        break;
    case ID_RESET:
        if (m_pProfiles)
            m_pProfiles->Reset();
        break;
    case ID_PROFILE_SEL:
        if (m_pProfiles)
            m_pProfiles->OnSelectorButton();
        break;
    case ID_PRO_MENU:
        if (m_pProfiles)
            m_pProfiles->OnMenuButton();
        break;
    case ID_NEW_PRO:
        if (m_pProfiles)
            m_pProfiles->OnNewProfile();
        break;
    case ID_DEL_PRO:
        if (m_pProfiles)
            m_pProfiles->OnDeleteProfile();
        break;
    case ID_OPTIONS:
        OnOptions();
        break;
    case ID_HOME:
        OpenUrlText("tc_web");
        break;
    case ID_WEB1:
        OpenUrlText("tc_facebook");
        break;
    case ID_WEB2:
        OpenUrlText("tc_twitter");
        break;
    case ID_MACRO:
        OnMacroEditor();
        break;
    case ID_BULLET:
        OnBulletEditor();
        break;
    // Ids with no action, such as the device status, are ignored.
    default:
        break;
    }
}

void CVelkinDlg::OnMacroEditor() {
    // The local chooser is used only when no m_pMacroChooser is set. It lives on the stack until
    // Run returns, so the dialog never outlives it.
    CQtFileChooser platformChooser(this);
    CMacroDlg dlg(this, m_state, m_pMacroChooser ? *m_pMacroChooser : platformChooser);
    dlg.Run();
}

void CVelkinDlg::OnBulletEditor() {
    CQtFileChooser platformChooser(this);
    CBulletDlg dlg(this, m_state, m_pMacroChooser ? *m_pMacroChooser : platformChooser);
    dlg.Run();
}

void CVelkinDlg::OnCloseButton() {
    // The profile operations hear about the close before the window hides or the program exits.
    if (m_pProfiles)
        m_pProfiles->OnCloseButton();
    // Hiding needs a tray icon to come back from; without one the button ends the program.
    const bool bTrayConfigured = gVar.TrayIcon == 1 || gVar.TrayIcon == 3;
    if (bTrayConfigured && m_pTray) {
        HideWindow();
        return;
    }
    if (bTrayConfigured)
        LogPrint("Close: no tray icon to show the window again, exiting");
    OnExit();
}

void CVelkinDlg::OnOptions() {
    DrvcfgContext ctx;
    ctx.pProfile = m_state.Current();
    ctx.pProfileLock = &m_state.mtxProfile;
    ctx.pMain = this;
    ctx.pSound = &Sound();
    CDrvcfgDlg dlg(this, ctx);
    // Only an accepted dialog counts as OK, but the profile operations are told in both cases.
    const bool bOk = dlg.Run() == QDialog::Accepted;
    if (m_pProfiles)
        m_pProfiles->OnOptionsClosed(bOk);
}

void CVelkinDlg::OnView(int nView) {
    // With no view keys, view clicks do nothing.
    if (gVar.ViewKeyNum <= 0)
        return;
    // When ShowEffect is on, the warning is shown but the view still switches.
    if (gVar.Dev.Ms.ShowEffect)
        PlatformMessageBox("Warning", "Mul view not support effect");
    if (KeyPanel())
        KeyPanel()->SetView(nView);
    if (MousePicture())
        MousePicture()->SetView(nView);
}

void CVelkinDlg::OpenUrlText(const char* pszTextId) {
    const std::string& str = Txt(pszTextId);
    // An empty catalogue text opens nothing. Otherwise fromUserInput also accepts a text that has
    // no scheme.
    if (str.empty())
        return;
    LogPrint("Open %s", str.c_str());
    QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(str)));
}

QRect CVelkinDlg::HomeRect() const {
    CPngBtn* p = Button(ID_HOME);
    // Returns an empty rectangle when there is no home button.
    return p ? p->geometry() : QRect();
}

void CVelkinDlg::UpdateCursor(const QPoint& pt) {
    bool bLink = false;
    for (int nId : {ID_HOME, ID_WEB1, ID_WEB2})
        if (CPngBtn* p = Button(nId); p && p->isVisible() && p->geometry().contains(pt))
            bLink = true;
    setCursor(bLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CVelkinDlg::mousePressEvent(QMouseEvent* pEvent) {
    // Other buttons never start a drag.
    if (pEvent->button() != Qt::LeftButton)
        return;
    // Dragging the background moves the window, as the caption would.
    m_move.Press(this, pEvent);
}

void CVelkinDlg::mouseMoveEvent(QMouseEvent* pEvent) {
    m_move.Move(this, pEvent);
    // The event position is relative to this window, which is the coordinate system the link test
    // in UpdateCursor expects.
    UpdateCursor(pEvent->position().toPoint());
}

void CVelkinDlg::mouseReleaseEvent(QMouseEvent*) {
    m_move.Release();
}
