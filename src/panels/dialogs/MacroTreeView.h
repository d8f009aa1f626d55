#pragma once
// The macro and bullet trees of the key dialogs: a folder of macro files read into a
// skinned tree control (folders as branches with their icons, macros as leaves carrying
// their ids), in the list colours of the configuration, and what the user picked in it.
#include <cstdint>
#include <string>

#include "session/KeyDialogRules.h"

class CTreeCtrlEx;
class CMacroTree;
struct CMacroTreeItem;
struct CGlobalVar;

// Reads the macro files of strFolder (pszExt "mcf" or "mcb"), with its sub-folders when
// [OPT] MacroDir is set, into tree; invalid, unsupported and unreadable files are left out.
// Returns the number of macros read.
int ReadMacroTreeOf(const CGlobalVar& var, const std::string& strFolder, const char* pszExt,
                    CMacroTree& tree);
// Adds the items of tree under the control's root, in order (folders with their icon file).
void FillTreeCtrl(CTreeCtrlEx& ctrl, const CMacroTree& tree);
// The list colours and fonts of the configuration.
void StyleMacroTreeCtrl(CTreeCtrlEx& ctrl);
// What is selected in the control: nothing, a folder or a macro (dwValue its item value).
EPickedItem PickedItemOf(const CTreeCtrlEx& ctrl, uint32_t& dwValue);
