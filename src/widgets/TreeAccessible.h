#pragma once
// The skinned trees as a screen reader sees them: a list (all rows top-level leaves) or a
// tree, whose shown rows are its children, each with its text as name, its selected,
// focused and expanded states, and a press action that selects it as a click does.
#include "widgets/TreeItem.h"

class CTreeCtrlEx;

// Registers the interfaces with Qt's accessibility; acts once per process.
void InstallTreeAccessible();
// The tree drops an item: its row interface goes with it.
void ForgetAccessibleRow(const CTreeCtrlEx* pTree, const CTreeNode* pNode);
// The selection moved: listeners hear the newly selected row (nothing when none is).
void NotifyAccessibleSelection(CTreeCtrlEx* pTree, const CTreeNode* pNode);
