/*
 * Encodes and decodes the framed messages of the control socket between velkinctl and the running
 * program. A frame starts with a 4-byte big-endian length that counts the kind byte and the
 * payload, followed by that kind byte and the payload. A request's payload is a JSON object with
 * argv, cwd and tty, checked against count and size limits; a status payload is one to three
 * decimal digits. CCtlFrameReader buffers bytes as they arrive, hands out whole frames, and stays
 * bad once a header is malformed.
 */
#include "cli/CtlProtocol.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {
// Any byte outside the listed kinds in the kind position makes the reader treat the stream as bad.
bool KnownKind(char c) {
    switch (static_cast<ECtlKind>(c)) {
    case ECtlKind::Request:
    case ECtlKind::Answer:
    case ECtlKind::Out:
    case ECtlKind::Err:
    case ECtlKind::Ask:
    case ECtlKind::Status:
        return true;
    }
    return false;
}

bool UsableText(const std::string& str, size_t nMax) {
    return str.size() <= nMax && str.find('\0') == std::string::npos;
}
} // namespace

std::string EncodeCtlFrame(ECtlKind eKind, const std::string& strPayload) {
    // Longer payloads are cut so the length never exceeds what the reader accepts. For example, a
    // 10-byte payload gives length 11, written as 00 00 00 0B, then the kind byte and the 10
    // bytes, 15 bytes in all.
    const size_t nPayload = std::min(strPayload.size(), kCtlMaxFrame - 1);
    const uint32_t nLen = static_cast<uint32_t>(nPayload + 1);
    std::string str;
    str.reserve(nLen + 4);
    for (int nShift = 24; nShift >= 0; nShift -= 8)
        str.push_back(static_cast<char>((nLen >> nShift) & 0xFF));
    str.push_back(static_cast<char>(eKind));
    str.append(strPayload, 0, nPayload);
    return str;
}

std::string EncodeCtlRequest(const CCtlRequest& req) {
    const nlohmann::json j = {{"argv", req.vArgs}, {"cwd", req.strCwd}, {"tty", req.bCanAsk}};
    // Invalid UTF-8 in an argument or folder is replaced instead of making the dump throw.
    return EncodeCtlFrame(ECtlKind::Request,
                          j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool ParseCtlRequest(const std::string& strPayload, CCtlRequest& req, std::string& strError) {
    // Parsing without exceptions yields a discarded value on bad JSON, so a malformed request
    // becomes an error text rather than an exception.
    const nlohmann::json j = nlohmann::json::parse(strPayload, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        strError = "the request is not a JSON object";
        return false;
    }
    const auto itArgs = j.find("argv");
    if (itArgs == j.end() || !itArgs->is_array() || itArgs->empty() ||
        itArgs->size() > kCtlMaxArgs) {
        strError = "the request's argv is not a list of 1 to " + std::to_string(kCtlMaxArgs) +
                   " arguments";
        return false;
    }
    req.vArgs.clear();
    for (const nlohmann::json& a : *itArgs) {
        if (!a.is_string() || !UsableText(a.get_ref<const std::string&>(), kCtlMaxArgLen)) {
            strError = "an argument of the request is not a text of at most " +
                       std::to_string(kCtlMaxArgLen) + " bytes without NUL";
            return false;
        }
        req.vArgs.push_back(a.get<std::string>());
    }
    const auto itCwd = j.find("cwd");
    if (itCwd == j.end() || !itCwd->is_string() ||
        !UsableText(itCwd->get_ref<const std::string&>(), kCtlMaxArgLen) ||
        itCwd->get_ref<const std::string&>().empty() ||
        itCwd->get_ref<const std::string&>()[0] != '/') {
        strError = "the request's cwd is not an absolute folder";
        return false;
    }
    req.strCwd = itCwd->get<std::string>();
    const auto itTty = j.find("tty");
    if (itTty != j.end() && !itTty->is_boolean()) {
        strError = "the request's tty is not true or false";
        return false;
    }
    // An absent tty means no questions can be asked.
    req.bCanAsk = itTty != j.end() && itTty->get<bool>();
    return true;
}

bool ParseCtlStatus(const std::string& strPayload, int& nStatus) {
    // At most three digits and a ceiling of 255 keep the status within an exit code's range: "007"
    // parses to 7, while "256" is refused.
    if (strPayload.empty() || strPayload.size() > 3)
        return false;
    int n = 0;
    for (char c : strPayload) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    if (n > 255)
        return false;
    nStatus = n;
    return true;
}

void CCtlFrameReader::Feed(const char* pData, size_t nLen) {
    if (m_bBad)
        return;
    // What was read already goes before more is kept.
    if (m_nPos > 0 && m_nPos == m_strBuf.size()) {
        m_strBuf.clear();
        m_nPos = 0;
    } else if (m_nPos > kCtlMaxFrame) {
        m_strBuf.erase(0, m_nPos);
        m_nPos = 0;
    }
    m_strBuf.append(pData, nLen);
}

CCtlFrameReader::EResult CCtlFrameReader::Next(CCtlFrame& frame, std::string& strError) {
    if (m_bBad) {
        strError = m_strBadWhy;
        return EResult::Bad;
    }
    // Five bytes hold the length and the kind, so the header is checked before the payload
    // arrives.
    if (Buffered() < 5)
        return EResult::NeedMore;
    const auto* p = reinterpret_cast<const unsigned char*>(m_strBuf.data() + m_nPos);
    const uint32_t nLen =
        (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    // After a bad header the frame boundaries are lost, so the buffer is dropped and every later
    // call reports the same error.
    if (nLen == 0 || nLen > kCtlMaxFrame || !KnownKind(static_cast<char>(p[4]))) {
        m_bBad = true;
        m_strBadWhy = nLen == 0 || nLen > kCtlMaxFrame
                          ? "a frame of " + std::to_string(nLen) + " bytes (at most " +
                                std::to_string(kCtlMaxFrame) + ")"
                          : "a frame of unknown kind";
        m_strBuf.clear();
        m_nPos = 0;
        strError = m_strBadWhy;
        return EResult::Bad;
    }
    // For example, a length of 11 needs 15 buffered bytes, and the payload is the 10 bytes after
    // the kind byte.
    if (Buffered() < size_t(nLen) + 4)
        return EResult::NeedMore;
    frame.eKind = static_cast<ECtlKind>(p[4]);
    frame.strPayload.assign(m_strBuf, m_nPos + 5, nLen - 1);
    m_nPos += size_t(nLen) + 4;
    return EResult::Frame;
}
