/*
 * Reads the [KB] and [KBKEY] sections of a cfg.ini into a DemoKeyboard, keeps one process-wide
 * current keyboard, and paints a keyboard as a picture. ReadDemoKeyboard only parses and returns a
 * value. SetDemoKeyboard overwrites the static that Current() holds, and CurrentDemoKeyboard reads
 * it back. KeyboardPicture draws whatever keyboard it is given, so a caller must set the current
 * keyboard before it paints that keyboard's picture.
 */
#include "KeyboardPainter.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include "SkinPalette.h"

namespace {
// Built on first use with the same default place as ReadDemoKeyboard, no keys and no polygon key.
DemoKeyboard& Current() {
    static DemoKeyboard kb{QRect(280, 180, 674, 185), {}, -1, {}};
    return kb;
}

// Reads comma-separated integers and stops at the first piece that is not a whole number, so "1,
// 2,x,4" gives {1, 2} and an empty value gives nothing.
std::vector<int> Numbers(const QString& strValue) {
    std::vector<int> v;
    for (const QString& str : strValue.split(',')) {
        bool bOk = false;
        const int n = str.trimmed().toInt(&bOk);
        if (!bOk)
            break;
        v.push_back(n);
    }
    return v;
}
} // namespace

DemoKeyboard ReadDemoKeyboard(const QString& strCfgPath) {
    DemoKeyboard kb{QRect(280, 180, 674, 185), {}, -1, {}};
    QFile file(strCfgPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return kb;
    QTextStream in(&file);
    QString strSection;
    while (!in.atEnd()) {
        const QString strLine = in.readLine().trimmed();
        if (strLine.startsWith('[')) {
            // Upper-casing the section lets [kb] match "KB"; key names below are still compared
            // case-sensitively.
            strSection = strLine.mid(1, strLine.indexOf(']') - 1).toUpper();
            continue;
        }
        const qsizetype nEq = strLine.indexOf('=');
        // Skips comment lines, lines with no '=', and lines whose '=' comes first and so leaves no
        // key.
        if (strLine.startsWith(';') || nEq <= 0)
            continue;
        const QString strKey = strLine.left(nEq).trimmed();
        const std::vector<int> v = Numbers(strLine.mid(nEq + 1));
        if (strSection == "KB" && strKey == "rcKB" && v.size() >= 4) {
            kb.rcKB = QRect(v[0], v[1], v[2], v[3]);
        } else if (strSection == "KB" && strKey == "UnRectKey" && v.size() >= 9) {
            kb.nPolygonKey = v[0];
            for (size_t i = 1; i + 1 < v.size() && v[i] != 0; i += 2)
                kb.polygon << QPoint(v[i], v[i + 1]);
        } else if (strSection == "KBKEY" && strKey.startsWith('K') && v.size() >= 4) {
            bool bOk = false;
            // Only K1 to K150 are kept; other names or numbers skip the line.
            const int nKey = strKey.mid(1).toInt(&bOk);
            if (!bOk || nKey < 1 || nKey > 150)
                continue;
            // Grows the table so key n sits at index n - 1; keys not listed stay as empty
            // rectangles, which KeyboardPicture skips.
            if (kb.vKeys.size() < size_t(nKey))
                kb.vKeys.resize(size_t(nKey));
            // The cfg's right and bottom are exclusive and QRect's corners are inclusive, so
            // 10,20,50,40 becomes a 40 x 20 rectangle at (10, 20).
            kb.vKeys[size_t(nKey - 1)] = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
        }
    }
    return kb;
}

void SetDemoKeyboard(const DemoKeyboard& kb) {
    Current() = kb;
}

const DemoKeyboard& CurrentDemoKeyboard() {
    return Current();
}

namespace SkinPainters {
QImage KeyboardPicture(const DemoKeyboard& kb) {
    const SkinPaletteColors& pal = CurrentPalette();
    QImage img(kb.rcKB.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The case: a rounded slab a little inside the picture.
    p.setPen(QPen(pal.kEdge, 1.5));
    p.setBrush(pal.kPanel);
    // The 0.75 inset keeps the outer half of the 1.5-pixel edge inside the image.
    p.drawRoundedRect(QRectF(img.rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    // Key rectangles are in window coordinates, so a key at x = 300 with rcKB at x = 280 is drawn
    // at x = 20.
    p.translate(-kb.rcKB.topLeft());
    p.setPen(QPen(pal.kEdge, 1.0));
    p.setBrush(pal.kRaised);
    for (size_t i = 0; i < kb.vKeys.size(); ++i) {
        const QRect& rc = kb.vKeys[i];
        if (rc.isEmpty())
            continue;
        // A polygon needs at least three corners. With fewer, the polygon key is drawn as its
        // rectangle; either way its rectangle must be non-empty to reach this point.
        if (int(i) == kb.nPolygonKey && kb.polygon.size() >= 3) {
            // The half-pixel shift puts the 1-pixel outline on pixel centres.
            p.drawPolygon(QPolygonF(kb.polygon).translated(0.5, 0.5));
            continue;
        }
        p.drawRoundedRect(QRectF(rc).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        // A lighter top face, as key caps have.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(pal.kRaisedHi);
        // Inset 2.5 at the top and 5 at the bottom, which leaves a darker lip under the lighter
        // face.
        p.drawRoundedRect(QRectF(rc).adjusted(3, 2.5, -3, -5), 2, 2);
        // Restores the edge pen and kRaised brush for the next key.
        p.restore();
    }
    return img;
}
} // namespace SkinPainters
