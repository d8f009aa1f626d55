/*
 * Turns a macro record into the step text that MacroText.h describes, and reads such text back
 * into a CMacroEdit. FormatMacroText writes the options, then walks the editor's rows and folds a
 * press, an optional pause and a matching release into one click line. ParseMacroText builds a
 * fresh edit line by line through InsertRow, so the editor's budget and limit checks refuse what
 * the editor would refuse. Key names go through a per-layout map built once from the aliases and
 * the key catalogue.
 */
#include "session/MacroText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "config/KeyNames.h"

namespace {

struct CAlias {
    const char* pszName;
    uint8_t byCode;
};

// Names that win over the key catalogue's: written by FormatMacroText for these codes.
const CAlias kAliases[] = {
    {"LShift", 160},    {"RShift", 161},   {"LCtrl", 162},     {"RCtrl", 163},    {"LAlt", 164},
    {"RAlt", 165},      {"LWin", 91},      {"RWin", 92},       {"Shift", 16},     {"Ctrl", 17},
    {"Alt", 18},        {"left", 240},     {"right", 241},     {"middle", 242},   {"forward", 243},
    {"back", 244},      {"wheelup", 245},  {"wheeldown", 246}, {"ArrowLeft", 37}, {"ArrowUp", 38},
    {"ArrowRight", 39}, {"ArrowDown", 40},
};

// Indexed by movement code minus MACRO_CODE_MOVE_FIRST, both when writing and when reading, so the
// order must follow the codes 247..251.
const char* const kMoves[] = {"left", "right", "up", "down", "special"}; // 247..251

// Lower case, without blanks: how names are compared.
std::string Folded(const std::string& str) {
    std::string s;
    for (char c : str)
        if (c != ' ' && c != '\t')
            s += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return s;
}

// Folded name -> code: the aliases, then the catalogue's names (the first code of a name).
const std::map<std::string, uint8_t>& KeyMap(int nLayout) {
    // One map per layout, built on first request and then kept. The returned reference stays valid
    // because inserting another layout into a std::map does not move existing elements.
    static std::map<int, std::map<std::string, uint8_t>> s_maps;
    auto it = s_maps.find(nLayout);
    if (it != s_maps.end())
        return it->second;
    std::map<std::string, uint8_t>& m = s_maps[nLayout];
    // emplace never replaces an entry, so the aliases, inserted first, win over catalogue names.
    // Among catalogue codes that share a folded name, the lowest code wins. A catalogue key that
    // folds to "left" would still read as 240.
    for (const CAlias& a : kAliases)
        m.emplace(Folded(a.pszName), a.byCode);
    for (int n = 1; n < MACRO_CODE_LBUTTON; ++n) {
        const std::string str = Folded(GetKeyName(uint8_t(n), nLayout));
        // Names containing ':' are left out, which keeps them apart from the vk:N form. For those
        // codes MacroKeyToken then writes vk:N, since the name does not read back.
        if (!str.empty() && str.find(':') == std::string::npos)
            m.emplace(str, uint8_t(n));
    }
    return m;
}

bool ParseUnsigned(const std::string& str, uint32_t dwMax, uint32_t& dwOut) {
    // Only digits are accepted, so signs and blanks are refused before strtoull, which would take
    // a leading '-' and wrap. "4294967296" against 0xFFFFFFFF fails the range test.
    if (str.empty() || str.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    const unsigned long long qw = std::strtoull(str.c_str(), nullptr, 10);
    if (errno != 0 || qw > dwMax)
        return false;
    dwOut = uint32_t(qw);
    return true;
}

bool ParseKey(const std::string& strName, int nLayout, uint8_t& byOut) {
    const std::string str = Folded(strName);
    // Checked after folding, so "VK:65" and "vk: 65" both give 65, because the joined tokens lose
    // their blank. A code of 0 and codes from the first mouse code up are refused.
    if (str.rfind("vk:", 0) == 0) {
        uint32_t dw = 0;
        if (!ParseUnsigned(str.substr(3), MACRO_CODE_LBUTTON - 1, dw) || dw == 0)
            return false;
        byOut = uint8_t(dw);
        return true;
    }
    const auto& m = KeyMap(nLayout);
    auto it = m.find(str);
    if (it == m.end())
        return false;
    byOut = it->second;
    return true;
}

std::vector<std::string> Tokens(const std::string& strLine) {
    std::vector<std::string> v;
    std::istringstream in(strLine);
    std::string str;
    while (in >> str)
        v.push_back(str);
    return v;
}

// Rejoins tokens nFrom..nTo-1 with single blanks, so a multi-word key name reaches ParseKey as one
// string whatever spacing the line used.
std::string Join(const std::vector<std::string>& v, size_t nFrom, size_t nTo) {
    std::string s;
    for (size_t i = nFrom; i < nTo; ++i)
        s += (i > nFrom ? " " : "") + v[i];
    return s;
}

} // namespace

CMacroTextRules MacroTextRulesOf(const CGlobalVar& var, const CMacroLimits& limits) {
    CMacroTextRules rules;
    rules.limits = limits;
    rules.nLayout = var.KbType;
    rules.bThirdLoop = MacroThirdLoopOption(var);
    rules.nMouseMask = var.MacroHasMsKey;
    return rules;
}

std::string MacroKeyToken(uint8_t byCode, int nLayout) {
    for (const CAlias& a : kAliases)
        if (a.byCode == byCode)
            return a.pszName;
    if (byCode >= 1 && byCode < MACRO_CODE_LBUTTON) {
        std::string str = GetKeyName(byCode, nLayout);
        // Written without blanks so that a name is one word; taken only when it reads back
        // as this very code.
        std::string strWord;
        for (char c : str)
            if (c != ' ' && c != '\t')
                strWord += c;
        uint8_t byBack = 0;
        // A word that does not read back as byCode falls through to vk:N, for instance when an
        // alias or a lower code owns the same folded name.
        if (!strWord.empty() && strWord[0] != '#' && ParseKey(strWord, nLayout, byBack) &&
            byBack == byCode)
            return strWord;
    }
    return "vk:" + std::to_string(byCode);
}

std::string FormatMacroText(const StMacro& rec, const CMacroTextRules& rules) {
    std::string s = "autodelay ";
    s += rec.bAutoDelay ? "on\n" : "off\n";
    // Loop mode 2 is written as hold, 1 as toggle, and anything else as a count. A stored count of
    // 0 is written as 1, the smallest count SetLoopCount accepts.
    if (rec.nLoopMode == 2)
        s += "loop hold\n";
    else if (rec.nLoopMode == 1)
        s += "loop toggle\n";
    else
        s += "loop " + std::to_string(rec.wLoopCount == 0 ? 1 : rec.wLoopCount) + "\n";
    const std::vector<MacroEditorRow> v = MacroRowsFromRecord(rec, rules.limits);
    for (size_t i = 0; i < v.size(); ++i) {
        const MacroEditorRow& row = v[i];
        // The low byte is the code and the next byte the amount. 1529 = 249 + 5 * 256 reads as
        // code 249 (move up) with amount 5.
        const uint8_t byCode = uint8_t(row.dwValue & 0xFF);
        const uint32_t dwAmount = (row.dwValue >> 8) & 0xFF;
        switch (row.nKind) {
        case MACRO_ROW_PRESS: {
            // press, [pause], release of the same code: one click line
            const bool bPause = i + 1 < v.size() && v[i + 1].nKind == MACRO_ROW_PAUSE;
            const size_t nRelease = i + (bPause ? 2 : 1);
            if (nRelease < v.size() && v[nRelease] == MacroEditorRow{MACRO_ROW_RELEASE, byCode}) {
                s += "click " + MacroKeyToken(byCode, rules.nLayout) + " " +
                     std::to_string(bPause ? v[i + 1].dwValue : 0) + "\n";
                i = nRelease;
            } else {
                s += "down " + MacroKeyToken(byCode, rules.nLayout) + "\n";
            }
            break;
        }
        case MACRO_ROW_RELEASE:
            s += "up " + MacroKeyToken(byCode, rules.nLayout) + "\n";
            break;
        case MACRO_ROW_PAUSE:
            s += "wait " + std::to_string(row.dwValue) + "\n";
            break;
        case MACRO_ROW_WHEEL:
            s += std::string("wheel ") + (byCode == MACRO_CODE_WHEEL_UP ? "up " : "down ") +
                 std::to_string(dwAmount) + "\n";
            break;
        case MACRO_ROW_MOVE:
            s += std::string("move ") + kMoves[byCode - MACRO_CODE_MOVE_FIRST];
            // The amount is left out only for a special move of 0, the one case where the parser
            // lets it be omitted and reads it as 0.
            if (byCode != MACRO_CODE_SPECIAL || dwAmount != 0)
                s += " " + std::to_string(dwAmount);
            s += "\n";
            break;
        }
    }
    return s;
}

bool ParseMacroText(const std::string& strText, const CMacroTextRules& rules, CMacroEdit& out,
                    std::string& strError) {
    // Assigning a fresh edit drops out's rows, options and dirty bits, and takes the limits, third
    // loop option and mouse mask from rules. Clear then gives a new record's options.
    out = CMacroEdit(rules.limits, rules.bThirdLoop, rules.nMouseMask);
    out.Clear();
    bool bPressed = false;
    int nLine = 0;
    size_t nPos = 0;
    auto Fail = [&](const std::string& strWhy) {
        strError = "line " + std::to_string(nLine) + ": " + strWhy;
        return false;
    };
    auto Insert = [&](const MacroEditorRow& row) {
        CMacroEditResult r = out.InsertRow(-1, row);
        if (!r)
            strError = "line " + std::to_string(nLine) + ": " + r.strMessage;
        return r.bOk;
    };
    // The <= keeps a last line that has no newline. Text ending in '\n' gives one extra empty
    // line, which is skipped. Empty text is read as one empty line and yields an empty macro.
    while (nPos <= strText.size()) {
        size_t nEnd = strText.find('\n', nPos);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        std::string strLine = strText.substr(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        ++nLine;
        if (strLine.find('\0') != std::string::npos)
            return Fail("holds a zero byte");
        const std::vector<std::string> v = Tokens(strLine);
        if (v.empty() || v[0][0] == '#')
            continue;
        const std::string strWord = Folded(v[0]);
        uint32_t dw = 0;
        if (strWord == "autodelay") {
            if (v.size() != 2 || (Folded(v[1]) != "on" && Folded(v[1]) != "off"))
                return Fail("write autodelay on or autodelay off");
            out.SetAutoDelay(Folded(v[1]) == "on");
        } else if (strWord == "loop") {
            if (v.size() != 2)
                return Fail("write loop N, loop hold or loop toggle");
            const std::string strMode = Folded(v[1]);
            CMacroEditResult r;
            if (strMode == "hold") {
                r = out.SetLoopMode(2);
            } else if (strMode == "toggle") {
                r = out.SetLoopMode(1);
            } else if (ParseUnsigned(strMode, 0xFFFFFFFF, dw)) {
                // Mode 0 resets the count to 1 before the count is set. The parsed value is capped
                // at INT_MAX for the int parameter, and SetLoopCount refuses 0 and anything above
                // the largest count.
                r = out.SetLoopMode(0);
                if (r)
                    r = out.SetLoopCount(int(std::min<uint32_t>(dw, 0x7FFFFFFF)));
            } else {
                return Fail("write loop N, loop hold or loop toggle");
            }
            if (!r)
                return Fail(r.strMessage);
        } else if (strWord == "down" || strWord == "up" || strWord == "click") {
            const bool bClick = strWord == "click";
            if (v.size() < (bClick ? 3u : 2u))
                return Fail(bClick ? "write click KEY MS" : "write " + strWord + " KEY");
            // For click the last token is the pause, so the key name is every token between the
            // step word and it.
            const std::string strKey = Join(v, 1, bClick ? v.size() - 1 : v.size());
            uint8_t byCode = 0;
            if (!ParseKey(strKey, rules.nLayout, byCode))
                return Fail("unknown key " + strKey);
            uint32_t dwMs = 0;
            if (bClick && !ParseUnsigned(v.back(), 0xFFFFFFFF, dwMs))
                return Fail("the pause of a click is a number of ms: " + v.back());
            // Commit drops rows before the first press, so a release, pause, wheel or move before
            // any down or click is refused here rather than lost on saving.
            if (strWord == "up" && !bPressed)
                return Fail("a step before the first press would be dropped; begin with down "
                            "or click");
            if (strWord != "up") {
                // Press and release go in together, or neither (the editor's key insertion).
                if (bClick) {
                    // The click is first tried on a copy with auto delay off, so the copy gets
                    // only the press and release. If that pair does not fit, the step is refused
                    // before out gets a lone press. The click's own pause is added separately
                    // below.
                    CMacroEdit probe = out;
                    probe.SetAutoDelay(false);
                    if (CMacroEditResult r = probe.InsertKey(-1, byCode); !r)
                        return Fail(r.strMessage);
                }
                if (!Insert({MACRO_ROW_PRESS, byCode}))
                    return false;
                bPressed = true;
            }
            // A pause of 0 adds no row, so "click KEY 0" becomes a press followed by a release.
            if (bClick && dwMs != 0 && !Insert({MACRO_ROW_PAUSE, dwMs}))
                return false;
            if (strWord != "down" && !Insert({MACRO_ROW_RELEASE, byCode}))
                return false;
        } else if (strWord == "wait") {
            if (v.size() != 2 || !ParseUnsigned(v[1], 0xFFFFFFFF, dw))
                return Fail("write wait MS");
            if (!bPressed)
                return Fail("a step before the first press would be dropped; begin with down "
                            "or click");
            if (!Insert({MACRO_ROW_PAUSE, dw}))
                return false;
        } else if (strWord == "wheel" || strWord == "move") {
            const bool bWheel = strWord == "wheel";
            int nCode = -1;
            if (v.size() >= 2) {
                const std::string strDir = Folded(v[1]);
                if (bWheel && (strDir == "up" || strDir == "down"))
                    nCode = strDir == "up" ? MACRO_CODE_WHEEL_UP : MACRO_CODE_WHEEL_DOWN;
                for (int i = 0; !bWheel && i < 5; ++i)
                    if (strDir == kMoves[i])
                        nCode = MACRO_CODE_MOVE_FIRST + i;
            }
            const bool bAmountOptional = nCode == MACRO_CODE_SPECIAL;
            if (nCode < 0 || v.size() > 3 || (v.size() < 3 && !bAmountOptional))
                return Fail(bWheel ? "write wheel up N or wheel down N"
                                   : "write move left|right|up|down N or move special");
            if (v.size() == 3 && !ParseUnsigned(v[2], 255, dw))
                return Fail("the amount is a number from 0 to 255: " + v[2]);
            if (v.size() < 3)
                dw = 0;
            if (!bPressed)
                return Fail("a step before the first press would be dropped; begin with down "
                            "or click");
            // The value packs the code with the amount above it: "move up 5" gives 249 | 5 << 8 =
            // 1529.
            if (!Insert({bWheel ? MACRO_ROW_WHEEL : MACRO_ROW_MOVE, uint32_t(nCode) | dw << 8}))
                return false;
        } else {
            return Fail("unknown step " + v[0] +
                        " (down, up, click, wait, wheel, move, loop, autodelay)");
        }
    }
    // Everything is marked changed so that a commit writes the parsed text whole, including parts
    // equal to the record.
    out.MarkChanged(MACRO_DIRTY_EVENTS | MACRO_DIRTY_OPTIONS);
    return true;
}
