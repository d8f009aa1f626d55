#pragma once
// What velkinctl and the running program say to each other over the control socket. Every
// message is a frame: four bytes of length (big-endian, counting the kind byte and the
// payload), one kind byte and the payload. velkinctl sends one request (its command line,
// folder and whether it can ask the user), then an answer to each question; the program
// sends output for standard output and error, questions, and last the exit status. A frame
// longer than kCtlMaxFrame or of an unknown kind ends the conversation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kCtlMaxFrame = 1 << 20;
inline constexpr size_t kCtlMaxArgs = 256;
inline constexpr size_t kCtlMaxArgLen = 4096;

enum class ECtlKind : char {
    Request = 'Q', // velkinctl: the request, as JSON
    Answer = 'R',  // velkinctl: "y" or "n"
    Out = 'O',     // program: bytes for standard output
    Err = 'E',     // program: bytes for standard error
    Ask = 'A',     // program: a yes/no question
    Status = 'S',  // program: the exit status, in decimal; the last frame
};

struct CCtlFrame {
    ECtlKind eKind = ECtlKind::Request;
    std::string strPayload;
};

struct CCtlRequest {
    std::vector<std::string> vArgs; // the command line after the program name
    std::string strCwd;             // velkinctl's current folder (absolute)
    bool bCanAsk = false;           // velkinctl's standard input is a terminal
};

// The frame's bytes; payloads longer than a frame holds are cut to it.
std::string EncodeCtlFrame(ECtlKind eKind, const std::string& strPayload);
std::string EncodeCtlRequest(const CCtlRequest& req);
// Reads a request's JSON; false with strError naming what is wrong.
bool ParseCtlRequest(const std::string& strPayload, CCtlRequest& req, std::string& strError);
// The exit status of a Status frame; false when the payload is not one (0..255).
bool ParseCtlStatus(const std::string& strPayload, int& nStatus);

// Gathers frames from the bytes as they arrive.
class CCtlFrameReader {
public:
    enum class EResult { NeedMore, Frame, Bad };
    void Feed(const char* pData, size_t nLen);
    // The next whole frame; Bad (with strError) for a frame too long or of no known kind,
    // after which the reader stays bad.
    EResult Next(CCtlFrame& frame, std::string& strError);
    size_t Buffered() const { return m_strBuf.size() - m_nPos; }

private:
    std::string m_strBuf;
    size_t m_nPos = 0;
    bool m_bBad = false;
    std::string m_strBadWhy;
};
