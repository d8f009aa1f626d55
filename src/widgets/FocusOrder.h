#pragma once
// Keyboard order of the skinned windows. Their controls are made in the order the code
// needs them, not in the order a user reads them; these put Tab's order and the arrow keys
// of radio groups and tab headers into reading order: top to bottom, and left to right
// within a line.
class QWidget;

// Chains every control of pWindow that Tab can reach (hidden ones included, Qt skips them
// while hidden) in reading order. A panel's controls stay together, at the panel's place.
void SetReadingTabOrder(QWidget* pWindow);
// The visible, enabled sibling of pWidget with the same accessible role (radio button or
// page tab only) that comes next (or before) in reading order; null at the ends and for
// other roles.
QWidget* GroupNeighbour(QWidget* pWidget, bool bNext);
