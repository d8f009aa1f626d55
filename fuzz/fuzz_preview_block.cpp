// A preview block of any bytes: its frames stay within the block and the rows, and tinting
// touches only the lit pixels of the frame buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "preview/PreviewAnimator.h"
#include "preview/PreviewCanvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const CPreviewBlock block = CPreviewBlock::FromBytes(pData, nSize);
    if (block.Bytes() > CPreviewBlock::kMaxBytes || block.Bytes() > nSize)
        __builtin_trap();
    constexpr int kW = 8, kH = 40;
    std::vector<uint8_t> vWeights(kW * kH), vRgb(kW * kH * 3, 77);
    for (size_t i = 0; i < vWeights.size(); ++i)
        vWeights[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i * 37);
    CPreviewCanvas canvas;
    canvas.Set(kW, kH, vWeights.data(), vRgb.data());
    CPreviewAnimator anim;
    anim.SetBlock(block);
    std::vector<uint32_t> vRows(kH);
    std::vector<uint32_t> vFrame(kW * kH, 0x12345678);
    for (int f = 0; f < 64; ++f) {
        anim.NextFrame(vRows.data(), kH);
        canvas.Paint(vRows.data(), reinterpret_cast<uint8_t*>(vFrame.data()), kW * 4);
    }
    for (size_t i = 0; i < vFrame.size(); ++i)
        if ((vWeights[i] == 0) != (vFrame[i] == 0x12345678))
            __builtin_trap();
    return 0;
}
