// Image files of a skin are read as every file from outside: a FIFO or device in place of a
// picture is refused at once with the reason, and what Qt cannot decode is said as such.
#include <QImage>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/ChildRun.h"
#include "support/TestDirs.h"
#include "widgets/ImageFile.h"
#include "widgets/SkinImage.h"

TEST(ImageFile, DecodesRegularImagesAndRefusesTheRest) {
    CTempDir dir;
    QImage png(6, 3, QImage::Format_ARGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(QString::fromStdString(dir.Path() + "ok.png"), "PNG"));
    dir.Write("text.png", "no picture");
    ASSERT_EQ(mkfifo((dir.Path() + "fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir.Path() + "zero.png").c_str()), 0);
    struct {
        const char* pszName;
        const char* pszResult; // width, or the reason
    } kCases[] = {
        {"ok.png", "6"},
        {"text.png", "not an image Qt can decode"},
        {"fifo.png", "not a regular file (a FIFO, device or socket)"},
        {"zero.png", "not a regular file (a FIFO, device or socket)"},
        {"missing.png", "No such file or directory"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CChildResult r = RunInChildWithin(10, [&] {
            QImage img;
            std::string strWhy;
            if (!LoadImageFile(dir.Path() + c.pszName, img, &strWhy))
                return strWhy + (img.isNull() ? "" : " (image changed)");
            return std::to_string(img.width());
        });
        ASSERT_TRUE(r.bEnded) << "the read hung or aborted";
        EXPECT_EQ(r.strOut, c.pszResult);
        // The skin loading of the window goes the same way.
        if (std::string(c.pszName) != "ok.png") {
            CChildResult r2 = RunInChildWithin(
                10, [&] { return std::to_string(LoadSkinImage(dir.Path(), c.pszName).isNull()); });
            ASSERT_TRUE(r2.bEnded);
            EXPECT_EQ(r2.strOut, "1");
        }
    }
}
