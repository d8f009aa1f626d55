// Tinting the lit pixels of a picture: the blend of light and picture by the mask weight,
// which pixels a frame touches, and the lit area the panel repaints.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "preview/PreviewCanvas.h"
#include "preview/PreviewColour.h"

namespace {

constexpr uint32_t kUntouched = 0x11223344;

// A frame buffer of w × h pixels with nPad spare pixels at the end of each row.
struct CFrame {
    int w, h, nPad;
    std::vector<uint32_t> v;
    CFrame(int nW, int nH, int nPadPixels = 0)
        : w(nW), h(nH), nPad(nPadPixels),
          v(static_cast<size_t>((nW + nPadPixels) * nH), kUntouched) {}
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(v.data()); }
    size_t Stride() const { return static_cast<size_t>(w + nPad) * 4; }
    uint32_t At(int x, int y) const { return v[static_cast<size_t>(y * (w + nPad) + x)]; }
};

TEST(PreviewCanvasTest, BlendsLightAndPictureByTheMaskWeight) {
    // One pixel each: weight w over picture colour P under light L, c = w/255 L + (1 - w/255) P.
    struct {
        uint8_t w;
        uint8_t r, g, b; // P
        uint32_t clrLight;
        uint32_t dwExpected; // 0xAARRGGBB
    } aCases[] = {
        // Alpha 128 over black under pure red: red 128.
        {128, 0, 0, 0, 0x0000FF, 0xFF800000},
        {255, 10, 20, 30, 0x00FF00, 0xFF00FF00}, // fully lit: the light alone
        {1, 10, 20, 30, 0xFFFFFF, 0xFF0A141E},   // barely lit: 10.96, 20.92, 30.88
        // (100 × 200 + 155 × 50) / 255 = 108.8, (100 × 0 + 155 × 100) / 255 = 60.8,
        // (100 × 255 + 155 × 0) / 255 = 100
        {100, 50, 100, 0, 0xFF00C8, 0xFF6C3C64},
        {200, 90, 90, 90, PREVIEW_UNLIT, 0xFF5A5A5A}, // a row without light: the picture
    };
    for (const auto& c : aCases) {
        const uint8_t aRgb[] = {c.r, c.g, c.b};
        CPreviewCanvas canvas;
        canvas.Set(1, 1, &c.w, aRgb);
        CFrame frame(1, 1);
        canvas.Paint(&c.clrLight, frame.Bytes(), frame.Stride());
        EXPECT_EQ(frame.At(0, 0), c.dwExpected)
            << "weight " << int(c.w) << " light " << std::hex << c.clrLight;
    }
}

TEST(PreviewCanvasTest, MaskWithoutWeightsLeavesThePictureAlone) {
    const std::vector<uint8_t> vWeights(12, 0);
    const std::vector<uint8_t> vRgb(36, 200);
    CPreviewCanvas canvas;
    canvas.Set(4, 3, vWeights.data(), vRgb.data());
    EXPECT_EQ(canvas.LitPixels(), 0u);
    EXPECT_TRUE(canvas.LitBox().Empty());
    CFrame frame(4, 3);
    const uint32_t aLight[] = {0x0000FF, 0x00FF00, 0xFF0000};
    canvas.Paint(aLight, frame.Bytes(), frame.Stride());
    EXPECT_EQ(frame.v, std::vector<uint32_t>(12, kUntouched));
}

TEST(PreviewCanvasTest, TouchesOnlyLitPixelsWithTheirRowsLight) {
    // 5 × 3 with two runs in row 0, none in row 1 and one pixel in row 2; rows padded.
    const uint8_t aWeights[] = {255, 255, 0,   0, 255, //
                                0,   0,   0,   0, 0,   //
                                0,   0,   255, 0, 0};
    std::vector<uint8_t> vRgb(15 * 3);
    for (size_t i = 0; i < 15; ++i) {
        vRgb[i * 3] = static_cast<uint8_t>(i); // red = pixel index, to tell them apart
        vRgb[i * 3 + 1] = 7;
        vRgb[i * 3 + 2] = 9;
    }
    CPreviewCanvas canvas;
    canvas.Set(5, 3, aWeights, vRgb.data());
    EXPECT_EQ(canvas.LitPixels(), 4u);
    const CPreviewCanvas::CBox& box = canvas.LitBox();
    EXPECT_EQ(box.nLeft, 0);
    EXPECT_EQ(box.nTop, 0);
    EXPECT_EQ(box.nRight, 5);
    EXPECT_EQ(box.nBottom, 3);

    CFrame frame(5, 3, 2);
    const uint32_t aLight[] = {0xFF0000, 0x00FF00, PREVIEW_UNLIT};
    canvas.Paint(aLight, frame.Bytes(), frame.Stride());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool bLit = x < 5 && aWeights[y * 5 + x] != 0;
            uint32_t dwExpected = kUntouched;
            if (bLit && y == 0)
                dwExpected = 0xFF0000FF; // blue light, fully lit
            else if (bLit && y == 2)
                dwExpected = 0xFF0C0709; // unlit row: the picture's own pixel 12
            EXPECT_EQ(frame.At(x, y), dwExpected) << "pixel " << x << "," << y;
        }
    }
}

TEST(PreviewCanvasTest, LitBoxIsTheSmallestRectangleAroundTheLitPixels) {
    std::vector<uint8_t> vWeights(10 * 8, 0);
    vWeights[2 * 10 + 3] = 9;
    vWeights[5 * 10 + 7] = 1;
    vWeights[6 * 10 + 4] = 255;
    const std::vector<uint8_t> vRgb(vWeights.size() * 3, 0);
    CPreviewCanvas canvas;
    canvas.Set(10, 8, vWeights.data(), vRgb.data());
    const CPreviewCanvas::CBox& box = canvas.LitBox();
    EXPECT_EQ(box.nLeft, 3);
    EXPECT_EQ(box.nTop, 2);
    EXPECT_EQ(box.nRight, 8);
    EXPECT_EQ(box.nBottom, 7);
}

TEST(PreviewCanvasTest, MissingSourcesGiveAnEmptyCanvas) {
    const uint8_t w = 255, aRgb[3] = {1, 2, 3};
    CPreviewCanvas canvas;
    canvas.Set(1, 1, &w, aRgb);
    ASSERT_EQ(canvas.LitPixels(), 1u);
    canvas.Set(1, 1, nullptr, aRgb);
    EXPECT_EQ(canvas.LitPixels(), 0u);
    EXPECT_EQ(canvas.Width(), 0);
    canvas.Set(0, 5, &w, aRgb);
    EXPECT_EQ(canvas.Height(), 0);
    // Painting an empty canvas, or without lights, touches nothing.
    CFrame frame(1, 1);
    const uint32_t clr = 0xFF;
    canvas.Paint(&clr, frame.Bytes(), frame.Stride());
    canvas.Set(1, 1, &w, aRgb);
    canvas.Paint(nullptr, frame.Bytes(), frame.Stride());
    EXPECT_EQ(frame.At(0, 0), kUntouched);
}

} // namespace
