/*
 * Collects everything written to a stdio stream in a string: fopencookie sends each write to
 * Write, which appends under the mutex, and Take swaps out the text so far, leaving it empty.
 */
#include "cli/CliCapture.h"

CCliCapture::CCliCapture() {
    cookie_io_functions_t fns{};
    fns.write = &CCliCapture::Write;
    m_pFile = fopencookie(this, "w", fns);
    if (m_pFile)
        std::setvbuf(m_pFile, nullptr, _IONBF, 0);
}

CCliCapture::~CCliCapture() {
    if (m_pFile)
        std::fclose(m_pFile);
}

std::string CCliCapture::Take() {
    std::lock_guard<std::mutex> lock(m_mtx);
    std::string str;
    str.swap(m_strData);
    return str;
}

ssize_t CCliCapture::Write(void* pCookie, const char* pData, size_t nLen) {
    auto* pSelf = static_cast<CCliCapture*>(pCookie);
    std::lock_guard<std::mutex> lock(pSelf->m_mtx);
    pSelf->m_strData.append(pData, nLen);
    return static_cast<ssize_t>(nLen);
}
