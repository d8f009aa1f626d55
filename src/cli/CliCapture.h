#pragma once
// A FILE* whose bytes are kept for taking, for the output of a command the program runs on
// a velkinctl's behalf. It is unbuffered, and writes from any thread (the progress bar of
// an apply writes from the apply thread) are kept in order.
#include <cstdio>
#include <mutex>
#include <string>

class CCliCapture {
public:
    CCliCapture();
    ~CCliCapture();
    CCliCapture(const CCliCapture&) = delete;
    CCliCapture& operator=(const CCliCapture&) = delete;

    // Null when the stream could not be made.
    FILE* File() const { return m_pFile; }
    // What was written since the last call.
    std::string Take();

private:
    static ssize_t Write(void* pCookie, const char* pData, size_t nLen);
    FILE* m_pFile = nullptr;
    std::mutex m_mtx;
    std::string m_strData;
};
