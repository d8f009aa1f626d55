/*
 * Completes a mouse-button function from command-line options in place of the window's dialogs.
 * CCliMouseInputs is handed to the session's key choice. Each override marks its input as asked,
 * then checks the option text with the dialog rule helpers and fills the output. On a failure it
 * records the reason and returns false. After the edit the caller reads Problem() to explain a
 * cancel, and Unused() for options no callback asked for. FindCliMacro resolves --macro and
 * --bullet by id or by name.
 */
#include "cli/MouseInputs.h"

#include "cli/MouseArgs.h"
#include "config/TextEncoding.h"
#include "session/KeyDialogRules.h"
#include "storage/WideField.h"

namespace {

// A gun field as the dialog's box holds it after typing: held to 1..nMax.
int GunField(const std::string& strTyped, int nMax) {
    // The text GunFieldTyped returns for the typed value and maximum is converted to an int.
    return std::stoi(GunFieldTyped(strTyped, nMax));
}

} // namespace

// A numeric argument is tried first as a macro id, then as an item value. If neither matches, it
// falls back to the name comparison. Names are compared after lowering ASCII letters only. For
// example, "Reload" matching both "reload" and "RELOAD" gives nFound 2 and "2 macros are named
// Reload; give the id of one".
const StMacro* FindCliMacro(const CMacroStore& store, const std::string& strIdOrName,
                            std::string& strWhy) {
    uint32_t dwId = 0;
    if (ParseFunctionWord(strIdOrName, dwId)) {
        if (const StMacro* p = store.Find(dwId))
            return p;
        if (const StMacro* p = store.FindByItemValue(dwId))
            return p;
    }
    const StMacro* pFound = nullptr;
    int nFound = 0;
    const std::string strWanted = TextEncoding::LowerAscii(strIdOrName);
    for (const StMacro& m : store.List()) {
        if (TextEncoding::LowerAscii(GetWideField(m.szName, MACRO_NAME_LEN)) == strWanted) {
            // The first match in list order is kept, but every match is counted so that duplicates
            // are refused.
            pFound = pFound ? pFound : &m;
            ++nFound;
        }
    }
    if (nFound == 1)
        return pFound;
    strWhy = nFound == 0 ? "no macro has the id or name " + strIdOrName
                         : std::to_string(nFound) + " macros are named " + strIdOrName +
                               "; give the id of one";
    return nullptr;
}

CCliMouseInputs::CCliMouseInputs(const CMouseKeyArgs& args, const CMacroStore& macros,
                                 const CMacroStore& bullets, const MouseDesc& ms)
    : m_args(args), m_macros(macros), m_bullets(bullets), m_ms(ms) {}

// A later failure overwrites an earlier reason. The return value is always false, so callers can
// write return Fail(...).
bool CCliMouseInputs::Fail(const std::string& strWhy) {
    m_strProblem = strWhy;
    return false;
}

// The asked flag is set before any check, so a malformed --macro is reported through Problem() and
// not again as unused.
bool CCliMouseInputs::PickMacro(uint32_t& dwMacroId) {
    m_bMacroAsked = true;
    if (m_args.strMacro.empty())
        return Fail("a macro button needs --macro NAME|ID (velkinctl macros list shows them)");
    std::string strWhy;
    const StMacro* p = FindCliMacro(m_macros, m_args.strMacro, strWhy);
    if (!p)
        return Fail("--macro: " + strWhy);
    // The picker hands over the tree item's value, the id's 24 bits.
    dwMacroId = p->dwId & MACRO_ID_MASK;
    return true;
}

// ParseKeyCombo fills all three bytes or gives the reason it could not.
bool CCliMouseInputs::CaptureCombo(uint8_t& byMod, uint8_t& byVk, uint8_t& byVk2) {
    m_bComboAsked = true;
    if (m_args.strCombo.empty())
        return Fail("a key combination needs --combo KEYS (e.g. ctrl+shift+a, or MOD,KEY[,KEY2])");
    std::string strWhy;
    if (!ParseKeyCombo(m_args.strCombo, byMod, byVk, byVk2, strWhy))
        return Fail("--combo: " + strWhy);
    return true;
}

// Interval and count start as text of the values already in out, as the dialog's boxes would show
// them. Only the options given replace them, and the result goes through the dialog's own check. A
// fire-button code of 0 means the name was not recognised. StayOpen leaves the switch and produces
// the general range message.
bool CCliMouseInputs::FireKey(const KeyAssign&, CFireKey& out) {
    m_bFireAsked = true;
    // The fields start as the dialog shows them; what is given is typed over them.
    std::string strInterval = std::to_string(out.nInterval);
    std::string strCount = std::to_string(out.nCount);
    uint8_t byKey = out.byKey;
    for (const auto& [pszOption, pstrTyped, pstrField] :
         {std::tuple{"--interval", &m_args.strInterval, &strInterval},
          std::tuple{"--count", &m_args.strCount, &strCount}}) {
        if (pstrTyped->empty())
            continue;
        // IsDigits rejects signs and spaces, so "-5" fails here before any range check.
        if (!TextEncoding::IsDigits(*pstrTyped))
            return Fail(std::string(pszOption) + " takes digits only, not " + *pstrTyped);
        *pstrField = FireFieldTyped(*pstrTyped);
    }
    if (!m_args.strFireButton.empty()) {
        byKey = FireButtonCode(m_args.strFireButton);
        if (byKey == 0)
            return Fail("--fire-button is click, menu, middle, forward or back, not " +
                        m_args.strFireButton);
    }
    switch (CheckFireKey(strInterval, strCount, byKey, out)) {
    case EFireOk::Ok:
        return true;
    case EFireOk::KeyInvalid:
        return Fail(std::string(FIRE_KEY_INVALID) + ": give --fire-button NAME");
    case EFireOk::StayOpen:
        break;
    }
    return Fail("rapid fire takes an interval and a count from 0 to 255");
}

// ParseRgbColour turns RRGGBB into dwColour or gives the reason it could not.
bool CCliMouseInputs::PickColour(uint32_t& dwColour) {
    m_bColourAsked = true;
    if (m_args.strColour.empty())
        return Fail("a sniper key needs --colour RRGGBB");
    std::string strWhy;
    if (!ParseRgbColour(m_args.strColour, dwColour, strWhy))
        return Fail("--colour: " + strWhy);
    return true;
}

// Exactly one of --gun and --bullet must be given. A bullet sets nKind 1 and the masked bullet id
// and leaves the gun fields as they were. A gun sets nKind 0. Recoil and speed are limited by
// GunField; level, colour and option are taken as ParseGunArg returned them.
bool CCliMouseInputs::GunPreset(const KeyAssign& cur, CGunPreset& out) {
    m_bGunAsked = true;
    const bool bGun = !m_args.strGun.empty(), bBullet = !m_args.strBullet.empty();
    // The two flags are equal when both or neither is given. Both give "--gun and --bullet exclude
    // each other"; neither gives "a gun key needs --gun ... or --bullet ...".
    if (bGun == bBullet)
        return Fail(
            std::string(bGun ? "--gun and --bullet exclude each other" : "a gun key needs") +
            (bGun ? ""
                  : " --gun NAME[,level=0..2,recoil=1..255,speed=1..127,"
                    "colour=RRGGBB,option=0|1] or --bullet NAME|ID"));
    std::string strWhy;
    if (bBullet) {
        const StMacro* p = FindCliMacro(m_bullets, m_args.strBullet, strWhy);
        if (!p)
            return Fail("--bullet: " + strWhy);
        out.nKind = 1;
        out.dwBulletId = p->dwId & MACRO_ID_MASK;
        return true;
    }
    CGunArg gun;
    if (!ParseGunArg(m_args.strGun, gun, strWhy))
        return Fail("--gun: " + strWhy);
    // Choosing another gun (or a gun for a key that had none) shows that gun's defaults.
    if (out.nKind != 0 || cur.Main.dwFun != FUN_GUN_KEY || out.nGun != gun.nGun) {
        // Loading the defaults also sets the level back to 0; any level, recoil or speed options
        // given are applied on top below.
        const CGunPreset def = GunDefaults(gun.nGun, m_ms);
        out.nGun = def.nGun;
        out.nLevel = 0;
        out.nRecoil = def.nRecoil;
        out.nSpeed = def.nSpeed;
    }
    out.nKind = 0;
    if (gun.oLevel)
        out.nLevel = *gun.oLevel;
    if (gun.oRecoil)
        out.nRecoil = GunField(*gun.oRecoil, GUN_RECOIL_MAX);
    if (gun.oSpeed)
        out.nSpeed = GunField(*gun.oSpeed, GUN_SPEED_MAX);
    if (gun.oColour)
        out.dwColour = *gun.oColour;
    if (gun.oOption)
        out.byGunOpt = *gun.oOption;
    return true;
}

// The fire options share one asked flag, and so do --gun and --bullet. Giving --count to a
// function that asked for rapid fire therefore never lists it as unused.
std::vector<std::string> CCliMouseInputs::Unused() const {
    std::vector<std::string> v;
    auto Check = [&v](const std::string& strValue, bool bAsked, const char* pszOption) {
        if (!strValue.empty() && !bAsked)
            v.push_back(pszOption);
    };
    Check(m_args.strMacro, m_bMacroAsked, "--macro");
    Check(m_args.strCombo, m_bComboAsked, "--combo");
    Check(m_args.strInterval, m_bFireAsked, "--interval");
    Check(m_args.strCount, m_bFireAsked, "--count");
    Check(m_args.strFireButton, m_bFireAsked, "--fire-button");
    Check(m_args.strColour, m_bColourAsked, "--colour");
    Check(m_args.strGun, m_bGunAsked, "--gun");
    Check(m_args.strBullet, m_bGunAsked, "--bullet");
    return v;
}
