// The --preview=SPEC option: any text is refused with a reason or gives a choice whose
// block plays without reading outside it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "preview/PreviewAnimator.h"
#include "preview/PreviewSwitch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string strSpec(reinterpret_cast<const char*>(pData), nSize);
    CMsPreviewChoice choice;
    std::string strError;
    if (!ParsePreviewSwitch(strSpec, choice, strError)) {
        if (strError.empty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    if (choice.vColours.empty() || choice.vColours.size() > PREVIEW_SWITCH_MAX_COLOURS)
        __builtin_trap();
    const uint32_t aTail[7] = {0x0000FF, 0, 0x00FF00};
    CPreviewAnimator anim;
    anim.SetBlock(BuildMsEffectPreview(choice, 0x13, aTail, 7));
    std::vector<uint32_t> vRows(64);
    for (int i = 0; i < 8; ++i)
        anim.NextFrame(vRows.data(), static_cast<int>(vRows.size()));
    return 0;
}
