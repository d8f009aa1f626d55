// The frames and requests of the control socket: what the program accepts from a velkinctl
// and what it refuses, bytes arriving in any pieces.
#include <gtest/gtest.h>

#include <string>

#include "cli/CtlProtocol.h"

namespace {

// Builds a bare frame header, four length bytes most significant first and then the kind
// character, so tests can state lengths EncodeCtlFrame would never produce. For example, nLen 258
// gives the bytes 00 00 01 02.
std::string Header(uint32_t nLen, char cKind) {
    std::string str;
    for (int nShift = 24; nShift >= 0; nShift -= 8)
        str.push_back(static_cast<char>((nLen >> nShift) & 0xFF));
    str.push_back(cKind);
    return str;
}

TEST(CtlFrameReader, FramesArriveWholeInAnyPieces) {
    const std::string strBytes = EncodeCtlFrame(ECtlKind::Out, "hello\n") +
                                 EncodeCtlFrame(ECtlKind::Err, "") +
                                 EncodeCtlFrame(ECtlKind::Status, "3");
    // A piece of 1 splits every header byte by byte, 3 and 7 cut across frame boundaries, and the
    // whole string delivers all three frames at once. The inner loop drains every complete frame
    // after each Feed, because one piece can finish more than one.
    for (size_t nPiece : {size_t(1), size_t(3), size_t(7), strBytes.size()}) {
        CCtlFrameReader reader;
        std::vector<CCtlFrame> vFrames;
        for (size_t i = 0; i < strBytes.size(); i += nPiece) {
            const std::string strPart = strBytes.substr(i, nPiece);
            reader.Feed(strPart.data(), strPart.size());
            CCtlFrame frame;
            std::string strError;
            while (reader.Next(frame, strError) == CCtlFrameReader::EResult::Frame)
                vFrames.push_back(frame);
        }
        ASSERT_EQ(vFrames.size(), 3u) << "pieces of " << nPiece;
        EXPECT_EQ(vFrames[0].eKind, ECtlKind::Out);
        EXPECT_EQ(vFrames[0].strPayload, "hello\n");
        EXPECT_EQ(vFrames[1].eKind, ECtlKind::Err);
        EXPECT_EQ(vFrames[1].strPayload, "");
        EXPECT_EQ(vFrames[2].eKind, ECtlKind::Status);
        EXPECT_EQ(vFrames[2].strPayload, "3");
        // Nothing may be left over once the last frame has been taken.
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}

// Once the reader has refused input, it stays refused: even a well-formed frame fed afterwards is
// reported Bad and is not buffered.
TEST(CtlFrameReader, RefusesFramesTooLongEmptyOrOfUnknownKindAndStaysRefused) {
    struct Case {
        const char* pszName;
        std::string strBytes;
        const char* pszWhy;
    };
    // The length counts the kind byte. Header(2, 'Z') followed by "x" is therefore one whole frame
    // with a one-byte payload, and it is refused for its kind alone. A length of 0 cannot even
    // hold the kind.
    const Case aCases[] = {
        {"too long", Header(uint32_t(kCtlMaxFrame) + 1, 'O'), "at most"},
        {"length of four gigabytes", Header(0xFFFFFFFFu, 'Q'), "at most"},
        {"empty", Header(0, 'O'), "0 bytes"},
        {"unknown kind", Header(2, 'Z') + "x", "unknown kind"},
    };
    for (const Case& c : aCases) {
        CCtlFrameReader reader;
        reader.Feed(c.strBytes.data(), c.strBytes.size());
        CCtlFrame frame;
        std::string strError;
        EXPECT_EQ(reader.Next(frame, strError), CCtlFrameReader::EResult::Bad) << c.pszName;
        EXPECT_NE(strError.find(c.pszWhy), std::string::npos) << c.pszName << ": " << strError;
        // Whatever comes after is not read as frames.
        const std::string strGood = EncodeCtlFrame(ECtlKind::Status, "0");
        reader.Feed(strGood.data(), strGood.size());
        EXPECT_EQ(reader.Next(frame, strError), CCtlFrameReader::EResult::Bad) << c.pszName;
        EXPECT_EQ(reader.Buffered(), 0u) << c.pszName;
    }
}

TEST(CtlFrameReader, AFrameAtTheLimitIsRead) {
    // A payload of kCtlMaxFrame - 1 plus the kind byte gives a length of exactly kCtlMaxFrame, the
    // largest accepted, one below the "too long" case.
    const std::string strPayload(kCtlMaxFrame - 1, 'x');
    const std::string strBytes = EncodeCtlFrame(ECtlKind::Out, strPayload);
    CCtlFrameReader reader;
    reader.Feed(strBytes.data(), strBytes.size());
    CCtlFrame frame;
    std::string strError;
    ASSERT_EQ(reader.Next(frame, strError), CCtlFrameReader::EResult::Frame) << strError;
    EXPECT_EQ(frame.strPayload.size(), strPayload.size());
}

TEST(CtlRequest, RoundTripsThroughItsFrame) {
    CCtlRequest req;
    // The path with a space, the non-ASCII letters and the embedded quotes check that the JSON
    // encoding keeps each argument intact.
    req.vArgs = {"--data-dir", "/d ir", "profiles", "new", "Ünïcode \"quoted\""};
    req.strCwd = "/home/someone";
    req.bCanAsk = true;
    const std::string strBytes = EncodeCtlRequest(req);
    CCtlFrameReader reader;
    reader.Feed(strBytes.data(), strBytes.size());
    CCtlFrame frame;
    std::string strError;
    ASSERT_EQ(reader.Next(frame, strError), CCtlFrameReader::EResult::Frame);
    ASSERT_EQ(frame.eKind, ECtlKind::Request);
    CCtlRequest back;
    ASSERT_TRUE(ParseCtlRequest(frame.strPayload, back, strError)) << strError;
    EXPECT_EQ(back.vArgs, req.vArgs);
    EXPECT_EQ(back.strCwd, req.strCwd);
    EXPECT_TRUE(back.bCanAsk);
}

TEST(CtlRequest, RefusesMalformedRequestsNamingTheFault) {
    // One byte over the per-argument limit. The loop then runs i from 0 through kCtlMaxArgs
    // inclusive, so strMany holds kCtlMaxArgs + 1 arguments, one over the count limit.
    const std::string strLong(kCtlMaxArgLen + 1, 'a');
    std::string strMany = R"({"cwd":"/","argv":[)";
    for (size_t i = 0; i <= kCtlMaxArgs; ++i)
        strMany += std::string(i ? "," : "") + "\"a\"";
    strMany += "]}";
    struct Case {
        std::string strJson;
        const char* pszWhy;
    };
    // Each error must name the field at fault. argv must be a non-empty array of strings without
    // NUL. cwd must be a non-empty absolute path string. The order of keys does not matter, and an
    // unknown key such as tty is refused.
    const Case aCases[] = {
        {"", "not a JSON object"},
        {"{\"argv\":", "not a JSON object"},
        {"[\"profiles\"]", "not a JSON object"},
        {R"({"cwd":"/"})", "argv"},
        {R"({"cwd":"/","argv":[]})", "argv"},
        {R"({"cwd":"/","argv":"profiles list"})", "argv"},
        {R"({"cwd":"/","argv":["profiles",7]})", "argument"},
        {R"({"cwd":"/","argv":["a\u0000b"]})", "argument"},
        {R"({"cwd":"/","argv":[")" + strLong + "\"]}", "argument"},
        {strMany, "argv"},
        {R"({"argv":["devices"]})", "cwd"},
        {R"({"argv":["devices"],"cwd":"relative"})", "cwd"},
        {R"({"argv":["devices"],"cwd":""})", "cwd"},
        {R"({"argv":["devices"],"cwd":["/"]})", "cwd"},
        {R"({"argv":["devices"],"cwd":"/","tty":"yes"})", "tty"},
    };
    for (const Case& c : aCases) {
        CCtlRequest req;
        std::string strError;
        EXPECT_FALSE(ParseCtlRequest(c.strJson, req, strError)) << c.strJson.substr(0, 80);
        EXPECT_NE(strError.find(c.pszWhy), std::string::npos)
            << c.strJson.substr(0, 80) << ": " << strError;
    }
}

TEST(CtlStatus, TakesOnlyExitStatuses) {
    struct Case {
        const char* psz;
        bool bOk;
        int nStatus;
    };
    // Only plain decimals from 0 to 255 are taken: no sign, no leading zeros, nothing after the
    // digits.
    const Case aCases[] = {{"0", true, 0},    {"2", true, 2},    {"255", true, 255},
                           {"256", false, 0}, {"", false, 0},    {"-1", false, 0},
                           {"1x", false, 0},  {"0001", false, 0}};
    for (const Case& c : aCases) {
        int n = -1;
        EXPECT_EQ(ParseCtlStatus(c.psz, n), c.bOk) << c.psz;
        if (c.bOk) {
            EXPECT_EQ(n, c.nStatus) << c.psz;
        }
    }
}

} // namespace
