// The skin image check: sound images pass with their size, damaged ones are refused with
// what is wrong, and files that are no images (missing, FIFOs, devices, folders) are refused
// without waiting.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "config/PngCheck.h"
#include "support/PngSamples.h"
#include "support/TestDirs.h"

// Runs each shared sample through the in-memory check. A sample marked as loading must give a size
// equal to the one ReadPngSize reads from its header, and must leave the problem text empty. Any
// other sample must give nothing, and its problem text must start with the sample's expected
// wording.
TEST(PngCheck, SoundImagesPassAndDamagedOnesAreNamed) {
    for (const PngSamples::Sample& s : PngSamples::Samples()) {
        SCOPED_TRACE(s.pszName);
        std::string strProblem;
        auto size = CheckPngImage(s.strData.data(), s.strData.size(), strProblem);
        if (s.bLoads) {
            ASSERT_TRUE(size) << strProblem;
            auto header = ReadPngSize(s.strData.data(), s.strData.size());
            ASSERT_TRUE(header);
            EXPECT_EQ(size->nWidth, header->nWidth);
            EXPECT_EQ(size->nHeight, header->nHeight);
            EXPECT_TRUE(strProblem.empty());
        } else {
            EXPECT_FALSE(size);
            // rfind at position 0 matches only at the start, so this checks a prefix of the
            // message, not the whole message.
            EXPECT_EQ(strProblem.rfind(s.pszProblem, 0), 0u) << strProblem;
        }
    }
}

// Each path that is not an image must give exactly the expected problem text. Opening a FIFO for
// reading blocks until a writer appears, and /dev/zero never ends, so both have to be refused from
// the file type alone.
TEST(PngCheck, FilesThatAreNoImagesAreRefusedWithoutWaiting) {
    CTempDir dir;
    const std::string strGood = dir.Write("good.png", PngSamples::Rgba(3, 2));
    const std::string strFifo = dir.Path() + "fifo.png";
    ASSERT_EQ(mkfifo(strFifo.c_str(), 0600), 0);
    const std::string strZero = dir.Path() + "zero.png";
    // The link leads to a character device, which must be refused like the FIFO and the folder.
    std::filesystem::create_symlink("/dev/zero", strZero);
    std::filesystem::create_directory(dir.Path() + "folder.png");
    struct Case {
        std::string strPath;
        const char* pszProblem; // null: passes
    } cases[] = {
        {strGood, nullptr},
        {dir.Path() + "missing.png", "it is missing"},
        {strFifo, "it is no regular file"},
        {strZero, "it is no regular file"},
        {dir.Path() + "folder.png", "it is no regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strPath);
        std::string strProblem;
        auto size = CheckPngFile(c.strPath, strProblem);
        if (!c.pszProblem) {
            ASSERT_TRUE(size) << strProblem;
            // The 3 by 2 image written above must come back with exactly those dimensions.
            EXPECT_EQ(size->nWidth, 3u);
            EXPECT_EQ(size->nHeight, 2u);
        } else {
            EXPECT_FALSE(size);
            EXPECT_EQ(strProblem, c.pszProblem);
        }
    }
}
