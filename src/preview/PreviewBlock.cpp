#include "preview/PreviewBlock.h"

#include <algorithm>
#include <cstring>

CPreviewBlock::CPreviewBlock(size_t nBytes) {
    const size_t nFields = std::min(nBytes, kMaxBytes) / 4;
    m_v.assign(nFields, 0);
    Set(PreviewField::SIZE, static_cast<int32_t>(nFields * 4));
}

CPreviewBlock CPreviewBlock::FromBytes(const void* pData, size_t nAvail) {
    CPreviewBlock block;
    if (!pData || nAvail < 4)
        return block;
    int32_t nSize = 0;
    std::memcpy(&nSize, pData, 4);
    // The size field is the caller's word for how much to copy; it is believed only within
    // the bytes actually given.
    size_t nCopy = std::min(nAvail, kMaxBytes);
    if (nSize >= 4 && static_cast<size_t>(nSize) < nCopy)
        nCopy = static_cast<size_t>(nSize);
    nCopy -= nCopy % 4;
    block.m_v.resize(nCopy / 4);
    std::memcpy(block.m_v.data(), pData, nCopy);
    block.m_v[PreviewField::SIZE] = static_cast<int32_t>(nCopy);
    return block;
}
