/*
 * Lists each image of the skin folder as a file name paired with a painter closure. Nothing is
 * drawn while the list is built; each closure paints only when it is called, so the palette and
 * the current demo keyboard are read at that moment. SkinFolderImages appends the groups in a
 * fixed order and ends with the entries of MessageBoxImages, which can also be used on their own.
 * AddStates turns a painter that takes a state into three files for states 0, 1 and 2.
 */
#include "SkinCatalogue.h"

#include "DialogPainters.h"
#include "KeyDialogPainters.h"
#include "KeyboardPainter.h"
#include "PointerPainters.h"
#include "ShellPainters.h"
#include "SkinPainters.h"

namespace {
// Adds name_nr, name_ov and name_dn drawn by one state painter.
void AddStates(std::vector<SkinImageSpec>& v, const std::string& strBase,
               const std::function<QImage(int)>& fn) {
    // The suffix's position gives the state the painter gets: _nr 0, _ov 1, _dn 2.
    static const char* const kSuffix[3] = {"_nr.png", "_ov.png", "_dn.png"};
    // Each closure copies fn and i, so it still draws its own state after this loop and the
    // caller's lambda are gone.
    for (int i = 0; i < 3; ++i)
        v.push_back({strBase + kSuffix[i], [fn, i] { return fn(i); }});
}
} // namespace

std::vector<SkinImageSpec> SkinFolderImages() {
    using namespace SkinPainters;
    std::vector<SkinImageSpec> v;
    // Sizes are the pixel sizes of the saved files.
    AddStates(v, "button", [](int s) { return Button(QSize(104, 30), s); });
    AddStates(v, "button2", [](int s) { return Button(QSize(179, 25), s); });
    AddStates(v, "button3", [](int s) { return Button(QSize(96, 30), s); });
    AddStates(v, "combo", [](int s) { return Combo(QSize(150, 28), s); });
    AddStates(v, "Check", [](int s) { return Check(17, s); });
    // The mouse lighting panel: its effect list and the direction pair.
    AddStates(v, "combo2", [](int s) { return Combo(QSize(149, 21), s); });
    AddStates(v, "up", [](int s) { return ArrowButton(QSize(29, 20), s, true); });
    AddStates(v, "down", [](int s) { return ArrowButton(QSize(29, 20), s, false); });
    AddStates(v, "radio", [](int s) { return Radio(15, s); });
    AddStates(v, "exit", [](int s) { return Glyph(26, s, 'x'); });
    AddStates(v, "min", [](int s) { return Glyph(26, s, '-'); });
    AddStates(v, "tab", [](int s) { return Tab(QSize(120, 32), s); });
    AddStates(v, "thumb", [](int s) { return Thumb(16, s); });
    // The pointer panel's horizontal sliders: a 185-pixel track, an upright thumb, dots.
    v.push_back({"bar.png", [] { return Track(QSize(185, 16), false); }});
    v.push_back({"bar_ov.png", [] { return Track(QSize(185, 16), true); }});
    v.push_back({"slider2.png", [] { return PillThumb(QSize(12, 20)); }});
    v.push_back({"bar_dot.png", [] { return ScaleDot(4); }});
    v.push_back({"mark.png", [] { return Mark(QSize(2, 12)); }});
    // The resolution sliders use a 200-pixel track; their thumb is drawn only in the normal state.
    v.push_back({"mouse/dpi-bar.png", [] { return Track(QSize(200, 16), false); }});
    v.push_back({"mouse/dpi-bar-ov.png", [] { return Track(QSize(200, 16), true); }});
    v.push_back({"mouse/dpi-thumb.png", [] { return Thumb(18, 0); }});
    v.push_back({"mouse/dpigrid_nr.png", [] { return LevelTile(QSize(42, 42), false); }});
    v.push_back({"mouse/dpigrid_dn.png", [] { return LevelTile(QSize(42, 42), true); }});
    v.push_back({"mouse/slider.png", [] { return Pill(QSize(26, 12)); }});
    // Badges number1 to number21; NumberBadge uses a smaller font from 10 up.
    for (int n = 1; n <= 21; ++n)
        v.push_back({"mouse/number" + std::to_string(n) + ".png",
                     [n] { return NumberBadge(QSize(26, 27), n); }});
    // All mouse images share 360 x 380, the size that MouseBody's fixed coordinates and the mask's
    // are laid out for.
    v.push_back({"mouse/mouse_nr.png", [] { return MousePicture(QSize(360, 380), false, false); }});
    v.push_back({"mouse/mouse_dn.png", [] { return MousePicture(QSize(360, 380), true, false); }});
    v.push_back({"mouse/mouse2_nr.png", [] { return MousePicture(QSize(360, 380), false, true); }});
    v.push_back({"ms_mk.skn", [] { return MouseLightMask(QSize(360, 380)); }});
    // Menu items come from MenuItem, which returns images without alpha.
    v.push_back({"menu_nr.bmp", [] { return MenuItem(QSize(160, 25), false, false); }});
    v.push_back({"menu_ov.bmp", [] { return MenuItem(QSize(160, 25), true, false); }});
    v.push_back({"menusub_nr.bmp", [] { return MenuItem(QSize(160, 25), false, true); }});
    v.push_back({"menusub_ov.bmp", [] { return MenuItem(QSize(160, 25), true, true); }});
    v.push_back({"folder_open.png", [] { return Folder(16, true); }});
    v.push_back({"folder_close.png", [] { return Folder(16, false); }});
    v.push_back({"tree_item.png", [] { return TreeItem(16); }});
    v.push_back({"main_nr.png", [] { return MainWindow(QSize(1000, 650)); }});
    // Dots is not defined in SkinPainters.cpp; these three files come from its painter at states 0
    // to 2.
    AddStates(v, "dot", [](int s) { return Dots(30, s); });
    // The main window: tab headers, macro/bullet buttons, profile buttons, device icons.
    AddStates(v, "header", [](int s) { return Tab(QSize(245, 25), s); });
    AddStates(v, "btn", [](int s) { return Button(QSize(100, 24), s); });
    AddStates(v, "add", [](int s) { return GlyphButton(QSize(46, 20), s, '+'); });
    AddStates(v, "del", [](int s) { return GlyphButton(QSize(46, 20), s, '-'); });
    v.push_back({"ms.png", [] { return DeviceIcon(20, 'm'); }});
    v.push_back({"kb.png", [] { return DeviceIcon(20, 'k'); }});
    v.push_back({"pad.png", [] { return DeviceIcon(20, 'p'); }});
    // The keyboard is read when the closure runs, so the picture shows the last keyboard given to
    // SetDemoKeyboard, at its rcKB size.
    v.push_back({"keyimg.png", [] { return KeyboardPicture(CurrentDemoKeyboard()); }});
    v.push_back({"pad_nr.png", [] { return PadPicture(QSize(360, 260)); }});
    // The same 360 x 260 as pad_nr.png, so the mask's band falls on the sheet's edge.
    v.push_back({"pd_mk.skn", [] { return PadLightMask(QSize(360, 260)); }});
    v.push_back({"progress_nr.png", [] { return ProgressWindow(QSize(530, 140), false); }});
    v.push_back({"progress_ov.png", [] { return ProgressWindow(QSize(530, 140), true); }});
    v.push_back({"pickfundlg.png", [] { return OptionsDialog(QSize(470, 320)); }});
    // The key dialogs: rapid fire, macro picker, gun preset, colour panel.
    v.push_back({"firekeylogo.png", [] { return FireKeyLogo(64); }});
    // The same drawings as folder_open.png and folder_close.png, under other names.
    v.push_back({"open.png", [] { return Folder(16, true); }});
    v.push_back({"close.png", [] { return Folder(16, false); }});
    v.push_back({"chiji_nr.png", [] { return GunDialog(QSize(600, 420)); }});
    // The position of each name is the nGun index its pictures get, so reordering this table
    // changes which gun each file shows.
    static const char* const kGuns[7] = {"gun-m4",     "gun-akm", "gun-m16",    "gun-p9",
                                         "gun-scar-l", "gun-UZI", "gun-TOMPSON"};
    for (int g = 0; g < 7; ++g) {
        const std::string strBase = std::string("chiji/") + kGuns[g];
        // Each gun gets a plain file and an -ov file with the highlighted picture.
        v.push_back({strBase + ".png", [g] { return GunPicture(QSize(150, 34), g, false); }});
        v.push_back({strBase + "-ov.png", [g] { return GunPicture(QSize(150, 34), g, true); }});
    }
    v.push_back({"clrpanel_nr.png", [] { return ColourPanel(QSize(520, 320)); }});
    v.push_back({"notify.png", [] { return Notification(QSize(180, 180)); }});
    // The macro editor.
    v.push_back({"macro_nr.png", [] { return MacroEditor(QSize(800, 480)); }});
    v.push_back({"recbtn_nr.png", [] { return RecordButton(QSize(148, 29), false); }});
    v.push_back({"recbtn_dn.png", [] { return RecordButton(QSize(148, 29), true); }});
    static const char* const kStepIcons[5] = {"UP_N.png", "DN_N.png", "TM_N.png", "MV_N.png",
                                              "SR_N.png"};
    // The position in kStepIcons is the icon kind passed to MacroStepIcon.
    for (int n = 0; n < 5; ++n)
        v.push_back({kStepIcons[n], [n] { return MacroStepIcon(16, n); }});
    // The bullet editor's movement and fire rows.
    v.push_back({"flag.png", [] { return MacroStepIcon(16, 3); }});
    v.push_back({"fire.png", [] { return FireIcon(16); }});
    // The message box images come last, from their own list.
    for (const auto& e : MessageBoxImages())
        v.push_back(e);
    return v;
}

// Returns only the message box images, which SkinFolderImages also includes.
std::vector<SkinImageSpec> MessageBoxImages() {
    using namespace SkinPainters;
    return {
        {"msg_nr.png", [] { return MessageBox(QSize(520, 220)); }},
        {"msgico.png", [] { return MessageIcon(40); }},
    };
}
