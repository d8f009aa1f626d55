#pragma once
// Finding and clicking the rows of a skinned tree as a user does.
#include <QTest>
#include <string>
#include <vector>

#include "widgets/TreeCtrlEx.h"

// The item whose text is strText, anywhere in the tree; null when there is none.
inline HTREEITEM FindTreeItem(CTreeCtrlEx& tree, const std::string& strText) {
    HTREEITEM hFound = nullptr;
    tree.Walk(
        TVI_ROOT,
        [&](HTREEITEM h, CTreeItemRecord*, const std::string& str, void*) {
            if (str != strText)
                return 0;
            hFound = h;
            return 1;
        },
        nullptr, true);
    return hFound;
}
// The texts of the rows shown, top to bottom, folders marked with '+'.
inline std::vector<std::string> ShownRows(CTreeCtrlEx& tree) {
    std::vector<std::string> v;
    for (int y = tree.RowHeight() / 2; y < tree.VisibleRowCount() * tree.RowHeight();
         y += tree.RowHeight()) {
        HTREEITEM h = tree.HitTest(QPoint(5, y));
        const CTreeItemRecord* pRec = h ? tree.RecordOf(h) : nullptr;
        if (pRec)
            v.push_back((pRec->nKind == TREE_KIND_FOLDER ? "+" : "") + tree.GetItemText(h));
    }
    return v;
}
// Clicks a shown row on its text.
inline void ClickRow(CTreeCtrlEx& tree, HTREEITEM h) {
    const QRect rc = tree.TextRect(h);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, rc.center());
}
// Clicks a shown folder row left of its text, where it opens and closes.
inline void ToggleRow(CTreeCtrlEx& tree, HTREEITEM h) {
    const QRect rc = tree.TextRect(h);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rc.left() - 8, rc.center().y()));
}
