/*
 * Exposes the keyboard picture to assistive technology: a factory installed once wraps each
 * CKBColorDlg in a pane whose children are per-key interfaces, created on demand by KeyInterface
 * and registered with QAccessible so each picture-and-key pair keeps one id. The key interface
 * reads its name, hover state and screen rectangle from the picture, and its press action queues
 * PressKey. The picture's destructor calls ForgetKbKeyAccessibles, which drops and deletes that
 * picture's entries.
 */
#include "panels/KBColorAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <map>
#include <mutex>

#include "config/TextCatalogue.h"
#include "panels/KBColorDlg.h"
#include "widgets/LeafAccessible.h"

namespace {

// One interface per key for as long as the picture lives: the desktop is handed the same id
// each time it asks, so a screen reader can follow a key.
std::map<std::pair<const CKBColorDlg*, int>, QAccessible::Id>& KeyIds() {
    // Function-local static built on first use; entries are removed only by ForgetKbKeyAccessibles
    // or overwritten by KeyInterface.
    static std::map<std::pair<const CKBColorDlg*, int>, QAccessible::Id> s_map;
    return s_map;
}

class CKbKeyAccessible : public CLeafAccessible {
public:
    CKbKeyAccessible(CKBColorDlg* pPicture, int nKey)
        : CLeafAccessible(pPicture), m_pPicture(pPicture), m_nKey(nKey) {}

    // The QPointer turns null once the picture is destroyed, and a key index past the picture's
    // current key count is invalid too; text, state, rect and doAction check this first.
    bool isValid() const override { return m_pPicture && m_nKey < m_pPicture->KeyCount(); }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return QString::fromStdString(m_pPicture->KeyName(m_nKey));
        return QString();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        st.invisible = !m_pPicture->isVisible();
        st.disabled = !m_pPicture->isEnabled();
        // The key is reported hot-tracked while the pointer hovers it.
        st.hotTracked = m_pPicture->HoveredKey() == m_nKey;
        return st;
    }
    QRect rect() const override {
        if (!isValid())
            return QRect();
        const QRect rc = m_pPicture->KeyRect(m_nKey);
        // KeyRect is in the picture's coordinates; only the top-left corner is mapped to the
        // screen and the size is kept.
        return QRect(m_pPicture->mapToGlobal(rc.topLeft()), rc.size());
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& strAction) override {
        if (strAction != pressAction() || !isValid() || !m_pPicture->isEnabled())
            return;
        // After the answer: the key's picker is a modal dialog, which would keep the screen
        // reader waiting for its answer until the dialog closed.
        QPointer<CKBColorDlg> p = m_pPicture;
        const int nKey = m_nKey;
        // With p as the context object the queued call is dropped if the picture goes first, and
        // the check inside covers the same case.
        QMetaObject::invokeMethod(
            p,
            [p, nKey] {
                if (p)
                    p->PressKey(nKey);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<CKBColorDlg> m_pPicture;
    int m_nKey;
};

QAccessibleInterface* KeyInterface(CKBColorDlg* pPicture, int nKey) {
    auto& map = KeyIds();
    const auto key = std::make_pair(static_cast<const CKBColorDlg*>(pPicture), nKey);
    const auto it = map.find(key);
    // A cached id whose interface no longer exists falls through and is replaced by a fresh
    // registration under the same key.
    if (it != map.end())
        if (QAccessibleInterface* p = QAccessible::accessibleInterface(it->second))
            return p;
    auto* pKey = new CKbKeyAccessible(pPicture, nKey);
    // Registration hands the interface to QAccessible, which owns it from then on;
    // deleteAccessibleInterface in ForgetKbKeyAccessibles frees it.
    map[key] = QAccessible::registerAccessibleInterface(pKey);
    return pKey;
}

class CKbPictureAccessible : public QAccessibleWidget {
public:
    explicit CKbPictureAccessible(CKBColorDlg* p) : QAccessibleWidget(p, QAccessible::Pane) {}

    CKBColorDlg* Picture() const { return static_cast<CKBColorDlg*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QString::fromStdString(Txt("tc_lx_kb_picture"));
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return Picture()->KeyCount(); }
    QAccessibleInterface* child(int nIndex) const override {
        if (nIndex < 0 || nIndex >= Picture()->KeyCount())
            return nullptr;
        return KeyInterface(Picture(), nIndex);
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override {
        // Non-key interfaces give -1; a key is found by comparing against each key's cached
        // interface, which may create interfaces for keys not yet asked for.
        const auto* pKey = dynamic_cast<const CKbKeyAccessible*>(pChild);
        if (!pKey)
            return -1;
        for (int i = 0; i < Picture()->KeyCount(); ++i)
            if (KeyInterface(Picture(), i) == pChild)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Screen coordinates are mapped into the picture, and a point outside every key gives no
        // child.
        const int nKey = Picture()->KeyAtPanelPoint(Picture()->mapFromGlobal(QPoint(x, y)));
        return nKey >= 0 ? KeyInterface(Picture(), nKey) : nullptr;
    }
};

QAccessibleInterface* PictureFactory(const QString&, QObject* pObject) {
    // Objects that are not the keyboard picture get nullptr, leaving them to other factories.
    if (auto* p = qobject_cast<CKBColorDlg*>(pObject))
        return new CKbPictureAccessible(p);
    return nullptr;
}

} // namespace

void InstallKbPictureAccessible() {
    static std::once_flag s_once;
    // call_once keeps later pictures from installing the factory again.
    std::call_once(s_once, [] { QAccessible::installFactory(PictureFactory); });
}

void ForgetKbKeyAccessibles(const CKBColorDlg* pPicture) {
    auto& map = KeyIds();
    for (auto it = map.begin(); it != map.end();) {
        if (it->first.first == pPicture) {
            const QAccessible::Id id = it->second;
            // The entry is erased before its interface is deleted, and erase returns the following
            // entry so the loop carries on from there.
            it = map.erase(it);
            QAccessible::deleteAccessibleInterface(id);
        } else {
            ++it;
        }
    }
}
