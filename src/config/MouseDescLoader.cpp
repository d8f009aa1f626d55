/*
 * Reads section MS and sections SENSOR_1..SENSOR_10 into var.Dev.Ms, reporting bad values in
 * message boxes and loading on. LoadMsSection runs the readers in a fixed order, and the order
 * matters. ReadIdentityAndSwitches sets ShowReaction before ReadLightEffects uses it.
 * ReadSnipPsdPalette fills SnipMenu before the sensor sections test SnipMenu[0]. All ten sensor
 * sections are loaded before set_cur_sensor runs. Each sensor section also rewrites the entry of
 * its sensor in the shared SensorTable, so a later section naming the same sensor overwrites what
 * an earlier one set. Several readers depend on var.MsFw, so the controller codes must already be
 * loaded, as LoadOptions does.
 */
#include "config/MouseDescLoader.h"

#include <cstdio>
#include <cstring>

#include "config/DescValueReader.h"
#include "config/KeyEntry.h"
#include "config/KeyTablesLoader.h"
#include "config/MsEffectTable.h"
#include "config/SensorTable.h"
#include "platform/MessageBox.h"

namespace {

const char* const kMs = "MS";

// Defaults for clrEffectTail; they are used only when ShowEffect is non-zero.
const uint32_t g_clrEffectTailDefault[7] = {0x0000FF, 0xFF0000, 0xFFFFFF, 0x00FF00,
                                            0xFF0080, 0x6A03FA, 0x03C6FA};
// Only seven defaults are given for the GUN_COLOR_NUM (10) gun colours; GetColorList is told the
// count of both.
const uint32_t g_GunColorDefault[7] = {0x0000FF, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0xFF00FF, 0x00FFFF, 0xFFFFFF};
// 21 default bytes, copied whole into GunValue before any configured list is read.
const uint8_t g_GunValueDefault[GUN_VALUE_NUM] = {13, 40, 10, 11, 45, 10, 11, 41, 10, 11, 0,
                                                  10, 12, 44, 10, 12, 0,  10, 8,  0,  8};

// Formats one number into a name, for example ("LedOpt%d", 15) gives "LedOpt15"; snprintf cuts
// anything past 31 characters.
std::string KeyName(const char* pszFormat, int n) {
    char szKey[32];
    snprintf(szKey, sizeof(szKey), pszFormat, n);
    return szKey;
}

// RGBIndex, DPIRGBIndex: fewer than three numbers keep the order 0,1,2.
void ReadRgbIndex(const CIniFile& ini, const char* pszKey, int32_t (&aIndex)[3],
                  const char* pszMessage) {
    // The order 0,1,2 is set first, so a missing or short list leaves it in place.
    aIndex[0] = 0;
    aIndex[1] = 1;
    aIndex[2] = 2;
    int32_t aRead[3];
    if (ini.GetList(kMs, pszKey, 16, aRead, 3) < 3) {
        return;
    }
    // A full list is kept even when a value is out of range; the warning is shown once. For
    // example "0,1,3" stores {0,1,3} and warns.
    std::memcpy(aIndex, aRead, sizeof(aIndex));
    for (int32_t n : aIndex) {
        if (n < 0 || n > 2) {
            PlatformMessageBox("Warning", pszMessage);
            break;
        }
    }
}

void ReadIdentityAndSwitches(const CIniFile& ini, CGlobalVar& var) {
    MouseDesc& ms = var.Dev.Ms;
    // Ids that are no USB ids leave the mouse unconfigured, without the default product id.
    if (GetUsbIds(ini, kMs, 0x258A, 0, ms.VID, ms.PID) && ms.PID == 0) {
        // The default product id depends on the low four bits of MsFw: 0x101 gives 0x1007, and
        // 0x100 gives 0x0028.
        ms.PID = (var.MsFw & 0xF) == 1 ? 0x1007 : 0x0028;
    }
    ms.USBString = ini.GetString(kMs, "USBString", "", 30);
    // Only the low 16 bits of Pop are kept.
    ms.Pop = ini.GetInt(kMs, "Pop", 0) & 0xFFFF;
    ms.LedMask = ini.GetInt(kMs, "LedMask", 0);
    ms.ShowEffect = ini.GetInt(kMs, "ShowEffect", 0);
    ms.DpiRGB = ini.GetInt(kMs, "DpiRGB", 1);
    ms.ShowDpiColor = ini.GetInt(kMs, "ShowDpiColor", 1);
    ms.ShowDpiCheck = ini.GetInt(kMs, "ShowDpiCheck", 1);
    ms.ShowUsbRate = ini.GetInt(kMs, "ShowUsbRate", 1);
    ms.AlwaysHideUsbRate = ini.GetInt(kMs, "AlwaysHideUsbRate", 0);
    ms.ShowXY = ini.GetInt(kMs, "ShowXY", 1);
    ms.LedOffVal = ini.GetInt(kMs, "LedOffVal", 3);
    ms.RgbSW = ini.GetInt(kMs, "RgbSW", 0);
    ms.HideDpiSw = ini.GetInt(kMs, "HideDpiSw", 0);
    ms.ShowLOD = ini.GetInt(kMs, "ShowLOD", 0);
    ms.ShowReportSw = ini.GetInt(kMs, "ShowReportSw", 0);
    ms.ShowReaction = ini.GetInt(kMs, "ShowReaction", 0);
    ms.ShowOneStream = ini.GetInt(kMs, "ShowOneStream", 0);
    ms.ShowPUBGMenu = ini.GetInt(kMs, "ShowPUBGMenu", 1);
    const int32_t nShowLed = ini.GetInt(kMs, "ShowLED", 255);
    // 255 marks the key as absent, so an explicit 255 also gives {1,0}. Other values are split
    // into bytes, for example 0x0102 gives ShowLED {2,1}.
    if (nShowLed == 255) {
        ms.ShowLED[0] = 1;
        ms.ShowLED[1] = 0;
    } else {
        ms.ShowLED[0] = static_cast<uint8_t>(nShowLed);
        ms.ShowLED[1] = static_cast<uint8_t>(nShowLed >> 8);
    }
    ms.AutoSw = ini.GetInt(kMs, "AutoSw", 0);
    ms.PopByte1 = ini.GetInt(kMs, "PopByte1", 0);
    ms.ShowOnlyModeString = ini.GetInt(kMs, "ShowOnlyModeString", 0);
    ms.SyncModeAfterApply = ini.GetInt(kMs, "SyncModeAfterApply", 0);
    ms.DpiJump = ini.GetInt(kMs, "DpiJump", 0);
    ms.ShowKeySnip = ini.GetInt(kMs, "ShowKeySnip", 0);
    ms.ShowMv = ini.GetInt(kMs, "ShowMv", 0);
    ms.ShowDpiMin = ini.GetInt(kMs, "ShowDpiMin", 0);
    ms.MsMoveSpeed = ini.GetInt(kMs, "MsMoveSpeed", 0);
    ms.EnhancePrecision = ini.GetInt(kMs, "EnhancePrecision", -1);
    ms.LOD = ini.GetInt(kMs, "LOD", 0xA0206);
    // The default goes through int32_t and back, so its bit pattern is kept unchanged.
    ms.LODVal = static_cast<uint32_t>(ini.GetInt(kMs, "LODVal", static_cast<int32_t>(0xECA86420u)));
    ReadRgbIndex(ini, "RGBIndex", ms.RGBIndex, "Wrong RGBIndex value");
    ReadRgbIndex(ini, "DPIRGBIndex", ms.DPIRGBIndex, "Wrong DPIRGBIndex value");
    ms.ShootSpeed = ini.GetInt(kMs, "ShootSpeed", 1);
    ms.ShootFudu = ini.GetInt(kMs, "ShootFudu", 1);
    // Cleared first, so the colours stay all zero when ShowEffect is 0.
    std::memset(ms.clrEffectTail, 0, sizeof(ms.clrEffectTail));
    if (ms.ShowEffect != 0) {
        GetColorList(ini, kMs, "clrEffectTail", ms.clrEffectTail, 7, g_clrEffectTailDefault, 7);
    }
    // Cleared first, so bytes that a short list does not reach stay zero; the same holds for
    // KeySwVkMatrix.
    std::memset(ms.KeySwVk, 0, sizeof(ms.KeySwVk));
    GetByteList(ini, kMs, "KeySwVk", 16, ms.KeySwVk, 3);
    std::memset(ms.KeySwVkMatrix, 0, sizeof(ms.KeySwVkMatrix));
    GetByteList(ini, kMs, "KeySwVkMatrix", 10, ms.KeySwVkMatrix, 3);
    ms.KbIC = ini.GetInt(kMs, "KbIC", 2070);
    // Section KB is read only when the first KeySwVk byte is non-zero.
    if (ms.KeySwVk[0] != 0) {
        // The keyboard part carried by the mouse is found by the ids of section KB.
        if (GetUsbIds(ini, "KB", 0, 0, var.Dev.Kb.VID, var.Dev.Kb.PID) && var.Dev.Kb.PID == 0) {
            ErrorBox("KB PID is Null");
        }
    }
}

void ReadColorsAndExtraKeys(const CIniFile& ini, MouseDesc& ms) {
    ms.clrChijiBkg = ini.GetColor(kMs, "clrChijiBkg", MakeRgb(4, 106, 157));
    ms.clrDpiMark = ini.GetColor(kMs, "clrDpiMark", MakeRgb(255, 0, 0));
    ms.ShowEx = ini.GetInt(kMs, "ShowEx", 0x10101);
    for (int n = 1; n <= 6; ++n) {
        ms.ExKey[n - 1] = ini.GetInt(kMs, KeyName("ExKey%d", n), 0);
    }
    ms.ScrollKey = ini.GetInt(kMs, "ScrollKey", 0);
    // A missing key and an explicit 0 both become -1.
    if (ms.ScrollKey == 0) {
        ms.ScrollKey = -1;
    }
}

void ReadLightEffects(const CIniFile& ini, const CGlobalVar& var, MouseDesc& ms) {
    // The built-in effect table is filled first; each LedOptN that is given then replaces effect
    // N-1 whole.
    BuildMsEffectTable(ms.Effects, var.MsFw, ms.ShowReaction);
    for (int n = 1; n <= MS_EFFECT_NUM; ++n) {
        const std::string strKey = KeyName("LedOpt%d", n);
        if (!IsKeyGiven(ini, kMs, strKey)) {
            continue;
        }
        // 29 numbers is 5 parameters plus 8 colours of 3 values each. The buffer is zeroed, so a
        // short list leaves zero parameters.
        int32_t aNum[29] = {};
        const int nCount = ini.GetList(kMs, strKey, 10, aNum, 29);
        MsEffectCfg& e = ms.Effects[n - 1];
        e.bPresent = 1;
        e.p0 = aNum[0];
        e.p1 = aNum[1];
        e.p2 = aNum[2];
        e.p3 = aNum[3];
        e.p4 = aNum[4];
        // All eight colours are rewritten once a sixth number exists. With 8 numbers, colour 0
        // comes from indexes 5..7 and the other seven become MakeRgb(0,0,0).
        if (nCount > 5) {
            for (int c = 0; c < MS_EFFECT_COLORS; ++c) {
                e.Colors[c] = MakeRgb(aNum[5 + 3 * c], aNum[6 + 3 * c], aNum[7 + 3 * c]);
            }
        }
    }
}

void ReadLightParams(const CIniFile& ini, const CGlobalVar& var, MouseDesc& ms) {
    std::memset(ms.LedParam, 0, sizeof(ms.LedParam));
    ini.GetList(kMs, "LedParam", 16, ms.LedParam, 20);
    std::memset(ms.LedParam2, 0, sizeof(ms.LedParam2));
    // A LedParam2 list that yields no numbers copies LedParam.
    if (ini.GetList(kMs, "LedParam2", 16, ms.LedParam2, 20) == 0) {
        std::memcpy(ms.LedParam2, ms.LedParam, sizeof(ms.LedParam2));
    }
    // The DpiSW fields are read only when MsFw is above 255; otherwise DpiSW and DpiSW2 keep the
    // values they already had.
    if (var.MsFw > 255) {
        std::memset(ms.DpiSW, 0, sizeof(ms.DpiSW));
        // When no bytes are read, the default {1,2,0} is used, and DpiSW2 then copies it.
        if (GetByteList(ini, kMs, "DpiSW", 16, ms.DpiSW, 3) == 0) {
            ms.DpiSW[0] = 1;
            ms.DpiSW[1] = 2;
            ms.DpiSW[2] = 0;
        }
        std::memset(ms.DpiSW2, 0, sizeof(ms.DpiSW2));
        if (GetByteList(ini, kMs, "DpiSW2", 16, ms.DpiSW2, 3) == 0) {
            std::memcpy(ms.DpiSW2, ms.DpiSW, sizeof(ms.DpiSW2));
        }
    }
}

void ReadSnipPsdPalette(const CIniFile& ini, MouseDesc& ms) {
    std::memset(ms.SnipMenu, 0, sizeof(ms.SnipMenu));
    GetByteList(ini, kMs, "SnipMenu", 10, ms.SnipMenu, 28);
    // The second byte is the number of DPI lock menus. The first byte is tested later to decide
    // whether the sensor sections read DPILK.
    if (ms.SnipMenu[1] > 15) {
        ErrorBox("Dpi lock menus > 15");
    }

    std::memset(ms.PSD, 0, sizeof(ms.PSD));
    if (IsKeyGiven(ini, kMs, "PSD")) {
        // The buffer takes six bytes so that an over-long list is counted and refused. Only
        // exactly four bytes are accepted; anything else is reported and PSD stays zero.
        uint8_t aPsd[6] = {};
        if (GetByteList(ini, kMs, "PSD", 16, aPsd, 6) == 4) {
            std::memcpy(ms.PSD, aPsd, sizeof(ms.PSD));
        } else {
            ErrorBox("Psd value error");
        }
    }

    for (PickColorEntry& e : ms.PickColor) {
        e = PickColorEntry{};
    }
    ms.nPickColorNum = 0;
    int32_t aNum[128] = {};
    const int nCount = ini.GetList(kMs, "PickColor", 10, aNum, 128);
    // Only an empty list brings in the seven defaults. A list whose first colour is black leaves
    // nPickColorNum at 0.
    if (nCount == 0) {
        std::memcpy(ms.PickColor, PICK_COLOR_DEFAULT, sizeof(PICK_COLOR_DEFAULT));
        ms.nPickColorNum = PICK_COLOR_DEFAULT_NUM;
        return;
    }
    // Numbers are taken in groups of r, g, b and device index, up to 15 groups. A group is read
    // whenever its first number exists, and its missing values come from the zeroed buffer. With 9
    // numbers, group 2 is {MakeRgb(aNum[8],0,0), 0}. The first black colour ends the list.
    for (int g = 0; g < PICK_COLOR_MAX && 4 * g < nCount; ++g) {
        const uint32_t clr = MakeRgb(aNum[4 * g], aNum[4 * g + 1], aNum[4 * g + 2]);
        if (clr == 0) {
            break;
        }
        ms.PickColor[g] = PickColorEntry{clr, aNum[4 * g + 3]};
        ms.nPickColorNum = g + 1;
    }
}

void ReadGunPresets(const CIniFile& ini, const CGlobalVar& var, MouseDesc& ms) {
    std::memset(ms.GunColor, 0, sizeof(ms.GunColor));
    std::memset(ms.GunValue, 0, sizeof(ms.GunValue));
    // When the low byte of MsFw is 15 or less, GunColor and GunValue stay all zero.
    if ((var.MsFw & 0xFF) <= 15) {
        return; // no gun keys on this controller
    }
    GetColorList(ini, kMs, "GunColor", ms.GunColor, GUN_COLOR_NUM, g_GunColorDefault, 7);
    std::memcpy(ms.GunValue, g_GunValueDefault, sizeof(ms.GunValue));
    if (IsKeyGiven(ini, kMs, "GunValue")) {
        // A configured list must give exactly GUN_VALUE_NUM bytes; any other count is reported.
        if (GetByteList(ini, kMs, "GunValue", 10, ms.GunValue, GUN_VALUE_NUM) != GUN_VALUE_NUM) {
            ErrorBox("GunValue number!=21");
        }
    }
}

} // namespace

void LoadMsSection(const CIniFile& ini, CGlobalVar& var) {
    MouseDesc& ms = var.Dev.Ms;
    ReadIdentityAndSwitches(ini, var);
    ReadColorsAndExtraKeys(ini, ms);
    ReadLightEffects(ini, var, ms);
    ReadLightParams(ini, var, ms);
    ReadSnipPsdPalette(ini, ms);
    ReadGunPresets(ini, var, ms);

    std::memset(ms.ShowUsbRateForPUBG, 0, sizeof(ms.ShowUsbRateForPUBG));
    // The count of numbers read is kept; unread entries stay zero.
    ms.nShowUsbRateForPUBGNum =
        ini.GetList(kMs, "ShowUsbRateForPUBG", 16, ms.ShowUsbRateForPUBG, 4);
    // 0x3050 is the sensor used when the key is absent.
    ms.Sensor = ini.GetInt(kMs, "Sensor", 0x3050);

    // The sensor sections come after ReadSnipPsdPalette because the DPILK reading depends on
    // SnipMenu[0].
    for (int n = 1; n <= SENSOR_CFG_NUM; ++n) {
        LoadSensorSection(ini, var, n);
    }
    set_cur_sensor(ms, ms.Sensor);
}

namespace {

// DPISET, DPIHW and DPILK replace the sensor's resolutions and codes in the table.
void ReadSensorResolutions(const CIniFile& ini, const std::string& strSec, const MouseDesc& ms,
                           SensorEntry& e) {
    // One buffer serves DPISET, DPIHW and DPILK in turn. Each list is copied out before the next
    // read.
    int32_t aNum[SENSOR_DPI_MAX];
    // A list that yields no number would leave the sensor without resolutions; it is
    // treated as not given.
    const int nSet = GetListBuffered(ini, strSec, "DPISET", 10, aNum, SENSOR_DPI_MAX, 1040);
    const bool bSetGiven = nSet > 0;
    if (bSetGiven) {
        // The old values are cleared, so entries past the new count do not keep built-in values.
        // For example, a 5-value DPISET leaves Dpi[5..] at 0 and nCount at 5.
        std::memset(e.Dpi, 0, sizeof(e.Dpi));
        std::memcpy(e.Dpi, aNum, sizeof(int32_t) * nSet);
        e.nCount = nSet;
    }

    const int nHw = GetListBuffered(ini, strSec, "DPIHW", 10, aNum, SENSOR_DPI_MAX, 780);
    // DPIHW counts are compared with nCount, which is the built-in count when DPISET was not
    // given. A mismatch only warns; both lists are kept.
    if (nHw > 0) {
        std::memset(e.HwCode, 0, sizeof(e.HwCode));
        for (int i = 0; i < nHw; ++i) {
            e.HwCode[i] = static_cast<uint8_t>(aNum[i]);
        }
        if (nHw != e.nCount) {
            PlatformMessageBox("Warning", "DPISET Num != DPIHW Num");
        }
    } else if (bSetGiven) {
        // When DPISET is given without DPIHW, the codes become 1..nCount, for example 1,2,3 for
        // three resolutions. When neither list is given, the built-in codes stay.
        std::memset(e.HwCode, 0, sizeof(e.HwCode));
        for (int i = 0; i < e.nCount; ++i) {
            e.HwCode[i] = static_cast<uint8_t>(i + 1);
        }
    }

    // DPILK is read only when SnipMenu[0] is non-zero; otherwise LockCode keeps its built-in
    // values.
    if (ms.SnipMenu[0] == 0) {
        return;
    }
    const int nLk = GetListBuffered(ini, strSec, "DPILK", 10, aNum, SENSOR_DPI_MAX, 780);
    if (nLk > 0) {
        std::memset(e.LockCode, 0, sizeof(e.LockCode));
        for (int i = 0; i < nLk; ++i) {
            e.LockCode[i] = static_cast<uint8_t>(aNum[i]);
        }
        if (nLk != e.nCount) {
            PlatformMessageBox("Warning", "DPISET Num != DPILK Num");
        }
    } else if (bSetGiven) {
        // Without DPILK, a new DPISET takes the hardware codes as its lock codes.
        std::memcpy(e.LockCode, e.HwCode, sizeof(e.LockCode));
    }
}

void ReadLevels(const CIniFile& ini, const std::string& strSec, const MouseDesc& ms,
                SensorCfg& cfg) {
    int32_t aDpi[DPI_LEVEL_MAX] = {};
    const int nDpi = ini.GetList(strSec, "DPI", 10, aDpi, DPI_LEVEL_MAX);
    std::memset(cfg.DPI, 0, sizeof(cfg.DPI));
    // The list must hold exactly DM values. Otherwise the sensor's default levels are used, or
    // zeros when DefaultDpiLevels returns null. The warning appears only when some values were
    // given.
    if (nDpi != cfg.DM) {
        if (nDpi > 0) {
            PlatformMessageBox("Warning", "DPI != DM.");
        }
        if (const int32_t* pDefault = DefaultDpiLevels(cfg.Sensor)) {
            std::memcpy(cfg.DPI, pDefault, sizeof(cfg.DPI));
        }
    } else {
        std::memcpy(cfg.DPI, aDpi, sizeof(cfg.DPI));
    }
    // DM comes from the configuration and may exceed the array, so the check stops at
    // DPI_LEVEL_MAX. It runs after ReadSensorResolutions, so it sees the section's own DPISET.
    for (int i = 0; i < cfg.DM && i < DPI_LEVEL_MAX; ++i) {
        if (!SensorHasDpi(ms, cfg.Sensor, cfg.DPI[i])) {
            char szText[64];
            snprintf(szText, sizeof(szText), "Wrong default dpi value: %d", cfg.DPI[i]);
            PlatformMessageBox("Warning", szText);
        }
    }

    std::memcpy(cfg.DC, g_DefaultDpiColors, sizeof(cfg.DC));
    int32_t aRgb[3 * DPI_LEVEL_MAX] = {};
    const int nRgb = ini.GetList(strSec, "DC", 10, aRgb, 3 * DPI_LEVEL_MAX);
    // Colours are replaced only when DM is 1..10 and the list holds exactly 3*DM numbers; for DM 4
    // that is 12 numbers.
    if (cfg.DM >= 1 && cfg.DM <= DPI_LEVEL_MAX && nRgb == 3 * cfg.DM) {
        for (int i = 0; i < cfg.DM; ++i) {
            cfg.DC[i] = MakeRgb(aRgb[3 * i], aRgb[3 * i + 1], aRgb[3 * i + 2]);
        }
    }
}

void ReadMarks(const CIniFile& ini, const std::string& strSec, SensorCfg& cfg) {
    for (int n = 1; n <= MS_KEY_MAX; ++n) {
        const std::string strKey = KeyName("Mark%d", n);
        // Mark1, Mark2 and so on are read until the first absent key. A key that is present but
        // malformed is reported, and its mark stays zero.
        if (!IsKeyGiven(ini, strSec, strKey)) {
            break;
        }
        int32_t a[4];
        if (ini.GetList(strSec, strKey, 10, a, 4) != 4) {
            ErrorBox("Mark value error");
            continue;
        }
        for (int32_t& v : a)
            v = CIniFile::LimitCoord(strSec, strKey, v);
        // The third and fourth numbers are width and height, summed through AddWrapped. For
        // example 10,20,30,40 gives {10,20,40,60}.
        cfg.Mark[n - 1] = RECT{a[0], a[1], AddWrapped(a[0], a[2]), AddWrapped(a[1], a[3])};
    }
}

} // namespace

void LoadSensorSection(const CIniFile& ini, CGlobalVar& var, int n) {
    // Numbers outside 1..SENSOR_CFG_NUM are ignored.
    if (n < 1 || n > SENSOR_CFG_NUM) {
        return;
    }
    MouseDesc& ms = var.Dev.Ms;
    SensorCfg& cfg = ms.SensorCfgs[n - 1];
    // The record is reset, so any early return leaves it zero apart from the fields already read.
    cfg = SensorCfg{};
    const std::string strSec = KeyName("SENSOR_%d", n);

    cfg.Sensor = ini.GetInt(strSec, "Sensor", 0);
    if (cfg.Sensor == 0) {
        return;
    }
    // A sensor missing from the table, or one without resolutions, is reported. The record then
    // keeps only its non-zero Sensor id.
    SensorEntry* pEntry = FindSensorEntry(ms, cfg.Sensor);
    if (pEntry == nullptr || pEntry->nCount <= 0) {
        ErrorBox("Error, Sensor vaulue of %s section is 0x%x", strSec.c_str(),
                 static_cast<unsigned>(cfg.Sensor));
        return;
    }

    cfg.RATE1 = ini.GetInt(strSec, "RATE1", 0x125);
    cfg.RATE2 = ini.GetInt(strSec, "RATE2", 0x250);
    cfg.RATE3 = ini.GetInt(strSec, "RATE3", 0x500);
    cfg.RATE4 = ini.GetInt(strSec, "RATE4", 0x1000);
    cfg.DR = ini.GetInt(strSec, "DR", 0x500);
    // DR_2 and DR_3 default to the section's DR.
    cfg.DR_2 = ini.GetInt(strSec, "DR_2", cfg.DR);
    cfg.DR_3 = ini.GetInt(strSec, "DR_3", cfg.DR);
    cfg.DM = ini.GetInt(strSec, "DM", 6);
    cfg.DPIH = ini.GetInt(strSec, "DPIH", 10);
    cfg.DEFLEVEL = ini.GetInt(strSec, "DEFLEVEL", -1);

    // The table entry is updated before the levels are read, so the DPI check sees the new
    // resolutions.
    ReadSensorResolutions(ini, strSec, ms, *pEntry);
    ReadLevels(ini, strSec, ms, cfg);

    cfg.KEYH = ini.GetCoord(strSec, "KEYH", 6);
    cfg.MOUSEX = ini.GetCoord(strSec, "MOUSEX", 360);
    cfg.MOUSEY = ini.GetCoord(strSec, "MOUSEY", 50);
    cfg.KeyMask = ini.GetInt(strSec, "KeyMask", 0);
    // An unknown mode or button count ends the section: nothing after it can be laid out.
    const int32_t nMdNum = ini.GetInt(strSec, "MDNUM", 9);
    if (nMdNum != 3 && nMdNum != 6 && nMdNum != 9) {
        return;
    }
    // 3, 6 and 9 become 1, 2 and 3 modes.
    cfg.MDNUM = nMdNum / 3;
    // The default key row sits at 10 for one mode and at 35 otherwise.
    cfg.KEYY = ini.GetCoord(strSec, "KEYY", cfg.MDNUM == 1 ? 10 : 35);
    const int32_t nKm = ini.GetInt(strSec, "KM", 14);
    // Only even values 2..42 are accepted, and they are halved; for example 14 gives 7 buttons.
    if (nKm < 2 || nKm > 2 * MS_KEY_MAX || nKm % 2 != 0) {
        return;
    }
    cfg.KM = nKm / 2;

    const MouseKeyEntryParams params = MouseKeyParamsFrom(var);
    // All three modes are read whatever MDNUM is. A later mode with no entries copies mode 0,
    // while mode 0 with none stays zero. Too few entries are reported but kept.
    for (int m = 0; m < MS_MODE_NUM; ++m) {
        MsKeyTable aTable;
        const int nRead =
            ReadMouseKeyEntries(ini, strSec, m, params, aTable, &var.Dev.Keys.nCustomKeyParam);
        if (nRead > 0) {
            if (nRead < cfg.KM) {
                ErrorBox("Key num to small");
            }
            std::memcpy(cfg.Keys[m], aTable, sizeof(aTable));
        } else if (m > 0) {
            std::memcpy(cfg.Keys[m], cfg.Keys[0], sizeof(cfg.Keys[m]));
        }
    }

    // Marks are read only when MDNUM and KM were valid, because the earlier returns skip this.
    ReadMarks(ini, strSec, cfg);
}
