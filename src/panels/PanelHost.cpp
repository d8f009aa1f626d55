/*
 * Builds and drives the main window's panels from one table of rows. Each row gives the family,
 * the slot, the mouse tab and the picture, reload and store flags, plus a factory. Create walks
 * the table and keeps each panel it makes in a QPointer array indexed by slot, so a panel deleted
 * elsewhere reads as null. The query and broadcast methods scan that table or array. The host
 * registers as a session listener for its whole lifetime and forwards each change to the live
 * panels.
 */
#include "panels/PanelHost.h"

#include "panels/KeyboardPanels.h"
#include "panels/MousePanels.h"
#include "panels/PadPanels.h"

namespace {
// Every panel reads the installation's description.
template <typename T> CPanelBase* MakeWith(QWidget* pParent, const CGlobalVar& var) {
    return new T(pParent, var);
}

// Row order is the order of reload and store. MsLod's factory returns null when ShowLOD is off, so
// that slot stays empty and TabPanel(4) gives null.
const std::vector<CPanelSlotInfo> kTable = {
    {FAMILY_MOUSE, EPanelSlot::MsPicture, -1, true, false, false, &MakeWith<CKeyMarkDlg>},
    {FAMILY_MOUSE, EPanelSlot::MsDpi, 0, false, true, true, &MakeWith<CDpiDlg>},
    {FAMILY_MOUSE, EPanelSlot::MsSys, 2, false, true, true, &MakeWith<CSysDlg>},
    {FAMILY_MOUSE, EPanelSlot::MsLight, 1, false, true, true,
     [](QWidget* pParent, const CGlobalVar& var) { return CreateMouseLightPanel(pParent, var); }},
    {FAMILY_MOUSE, EPanelSlot::MsRate, 3, false, true, true, &MakeWith<CRateDlg>},
    {FAMILY_MOUSE, EPanelSlot::MsKeys, -1, false, true, false, &MakeWith<CKeyMsDlg>},
    {FAMILY_MOUSE, EPanelSlot::MsLod, 4, false, true, true,
     [](QWidget* pParent, const CGlobalVar& var) -> CPanelBase* {
         return var.Dev.Ms.ShowLOD ? new CLODDlg(pParent, var) : nullptr;
     }},
    {FAMILY_KEYBOARD, EPanelSlot::KbPicture, -1, true, false, false, &MakeWith<CKBColorDlg>},
    {FAMILY_KEYBOARD, EPanelSlot::KbLight, -1, false, true, true, &MakeWith<CLedKbDlg_816Std>},
    {FAMILY_PAD, EPanelSlot::PadPicture, -1, true, false, false, &MakeWith<CPadMarkDlg>},
    {FAMILY_PAD, EPanelSlot::PadLight, -1, false, true, true, &MakeWith<CLedPadDlg_Std>},
};
} // namespace

const std::vector<CPanelSlotInfo>& PanelTable() {
    return kTable;
}

CPanelHost::CPanelHost(CSession& session, QWidget* pParent)
    : m_session(session), m_pParent(pParent) {
    m_session.AddListener(this);
}

CPanelHost::~CPanelHost() {
    m_session.RemoveListener(this);
}

void CPanelHost::Create(const CPanelPlaces& places) {
    for (const CPanelSlotInfo& row : kTable) {
        // Families for which m_session.Dev tests false get no panels at all.
        if (!m_session.Dev(row.nFamily))
            continue;
        CPanelBase* p = row.pfnCreate(m_pParent, m_session.var);
        if (!p)
            continue;
        p->SetSession(&m_session);
        m_aPanels[size_t(row.eSlot)] = p;
        // The key panel takes the whole rcKeys rectangle, and the pad picture sits at its
        // described point rather than ptPicture. Mouse tab panels (nTab >= 0) are not moved here.
        if (row.eSlot == EPanelSlot::MsKeys)
            p->setGeometry(places.rcKeys);
        else if (row.eSlot == EPanelSlot::PadPicture)
            p->move(m_session.var.Dev.Pad.ptPadDlg.x, m_session.var.Dev.Pad.ptPadDlg.y);
        else if (row.bPicture)
            p->move(places.ptPicture);
        else if (row.nTab < 0)
            p->move(places.ptTab); // the tab bar lays the mouse's tab panels out itself
        // Only the pictures start shown (and only the first family's, by the family switch).
        p->setVisible(row.bPicture);
    }
}

void CPanelHost::Destroy() {
    // A panel the window already deleted reads as null through QPointer, and deleting null does
    // nothing, so each slot is freed at most once.
    for (QPointer<CPanelBase>& p : m_aPanels) {
        delete p.data();
        p = nullptr;
    }
}

CPanelBase* CPanelHost::Panel(EPanelSlot eSlot) const {
    const size_t n = size_t(eSlot);
    // Count or any out-of-range slot gives null instead of indexing past the array.
    return n < m_aPanels.size() ? m_aPanels[n].data() : nullptr;
}

// Only mouse rows carry tabs, and a negative nTab always yields null.
CPanelBase* CPanelHost::TabPanel(int nTab) const {
    for (const CPanelSlotInfo& row : kTable)
        if (row.nFamily == FAMILY_MOUSE && row.nTab == nTab && nTab >= 0)
            return Panel(row.eSlot);
    return nullptr;
}

CPanelBase* CPanelHost::Picture(int nFamily) const {
    for (const CPanelSlotInfo& row : kTable)
        if (row.nFamily == nFamily && row.bPicture)
            return Panel(row.eSlot);
    return nullptr;
}

std::vector<CPanelBase*> CPanelHost::PanelsOf(int nFamily) const {
    std::vector<CPanelBase*> v;
    for (const CPanelSlotInfo& row : kTable)
        if (row.nFamily == nFamily)
            if (CPanelBase* p = Panel(row.eSlot))
                v.push_back(p);
    return v;
}

// Nothing is reloaded without a current profile. RELOAD_ALL reaches every non-picture row,
// RELOAD_KEYBOARD only KbLight, RELOAD_PAD only PadLight, and any other value none.
void CPanelHost::Reload(int nWhich) {
    const Profile* pPro = m_session.Current();
    if (!pPro)
        return;
    for (const CPanelSlotInfo& row : kTable) {
        const bool bWanted = nWhich == RELOAD_ALL        ? row.bReloadAll
                             : nWhich == RELOAD_KEYBOARD ? row.eSlot == EPanelSlot::KbLight
                             : nWhich == RELOAD_PAD      ? row.eSlot == EPanelSlot::PadLight
                                                         : false;
        if (CPanelBase* p = bWanted ? Panel(row.eSlot) : nullptr)
            p->Reload(*pPro);
    }
}

// Only rows with bStores write; the mouse key panel is excluded, so a mouse apply stores the DPI,
// system, light, rate and LOD panels that exist.
void CPanelHost::Store(int nFamily) {
    if (!m_session.Current())
        return;
    for (const CPanelSlotInfo& row : kTable)
        if (row.nFamily == nFamily && row.bStores)
            if (CPanelBase* p = Panel(row.eSlot))
                p->Store(m_session);
}

void CPanelHost::Retext() {
    for (QPointer<CPanelBase>& p : m_aPanels)
        if (p)
            p->Retext();
}

void CPanelHost::ReloadSkin() {
    for (QPointer<CPanelBase>& p : m_aPanels)
        if (p)
            p->ReloadSkin();
}

// Only the family's picture pauses; the other panels are left as they are.
void CPanelHost::SetBusy(int nFamily, bool bBusy) {
    if (CPanelBase* p = Picture(nFamily))
        p->SetBusy(bBusy);
}

bool CPanelHost::SkinRefused() const {
    for (const QPointer<CPanelBase>& p : m_aPanels)
        if (p && p->SkinRefused())
            return true;
    return false;
}

// Forwarded in slot order to each panel still alive, whether shown or hidden.
void CPanelHost::OnSessionChange(const CSessionChange& change) {
    for (QPointer<CPanelBase>& p : m_aPanels)
        if (p)
            p->OnSessionChange(change);
}
