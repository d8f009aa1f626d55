// Reading rules of the installation's INI files.
#include <gtest/gtest.h>

#include "config/IniFile.h"
#include "platform/MessageBox.h"

namespace {
// Reads INI text from memory through the same decoding and parsing as a file, and returns the
// CIniFile by value.
CIniFile FromText(const std::string& strText) {
    CIniFile ini;
    ini.LoadFromBytes(strText.data(), strText.size());
    return ini;
}

// Routes message boxes into its own sink for as long as it lives. Declared inside a loop, it gives
// each case an empty sink and unhooks it before the sink is destroyed.
struct SinkGuard {
    SinkGuard() { SetMessageBoxSink(&sink); }
    ~SinkGuard() { SetMessageBoxSink(nullptr); }
    CCollectingMessageSink sink;
};
} // namespace

// The default 7 comes back only when no number can be read at all. A leading number is taken even
// when junk follows: "12abc" gives 12, while "0x" gives 0 rather than 7. Hex needs 0x or 0X,
// "0xffffffff" wraps to -1 in 32 bits, and surrounding quotes are dropped.
TEST(IniReader, Integers) {
    struct Case {
        const char* pszValue;
        int32_t nExpected;
    } cases[] = {
        {"42", 42},         {"  42  ", 42},     {"-1", -1}, {"0x125", 0x125}, {"0X1000", 0x1000},
        {"0xffffffff", -1}, {"12abc", 12},      {"0x", 0},  {"abc", 7},       {"", 7},
        {"+5", 5},          {"\"0x20\"", 0x20},
    };
    for (const Case& c : cases) {
        CIniFile ini = FromText(std::string("[OPT]\nKey=") + c.pszValue + "\n");
        EXPECT_EQ(ini.GetInt("OPT", "Key", 7), c.nExpected) << "value '" << c.pszValue << "'";
    }
    EXPECT_EQ(FromText("[OPT]\n").GetInt("OPT", "Key", 7), 7);
}

// Section and key names match in any case, CRLF endings are stripped, and the first occurrence
// wins. A second "title" in [opt] and a later repeated [OPT] section are both ignored.
TEST(IniReader, SectionsAndKeysIgnoreCaseAndFirstWins) {
    CIniFile ini = FromText(
        "[opt]\r\nTITLE=First\r\ntitle=Second\r\n[Other]\r\nTitle=X\r\n[OPT]\r\nTitle=Third\r\n");
    EXPECT_EQ(ini.GetString("OPT", "Title", "", 100), "First");
    EXPECT_EQ(ini.GetString("other", "title", "", 100), "X");
    EXPECT_TRUE(ini.HasSection("OpT"));
    EXPECT_FALSE(ini.Raw("OPT", "Missing").has_value());
}

// The capacity counts a terminator, as a C buffer would: 10 leaves 9 characters, "1.2.3.4.5". It
// counts characters, not bytes: 3 keeps "é" and "t", which are 3 bytes.
TEST(IniReader, StringsAreCutToTheirBuffer) {
    CIniFile ini = FromText("[OPT]\nVer=1.2.3.4.5.6.7\nName=\xC3\xA9t\xC3\xA9\n");
    EXPECT_EQ(ini.GetString("OPT", "Ver", "", 10), "1.2.3.4.5");
    EXPECT_EQ(ini.GetString("OPT", "Name", "", 3), "\xC3\xA9t"); // characters, not bytes
    EXPECT_EQ(ini.GetString("OPT", "None", "dflt", 30), "dflt");
}

// GetList reads comma-separated numbers in the given base into v, up to the capacity, and returns
// how many it took. Parsing stops at the first item that is not made only of digits. Empty items
// are skipped, and a 32-bit overflow ends the list, though 4294967295 still wraps to -1.
TEST(IniReader, NumberLists) {
    struct Case {
        const char* pszValue;
        int nBase;
        int nCapacity;
        std::vector<int32_t> vExpected;
    } cases[] = {
        {"1,2,3", 10, 10, {1, 2, 3}},
        {"1, 2 ,3", 10, 10, {1, 2, 3}},  // blanks around items are allowed
        {"1,,2,", 10, 10, {1, 2}},       // empty items skipped
        {"1,2x,3", 10, 10, {1}},         // stops at the first bad item
        {"1,-2,3", 10, 10, {1}},         // a sign is not a digit
        {"1 2,3", 10, 10, {}},           // a blank inside an item
        {"1,2,3,4,5", 10, 3, {1, 2, 3}}, // capacity
        {"ff,0x10,A", 16, 10, {255}},    // a 0x prefix is no digit, not even in base 16
        {"0X1f,2", 16, 10, {}},
        {"0x", 16, 10, {}},
        {"10,g", 16, 10, {16}},
        {"7,4294967295,4294967296,9", 10, 10, {7, -1}}, // a number wider than 32 bits stops it
        {"", 10, 10, {}},
    };
    for (const Case& c : cases) {
        CIniFile ini = FromText(std::string("[S]\nL=") + c.pszValue + "\n");
        std::vector<int32_t> v;
        int n = ini.GetList("S", "L", c.nBase, v, c.nCapacity);
        EXPECT_EQ(n, static_cast<int>(c.vExpected.size())) << c.pszValue;
        EXPECT_EQ(v, c.vExpected) << c.pszValue;
    }
}

// Components pack red into the low byte: 67, 156, 200 gives 67 + 156*256 + 200*65536 = 13147203.
// Missing components count as 0, while an empty or missing value gives the default.
TEST(IniReader, Colours) {
    CIniFile ini = FromText("[S]\nA=67,156,200\nB=255\nC=1,2\nD=\n");
    EXPECT_EQ(ini.GetColor("S", "A", 5), 67u + 156u * 256 + 200u * 65536);
    EXPECT_EQ(ini.GetColor("S", "B", 5), 255u); // missing components are 0
    EXPECT_EQ(ini.GetColor("S", "C", 5), 1u + 2u * 256);
    EXPECT_EQ(ini.GetColor("S", "D", 5), 5u); // an empty value counts as missing
    EXPECT_EQ(ini.GetColor("S", "Missing", 0x123456), 0x123456u);
}

// GetRect uses the first four numbers and ignores any more. Fewer than four makes it return false,
// leave rc untouched, and raise one "Wrong rect num" box. An empty or missing value fails
// silently. GetPoint behaves alike but returns its default.
TEST(IniReader, RectanglesAndPoints) {
    SinkGuard guard;
    CIniFile ini = FromText(
        "[S]\nGood=10,20,110,220,99\nNeg=-5,-6,7,8\nShort=1,2,3\nEmpty=\nPt=3,4\nPtShort=9\n");
    RECT rc{1, 1, 1, 1};
    EXPECT_TRUE(ini.GetRect("S", "Good", rc));
    EXPECT_EQ(rc, (RECT{10, 20, 110, 220}));
    EXPECT_TRUE(ini.GetRect("S", "Neg", rc));
    EXPECT_EQ(rc, (RECT{-5, -6, 7, 8}));
    EXPECT_TRUE(guard.sink.m_vEntries.empty());

    rc = RECT{1, 1, 1, 1};
    EXPECT_FALSE(ini.GetRect("S", "Missing", rc));
    EXPECT_FALSE(ini.GetRect("S", "Empty", rc));
    EXPECT_TRUE(guard.sink.m_vEntries.empty()); // silently
    EXPECT_FALSE(ini.GetRect("S", "Short", rc));
    EXPECT_EQ(rc, (RECT{1, 1, 1, 1}));
    ASSERT_EQ(guard.sink.m_vEntries.size(), 1u);
    EXPECT_EQ(guard.sink.m_vEntries[0].strTitle, "Error");
    EXPECT_EQ(guard.sink.m_vEntries[0].strText, "Wrong rect num");

    EXPECT_EQ(ini.GetPoint("S", "Pt", POINT{0, 0}), (POINT{3, 4}));
    EXPECT_EQ(ini.GetPoint("S", "Missing", POINT{30, 40}), (POINT{30, 40}));
    EXPECT_EQ(ini.GetPoint("S", "Empty", POINT{30, 40}), (POINT{30, 40})); // silently
    EXPECT_EQ(ini.GetPoint("S", "PtShort", POINT{30, 40}), (POINT{30, 40}));
    ASSERT_EQ(guard.sink.m_vEntries.size(), 2u);
    EXPECT_EQ(guard.sink.m_vEntries[1].strText, "Wrong POINT num");
}

// The UTF-16LE text is built by hand, low byte first after the FF FE byte order mark. Each
// encoding comes back as UTF-8.
TEST(IniReader, Encodings) {
    // UTF-16LE with BOM and CRLF.
    std::u16string strWide = u"[OPT]\r\nTitle=Gr\u00FC\u00DFe\r\n";
    std::string strBytes = "\xFF\xFE";
    for (char16_t c : strWide) {
        strBytes += static_cast<char>(c & 0xFF);
        strBytes += static_cast<char>(c >> 8);
    }
    EXPECT_EQ(FromText(strBytes).GetString("OPT", "Title", "", 100), "Gr\xC3\xBC\xC3\x9F"
                                                                     "e");
    // UTF-8 with BOM, UTF-8 without, and Windows-1252 bytes that are not valid UTF-8.
    EXPECT_EQ(FromText("\xEF\xBB\xBF[OPT]\nTitle=Gr\xC3\xBC\n").GetString("OPT", "Title", "", 100),
              "Gr\xC3\xBC");
    // Bytes that are not valid UTF-8 are read as Windows-1252: 0xFC becomes ü and 0x80 becomes €,
    // each re-encoded in UTF-8.
    EXPECT_EQ(FromText("[OPT]\nTitle=Gr\xFC\x80\n").GetString("OPT", "Title", "", 100),
              "Gr\xC3\xBC\xE2\x82\xAC");
}

// A file that cannot be opened leaves the reader not loaded, and every getter returns its default.
TEST(IniReader, MissingFileReadsAsEmpty) {
    CIniFile ini("/nonexistent/cfg.ini");
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_EQ(ini.GetInt("OPT", "TrayIcon", 2), 2);
}

// Positions and sizes at the integer limits: within +-16777215 they are taken as written,
// beyond they are taken as the limit with a message naming where and what, never negated
// or wrapped.
TEST(IniReader, RectangleAndPointNumbersAtTheLimits) {
    struct Case {
        const char* pszValue;
        int32_t nExpected;
        const char* pszShown; // the value in the message; null: no message
    } cases[] = {
        {"16777215", 16777215, nullptr},
        {"-16777215", -16777215, nullptr},
        {"+0", 0, nullptr},
        {"-0", 0, nullptr},
        {"16777216", 16777215, "16777216"},
        {"-16777216", -16777215, "-16777216"},
        {"2147483647", 16777215, "2147483647"},
        {"-2147483648", -16777215, "-2147483648"},
        {"2147483648", 16777215, "2147483648"},
        {"+4294967295", 16777215, "4294967295"},
        {"-4294967295", -16777215, "-4294967295"},
    };
    // Each value appears twice in rc, as left and right, and once in pt. So an out-of-range value
    // raises three messages: entries 0 and 1 for rc and entry 2 for pt. The message shows the
    // value as written, minus any plus sign.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszValue);
        SinkGuard guard;
        const std::string v = c.pszValue;
        CIniFile ini = FromText("[OPT]\nrc=" + v + ",1," + v + ",2\npt=3," + v + "\n");
        RECT rc{};
        ASSERT_TRUE(ini.GetRect("OPT", "rc", rc));
        EXPECT_EQ(rc, (RECT{c.nExpected, 1, c.nExpected, 2}));
        EXPECT_EQ(ini.GetPoint("OPT", "pt", POINT{0, 0}), (POINT{3, c.nExpected}));
        if (!c.pszShown) {
            EXPECT_TRUE(guard.sink.m_vEntries.empty());
            continue;
        }
        ASSERT_EQ(guard.sink.m_vEntries.size(), 3u);
        const std::string strTail = std::string(": ") + c.pszShown +
                                    " is outside -16777215..16777215; taken as " +
                                    std::to_string(c.nExpected);
        EXPECT_EQ(guard.sink.m_vEntries[0].strTitle, "Error");
        EXPECT_EQ(guard.sink.m_vEntries[0].strText, "[OPT] rc" + strTail);
        EXPECT_EQ(guard.sink.m_vEntries[2].strText, "[OPT] pt" + strTail);
    }
}

// Single positions (GetInt forms, which wrap at 32 bits as the installations expect) are
// limited the same way.
TEST(IniReader, SinglePositionsAtTheLimits) {
    // GetCoord parses like GetInt, so 0x80000000 first wraps to -2147483648 and is then clamped to
    // -16777215 with one message. Unreadable "junk" gives the default 5 without a message.
    struct Case {
        const char* pszValue;
        int32_t nExpected;
        size_t nMessages;
    } cases[] = {
        {"430", 430, 0},
        {"-16777215", -16777215, 0},
        {"0x7fffffff", 16777215, 1},
        {"-2147483648", -16777215, 1},
        {"0x80000000", -16777215, 1},
        {"junk", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszValue);
        SinkGuard guard;
        CIniFile ini = FromText(std::string("[OPT]\nProfileGpY=") + c.pszValue + "\n");
        EXPECT_EQ(ini.GetCoord("OPT", "ProfileGpY", 5), c.nExpected);
        EXPECT_EQ(guard.sink.m_vEntries.size(), c.nMessages);
    }
}
