// Control characters in names: found in any of their forms (C0, DEL, C1 in UTF-8) and never
// confused with the letters of other scripts; written out as escapes for a terminal.
#include <gtest/gtest.h>

#include "storage/MacroFile.h"
#include "storage/NameText.h"

TEST(NameText, ControlCharactersAreFoundAndWrittenOut) {
    struct Case {
        std::string strName;
        bool bControl;
        std::string strPrintable;
    };
    const Case aCases[] = {
        {"Plain name", false, "Plain name"},
        {"Ünïcödé ✓ 名前", false, "Ünïcödé ✓ 名前"},
        {"Two\nLines", true, "Two\\x0ALines"},
        {"Esc\x1b[2J", true, "Esc\\x1B[2J"},
        {"Tab\tbed", true, "Tab\\x09bed"},
        {"Del\x7f", true, "Del\\x7F"},
        {"C1 \xc2\x9b"
         "31m",
         true, "C1 \\u009B31m"},                     // the one-character CSI
        {"NBSP\xc2\xa0ok", false, "NBSP\xc2\xa0ok"}, // U+00A0 is no control
        {std::string("Nul\0in", 6), true, "Nul\\x00in"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.strPrintable);
        EXPECT_EQ(HasControlCharacter(c.strName), c.bControl);
        EXPECT_EQ(PrintableText(c.strName), c.strPrintable);
        // The editors' name check refuses what holds one; a name from a file loses them.
        std::string strMacro = c.strName;
        EXPECT_EQ(CheckMacroName(strMacro), !c.bControl);
        EXPECT_FALSE(HasControlCharacter(SafeNameFromFile(c.strName)));
    }
}
