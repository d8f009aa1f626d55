#pragma once
// Lighting of the mouse, the keyboard and the pad: which effects a device offers (with what
// each effect shows: speed, brightness, direction, option, how many colours), the keyboard's
// colour groups and per-key colour places, and the texts of levels. These are the pure
// questions; the edits are CSession's operations (SetMouseLight, SetKeyboardLight,
// SelectColourGroup, ToggleKeyColour, PaintKeys, FillKeys, SetPadLight), which the lighting
// panels and `velkinctl mouse|keyboard|pad light` both run.
//
// Colours are 0x00BBGGRR throughout, as the profile stores them.
#include <cstdint>
#include <string>
#include <vector>

#include "config/GlobalVar.h"
#include "storage/Profile.h"

// One entry of an effect list, and the controls the panel shows for it.
struct CLightEffect {
    int nIndex = 0;      // the effect as the profile stores it
    std::string strName; // its display name in the current language
    bool bSpeed = false;
    bool bBrightness = false;
    bool bDirection = false; // the pair of direction buttons
    bool bOption = false;    // the option box
    int nColours = 0;        // colour swatches shown, from the first
};

// The mouse lighting panel a firmware gets: the reference layout, the one with the extra
// sliders and second list, or the one with two separately lit parts.
enum class EMsLightPanel { Std, Sig, TwoLight };

// What a mouse lighting panel holds for one light (the whole state its Store writes).
struct CMsLightEdit {
    int nEffect = 0;
    int nLight = 0; // two-light mice: 0 the first light, 1 the second; else 0
    int nSpeed = 1;
    int nBrightness = 4; // level 1..4 (Lighting::BrightnessText)
    bool bUp = true;     // the direction pair: up pressed, else down
    bool bOption = false;
    uint32_t aColours[8] = {};
    uint32_t dwSelected = 0; // bit i: swatch i selected
    // The Sig panel's further controls: the second speed slider (effect 4's speed), the
    // second list's choice and the two value sliders, packed into the effect's extra word.
    int nSpeed2 = 1;
    int nChoice2 = 0;
    int nValue1 = 0;
    int nValue2 = 0;
};

// What the keyboard lighting panel holds for the effect it shows.
struct CKbLightEdit {
    int nEffect = 0;
    int nSpeed = 1;
    int nBrightness = 1;
    int nDirection = 1; // 1 or 2
    bool bOption = false;
    uint32_t aColours[7] = {}; // the main colour, then the six further ones
};

// What the pad lighting panel holds for the effect it shows.
struct CPadLightEdit {
    int nEffect = 0;
    int nSpeed = 1;
    int nBrightness = 4; // level 1..4
    bool bSecondDirection = false;
    uint32_t aColours[7] = {};
    uint32_t dwSelected = 0; // bit i: swatch i selected
};

// A range of control positions, both ends included.
struct CLightRange {
    int nMin = 1;
    int nMax = 1;
};

namespace Lighting {

inline constexpr int kMsSwatches = 8;
inline constexpr int kSigSwatches = 7; // the Sig and two-light panels show seven
inline constexpr int kKbColours = 7;   // the main colour and six further ones
inline constexpr int kPadSwatches = 7;
inline constexpr int kMaxGroup = 14;       // wColorGroup holds 0..14
inline constexpr int kMaxPerKeyKeys = 132; // the key colours of one group
inline constexpr int kPadOffEffect = 10;   // the pad's effect that puts the lights out
// What the pad stores for brightness levels 1..4 (the pad takes them back as levels).
inline constexpr int kPadBrightness[4] = {32, 80, 112, 256};

// The mouse panel a firmware code ([OPT] MsFw) gets: Std below 256, TwoLight when MsFw >> 8
// is 3, else Sig.
EMsLightPanel MousePanel(int nMsFw);

// The effects the mouse offers, in index order: the leading configured effects whose
// [MS] LedMask bit is clear, where bit 9 counts as set while [MS] ShowReaction is 0, and bit
// 10 while the firmware's low nibble is 3 and [MS] ShowOneStream is 0.
std::vector<CLightEffect> MouseEffects(const CGlobalVar& var);
// The mask MouseEffects applies (LedMask with the forced bits).
uint32_t MouseEffectMask(const CGlobalVar& var);
// Number of configured mouse effects (the leading present descriptors).
int MouseEffectCount(const CGlobalVar& var);
// The name of mouse effect e (for firmware with low nibble 3 the names of effects 7 and 9..11
// differ; the last configured effect is always tc_ms_led10).
std::string MouseEffectName(const CGlobalVar& var, int nEffect);
// Control ranges of the mouse panel in use.
CLightRange MouseSpeedRange(const CGlobalVar& var);
CLightRange MouseBrightnessRange(const CGlobalVar& var);
// The Sig panel's second speed slider.
CLightRange MouseSpeed2Range();
// Swatches the mouse panel has: 8, or 7 on the Sig and two-light panels.
int MouseSwatches(const CGlobalVar& var);
// Lights the mouse has: 2 on two-light mice, else 1.
int MouseLights(const CGlobalVar& var);

// The panel's state for light nLight of mode nMode as the profile holds it (Load): the
// stored effect (-1 when the list does not offer it: the panel stays as it was) with its
// values.
CMsLightEdit MouseEdit(const CGlobalVar& var, const Profile& pro, int nMode, int nLight);
// Switches the edit to effect e as choosing it in the list does: the values stored for e,
// with every swatch the effect shows selected (effect 7 without colours selects all eight).
void ChooseMouseEffect(const CGlobalVar& var, const Profile& pro, int nMode, int nEffect,
                       CMsLightEdit& edit);
// Swatches effect e shows on the mouse panel in use (effect 7 without colours shows all).
int MouseSwatchesShown(const CGlobalVar& var, int nEffect);

// A click on swatch i of nShown: a selected swatch is deselected unless it is the only selected
// one (then nothing changes), an unselected one is selected. The new selection.
uint32_t ClickSwatch(uint32_t dwSelected, int nSwatch, int nShown);

// Brightness level 0..4 as the mouse panels show it: 0, 37, 80, 117, 256 printed "%x %%"
// ("0 %", "25 %", "50 %", "75 %", "100 %"); empty for another level.
std::string BrightnessText(int nLevel);

// The keyboard's effects: 0..EffectNum-1 and the per-key effect, without those whose
// [KB] LedMask bit is set; named tc_kb_led1, tc_kb_led2, ... in effect order. Descriptor fields
// f1..f5 switch speed, brightness, direction, option and the seven colours on.
std::vector<CLightEffect> KeyboardEffects(const CGlobalVar& var);
std::string KeyboardEffectName(int nEffect); // tc_kb_led<e+1>
// The per-key effect ([KB] GaoshouIndex), -1 when it is not an effect.
int PerKeyEffect(const CGlobalVar& var);
CLightRange KeyboardSpeedRange(const CGlobalVar& var);      // 1..SpeedNum
CLightRange KeyboardBrightnessRange(const CGlobalVar& var); // 1..BriNum
// The keyboard panel's state for effect e as the profile holds it.
CKbLightEdit KeyboardEdit(const Profile& pro, int nEffect);

// The colour groups the user may edit: [KB] CustomGp, within the groups the keyboard has;
// names tc_game_mode1, tc_game_mode2, ... by group.
std::vector<int> ColourGroups(const CGlobalVar& var);
std::string ColourGroupName(int nGroup);
// Keys the per-key colouring reaches: the keyboard's keys, at most 132.
int PerKeyCount(const CGlobalVar& var);
// Where key i's colour lives in a colour group (GroupColor[group][slot]): the key's matrix
// position in the default key table, which the keyboard's colour pages read; -1 for a key
// outside PerKeyCount or without a position.
int KeyColourSlot(const CGlobalVar& var, int nKey);

// The pad's effects 0..10 without those whose [PAD] LedMask bit is set, named tc_pad_led1, ...
// Every effect but the last (lights off) has speed, brightness and seven colours; effects 0 and
// 2 have the direction pair, which the pad honours only there.
std::vector<CLightEffect> PadEffects(const CGlobalVar& var);
CLightRange PadSpeedRange(); // 1..15, the pad takes four bits
// The pad panel's state for effect e as the profile holds it; a stored brightness that is
// none of kPadBrightness reads as level 4 (the pad's own reading of it).
CPadLightEdit PadEdit(const Profile& pro, int nEffect);
// The pad panel's state after choosing effect e in its list: the values stored for e, with
// every swatch the effect shows selected.
CPadLightEdit ChoosePadEffect(const CGlobalVar& var, const Profile& pro, int nEffect);

// The offered effects' names as a message lists them: "0 Static, 1 Breathing, ...".
std::string EffectList(const std::vector<CLightEffect>& v);
// The entry of v for effect e; null when v does not offer it.
const CLightEffect* FindEffect(const std::vector<CLightEffect>& v, int nEffect);

} // namespace Lighting
