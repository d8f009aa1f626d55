// The installation check's verdict on a skin image is the window's: every sample image, sound
// or damaged, loads in the window exactly when the Qt-free check passes it.
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <string>

#include "config/PngCheck.h"
#include "support/PngSamples.h"
#include "support/TestDirs.h"
#include "widgets/SkinImage.h"
// The installation check (Qt-free) and the window's image loading agree on every sample:
// what one refuses the other refuses, so check never passes a skin the window cannot show.
TEST(SkinImage, TheWindowAndTheInstallationCheckAgreeOnEveryImage) {
    // The check's size limit is the image loading's.
    EXPECT_EQ(size_t(QImageReader::allocationLimit()) << 20, PNG_DECODED_BYTES_MAX);
    CTempDir dir;
    int n = 0;
    for (const PngSamples::Sample& s : PngSamples::Samples()) {
        SCOPED_TRACE(s.pszName);
        const std::string strName = "sample" + std::to_string(n++) + ".png";
        dir.Write(strName, s.strData);
        const QImage img = LoadSkinImage(dir.Path(), strName);
        EXPECT_EQ(!img.isNull(), s.bLoads);
        std::string strProblem;
        EXPECT_EQ(CheckPngFile(dir.Path() + strName, strProblem).has_value(), s.bLoads)
            << strProblem;
    }
}
