/*
 * Keeps preview blocks as vectors of 32-bit words whose size word tracks the vector, and draws
 * random numbers and colours from a small linear congruential generator.
 */
#include "preview/KbPreviewBlock.h"

#include <algorithm>

CKbPreviewBlock::CKbPreviewBlock(int32_t nType, int32_t nInterval, size_t nWords)
    : m_v(std::clamp<size_t>(nWords, 3, kMaxWords), 0) {
    m_v[KbField::SIZE] = int32_t(m_v.size() * 4);
    m_v[KbField::TYPE] = nType;
    m_v[KbField::INTERVAL] = nInterval;
}

CKbPreviewBlock CKbPreviewBlock::FromWords(const int32_t* p, size_t n) {
    CKbPreviewBlock b;
    if (!p || n == 0)
        return b;
    // Words past kMaxWords are dropped; SIZE is rewritten, not copied.
    b.m_v.assign(p, p + std::min(n, kMaxWords));
    b.m_v[KbField::SIZE] = int32_t(b.m_v.size() * 4);
    return b;
}

void CKbPreviewBlock::Append(int32_t v) {
    // An empty block never grows, so a block must come from the constructor or FromWords first.
    if (m_v.empty() || m_v.size() >= kMaxWords)
        return;
    m_v.push_back(v);
    m_v[KbField::SIZE] = int32_t(m_v.size() * 4);
}

int CKbRandom::Below(int n) {
    // The state advances even for n ≤ 1.
    m_nState = m_nState * 1103515245u + 12345u;
    if (n <= 1)
        return 0;
    return int((m_nState >> 16) & 0x7FFF) % n;
}

uint32_t CKbRandom::Colour(const uint32_t* pList, int n) {
    if (!pList || n <= 0)
        return 0;
    const bool bOther = std::any_of(pList, pList + n, [this](uint32_t c) { return c != m_dwLast; });
    uint32_t c = pList[Below(n)];
    while (bOther && c == m_dwLast)
        c = pList[Below(n)];
    m_dwLast = c;
    return c;
}
