// What a velkinctl sends to the program's control socket is outside input: frames in any
// pieces, then a request's JSON. Neither may crash the program, a frame the reader takes
// must be whole, and a request it accepts must hold only what the parser promises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/CtlProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize == 0)
        return 0;
    // The first byte chooses how the rest is cut into the pieces reads deliver.
    const size_t nPiece = size_t(pData[0] % 16) + 1;
    const std::string strInput(reinterpret_cast<const char*>(pData) + 1, nSize - 1);
    CCtlFrameReader reader;
    for (size_t i = 0; i < strInput.size(); i += nPiece) {
        const std::string strPart = strInput.substr(i, nPiece);
        reader.Feed(strPart.data(), strPart.size());
        CCtlFrame frame;
        std::string strError;
        while (reader.Next(frame, strError) == CCtlFrameReader::EResult::Frame) {
            if (frame.strPayload.size() >= kCtlMaxFrame)
                __builtin_trap();
            if (frame.eKind != ECtlKind::Request)
                continue;
            CCtlRequest req;
            if (!ParseCtlRequest(frame.strPayload, req, strError))
                continue;
            if (req.vArgs.empty() || req.vArgs.size() > kCtlMaxArgs || req.strCwd.empty() ||
                req.strCwd[0] != '/')
                __builtin_trap();
            for (const std::string& str : req.vArgs)
                if (str.size() > kCtlMaxArgLen || str.find('\0') != std::string::npos)
                    __builtin_trap();
        }
    }
    // The payload alone, as a request.
    CCtlRequest req;
    std::string strError;
    ParseCtlRequest(strInput, req, strError);
    return 0;
}
