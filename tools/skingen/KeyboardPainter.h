#pragma once
// The demo keyboard picture (keyimg.png): one key cap for every key of the demo cfg.ini's
// key table, at the key's rectangle, and the polygon key drawn as its polygon. The picture
// covers [KB] rcKB; the key table's coordinates are the window's, so they are drawn moved by
// rcKB's top-left corner.
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <vector>

struct DemoKeyboard {
    QRect rcKB;               // the picture's place in the window
    std::vector<QRect> vKeys; // by key index
    int nPolygonKey = -1;     // [KB] UnRectKey's key, -1 for none
    QPolygon polygon;         // its corners
};

// Reads [KB] rcKB and UnRectKey and the rectangles of [KBKEY] from a cfg.ini. A file that
// cannot be read gives the default picture place and no keys.
DemoKeyboard ReadDemoKeyboard(const QString& strCfgPath);
// The keyboard whose picture SkinFolderImages draws.
void SetDemoKeyboard(const DemoKeyboard& kb);
const DemoKeyboard& CurrentDemoKeyboard();

namespace SkinPainters {
QImage KeyboardPicture(const DemoKeyboard& kb);
}
