// The skin image check of the installation check: any bytes are judged without a crash, and
// an image it passes has the size its header gives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/PngCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    std::string strProblem;
    auto size = CheckPngImage(pData, nSize, strProblem);
    if (size) {
        auto header = ReadPngSize(pData, nSize);
        if (!header || header->nWidth != size->nWidth || header->nHeight != size->nHeight ||
            !strProblem.empty())
            __builtin_trap();
    } else if (strProblem.empty()) {
        __builtin_trap();
    }
    return 0;
}
