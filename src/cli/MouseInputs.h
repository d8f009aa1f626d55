#pragma once
// What completes a mouse-button function on velkinctl's command line: the options stand in
// for the window's macro picker, key capture, rapid-fire dialog, colour panel and gun preset
// dialog, and go through the same field rules as those dialogs.
#include <string>
#include <vector>

#include "session/MouseKeys.h"
#include "storage/MacroStore.h"

struct CMouseKeyArgs {
    std::string strMacro;      // --macro NAME|ID
    std::string strCombo;      // --combo KEYS
    std::string strInterval;   // --interval N
    std::string strCount;      // --count N
    std::string strFireButton; // --fire-button NAME
    std::string strColour;     // --colour RRGGBB
    std::string strGun;        // --gun NAME[,...]
    std::string strBullet;     // --bullet NAME|ID
};

class CCliMouseInputs : public IMouseKeyInputs {
public:
    CCliMouseInputs(const CMouseKeyArgs& args, const CMacroStore& macros,
                    const CMacroStore& bullets, const MouseDesc& ms);

    bool PickMacro(uint32_t& dwMacroId) override;
    bool CaptureCombo(uint8_t& byMod, uint8_t& byVk, uint8_t& byVk2) override;
    bool FireKey(const KeyAssign& cur, CFireKey& out) override;
    bool PickColour(uint32_t& dwColour) override;
    bool GunPreset(const KeyAssign& cur, CGunPreset& out) override;

    // Why an input could not be given (missing or malformed on the command line); empty when
    // every input asked for was given.
    const std::string& Problem() const { return m_strProblem; }
    // The options that were given but that no input asked for.
    std::vector<std::string> Unused() const;

private:
    bool Fail(const std::string& strWhy);

    const CMouseKeyArgs& m_args;
    const CMacroStore& m_macros;
    const CMacroStore& m_bullets;
    const MouseDesc& m_ms;
    std::string m_strProblem;
    bool m_bMacroAsked = false, m_bComboAsked = false, m_bFireAsked = false;
    bool m_bColourAsked = false, m_bGunAsked = false;
};

// A macro of a store by its id (decimal or 0x hexadecimal) or its name (any letter case);
// null with the reason in strWhy when there is none, or several have the name.
const StMacro* FindCliMacro(const CMacroStore& store, const std::string& strIdOrName,
                            std::string& strWhy);
