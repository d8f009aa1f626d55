// Macro texts over arbitrary bytes: a text that parses commits to a record whose own text
// parses again to the very same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "session/MacroText.h"
#include "storage/MacroFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    CMacroTextRules rules;
    rules.limits = CMacroLimits{1, 506, 20, 255, 4095, 168};
    // The input's length parity switches bThirdLoop, so both settings are reached.
    rules.bThirdLoop = (nSize & 1) != 0;
    rules.nMouseMask = 0x7F;
    CMacroEdit edit(rules.limits);
    std::string strError;
    if (!ParseMacroText(strText, rules, edit, strError)) {
        // A refusal must name its line: an error not starting with "line " aborts.
        if (strError.rfind("line ", 0) != 0)
            abort();
        return 0;
    }
    StMacro rec;
    NewMacroRecord(rec, "fuzz");
    edit.Commit(rec);
    const std::string strBack = FormatMacroText(rec, rules);
    CMacroEdit again(rules.limits);
    // The record's own text must parse again under the same rules.
    if (!ParseMacroText(strBack, rules, again, strError))
        abort();
    StMacro rec2;
    NewMacroRecord(rec2, "fuzz");
    again.Commit(rec2);
    // Only events, loop mode, loop count and auto delay are compared; both records take their name
    // from NewMacroRecord.
    if (std::memcmp(rec.Events, rec2.Events, sizeof rec.Events) != 0 ||
        rec.nLoopMode != rec2.nLoopMode || rec.wLoopCount != rec2.wLoopCount ||
        rec.bAutoDelay != rec2.bAutoDelay)
        abort();
    return 0;
}
