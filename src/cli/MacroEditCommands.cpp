// velkinctl macros new / edit / rename / delete / folder and bullets: the macro and bullet
// editors' commands, through the same session operations, with macros written as text
// (session/MacroText.h). A refusal prints the editor's message and ends with status 1;
// nothing has changed then.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cli/CliContext.h"
#include "cli/CliSession.h"
#include "cli/KeyAssignJson.h"
#include "cli/StorageJson.h"
#include "config/GlobalVar.h"
#include "platform/FileLookup.h"
#include "session/MacroText.h"
#include "session/Session.h"

namespace {

// One set of option values shared by every macro and bullet subcommand. CLI11 binds options to
// these fields, and only the callback of the subcommand that runs reads them.
struct CEditArgs {
    std::string strId, strName, strFrom, strFolder, strPath;
    bool bBullet = false;
    int nShots = 0, nHold = 0, nDelay = 0, nPull = 0;
    bool bContinuous = false;
    std::string strStdin; // the text read from standard input before the hand-over
    // Clear assigns a fresh value in place, so the field addresses already bound to options stay
    // valid.
    void Clear() { *this = CEditArgs(); }
};
// Global, so the bound fields outlive registration and are still there when the callbacks run
// after parsing.
CEditArgs g_edit;

uint32_t ParseMacroId(const std::string& strArg) {
    // Accepts whatever strtoull reads in base 0 with nothing left over, so "0x1A" gives 26. A
    // leading '-' is refused because strtoull would negate and wrap it. errno or a value above
    // 0xFFFFFFFF means out of range. Every failure exits with status 2.
    errno = 0;
    char* pEnd = nullptr;
    const unsigned long long qw = strtoull(strArg.c_str(), &pEnd, 0);
    if (strArg.empty() || strArg[0] == '-' || *pEnd != '\0' || errno != 0 || qw > 0xFFFFFFFFull)
        CliFail("not an id (decimal or 0x hexadecimal): " + strArg, 2);
    return uint32_t(qw);
}

// Standard input is this process's: it is read before the command may go to a running
// program, which cannot read it.
void ReadStdinIfAsked(const CCliContext& ctx) {
    // Standard input is read here only for --from -. With a running host nothing is read, and
    // MacroTextFrom refuses the dash afterwards.
    if (g_edit.strFrom != "-" || ctx.pHost)
        return;
    // Never more than a macro text can be, and one byte to tell a larger input.
    std::string& str = g_edit.strStdin;
    str.clear();
    char buf[4096];
    // Each pass asks only for the bytes still needed to reach one past the limit, so at most
    // MACRO_TEXT_MAX_BYTES + 1 bytes are ever kept. A short read ends the loop, at end of input or
    // on error.
    while (str.size() <= MACRO_TEXT_MAX_BYTES) {
        const size_t nWant = std::min(sizeof buf, MACRO_TEXT_MAX_BYTES + 1 - str.size());
        const size_t nGot = std::fread(buf, 1, nWant, stdin);
        str.append(buf, nGot);
        if (nGot < nWant)
            break;
    }
    // fread comes back short both at end of input and on error, and ferror tells the two apart.
    if (std::ferror(stdin))
        CliFail(std::string("cannot read standard input: ") + std::strerror(errno));
    // Holding that one extra byte means the input was longer than the limit.
    if (str.size() > MACRO_TEXT_MAX_BYTES)
        CliFail("standard input holds more than a macro text can be (" +
                std::to_string(MACRO_TEXT_MAX_BYTES) + " bytes); nothing was written");
}

std::string MacroTextFrom(const CCliContext& ctx) {
    if (g_edit.strFrom == "-") {
        if (ctx.pHost)
            CliFail("the running program cannot read velkinctl's standard input; write the "
                    "text to a file and give --from FILE");
        // ReadStdinIfAsked read this text earlier; each callback that parses text calls it first.
        return g_edit.strStdin;
    }
    // A file is read through ctx.FilePath with the same byte limit as standard input. A failure
    // reports the path and the reason ReadAll gives.
    const std::string strPath = ctx.FilePath(g_edit.strFrom);
    std::string strWhy;
    auto v = FileLookup::ReadAll(strPath, MACRO_TEXT_MAX_BYTES, &strWhy);
    if (!v)
        CliFail("cannot read " + strPath + ": " + strWhy);
    return std::string(v->begin(), v->end());
}

// A session and the library opened through it, kept together so the session lives as long as the
// library and its tree items are in use.
struct COpened {
    std::shared_ptr<CSession> pSession;
    CMacroLibrary lib;
};

std::unique_ptr<COpened> OpenLibrary(CCliContext& ctx, bool bBullet) {
    auto p = std::make_unique<COpened>();
    p->pSession = OpenCliSession(ctx, true, true);
    p->pSession->OpenMacroLibrary(p->lib, bBullet);
    return p;
}

CMacroTreeItem* FindItem(COpened& o, const std::string& strId) {
    const uint32_t dwId = ParseMacroId(strId);
    // The id is masked with MACRO_ID_MASK before the tree lookup. An item for which MacroOf finds
    // no macro is refused with the same message as an unknown id.
    CMacroTreeItem* pItem = o.lib.tree.FindMacroByValue(dwId & MACRO_ID_MASK);
    if (!pItem || !o.pSession->MacroOf(o.lib, pItem))
        CliFail(std::string("no ") + (o.lib.bBullet ? "bullet" : "macro") + " with id " + strId +
                " in " + o.lib.strBase + " (presets cannot be changed)");
    return pItem;
}

CMacroTreeItem* FindFolder(COpened& o, const std::string& strPath) {
    // An empty path names the top level, which is allowed even when MacroDir is 0. Any other path
    // needs folders to be shown.
    if (strPath.empty())
        return o.lib.tree.Root();
    if (gVar.MacroDir == 0)
        CliFail("this installation shows no macro folders ([OPT] MacroDir is 0)");
    CMacroTreeItem* pItem = o.lib.FindFolder(strPath);
    if (!pItem)
        CliFail("no folder " + strPath + " in " + o.lib.strBase);
    return pItem;
}

// "a/b/c": the folder a/b and the name c.
void SplitFolderPath(const std::string& strPath, std::string& strParent, std::string& strName) {
    const size_t n = strPath.find_last_of("/\\");
    strParent = n == std::string::npos ? std::string() : strPath.substr(0, n);
    strName = n == std::string::npos ? strPath : strPath.substr(n + 1);
}

CMacroEdit ParsedText(CCliContext& ctx, const CSession& session) {
    const std::string strText = MacroTextFrom(ctx);
    // Parsing starts from MacroEditFor(nullptr) and fills it from the text. A parse error names
    // its source, standard input or the --from path, and exits before anything is written.
    CMacroEdit edit = session.MacroEditFor(nullptr);
    std::string strError;
    if (!ParseMacroText(strText, session.MacroTextRules(), edit, strError))
        CliFail((g_edit.strFrom == "-" ? std::string("standard input") : g_edit.strFrom) + ": " +
                strError + " (nothing was written)");
    return edit;
}

// Registers rename and delete under macros or under bullets; bBullet picks the library each
// callback opens.
void AddRenameDelete(CLI::App* pParent, CCliContext& ctx, bool bBullet) {
    const char* pszWhat = bBullet ? "bullet" : "macro";
    CLI::App* pRename = pParent->add_subcommand("rename", std::string("rename a ") + pszWhat);
    pRename->add_option("ID", g_edit.strId, std::string(pszWhat) + " id")->required();
    pRename->add_option("NAME", g_edit.strName, "new name")->required();
    pRename->callback([&ctx, bBullet] {
        auto o = OpenLibrary(ctx, bBullet);
        CMacroTreeItem* pItem = FindItem(*o, g_edit.strId);
        CCliSessionUi ui;
        if (!o->pSession->RenameMacroItem(o->lib, pItem, g_edit.strName, ui))
            throw CCliExit{1};
    });

    CLI::App* pDelete = pParent->add_subcommand(
        "delete", std::string("delete a ") + pszWhat + " that no key of the current profile plays");
    pDelete->add_option("ID", g_edit.strId, std::string(pszWhat) + " id")->required();
    pDelete->callback([&ctx, bBullet] {
        auto o = OpenLibrary(ctx, bBullet);
        CMacroTreeItem* pItem = FindItem(*o, g_edit.strId);
        CCliSessionUi ui;
        ui.m_bQuietYes = true; // naming it on the command line is the confirmation
        if (!o->pSession->DeleteMacroItem(o->lib, pItem, ui))
            throw CCliExit{1};
    });
}

void AddFolderCommands(CLI::App* pParent, CCliContext& ctx, bool bBullet) {
    CLI::App* pFolder = pParent->add_subcommand("folder", "folders of the editor's tree");
    pFolder->require_subcommand(1);
    CLI::App* pNew = pFolder->add_subcommand("new", "make a folder (PARENT/NAME)");
    pNew->add_option("PATH", g_edit.strPath, "the new folder's path below the top level")
        ->required();
    pNew->callback([&ctx, bBullet] {
        auto o = OpenLibrary(ctx, bBullet);
        std::string strParent, strName;
        SplitFolderPath(g_edit.strPath, strParent, strName);
        // Checked here as well because FindFolder accepts an empty parent even when MacroDir is 0,
        // so a new top-level folder would otherwise get through.
        if (gVar.MacroDir == 0)
            CliFail("this installation shows no macro folders ([OPT] MacroDir is 0)");
        CMacroTreeItem* pParentItem = FindFolder(*o, strParent);
        CCliSessionUi ui;
        if (!o->pSession->NewMacroFolder(o->lib, pParentItem, strName, ui))
            throw CCliExit{1};
    });
    CLI::App* pRename = pFolder->add_subcommand("rename", "rename a folder");
    pRename->add_option("PATH", g_edit.strPath, "the folder's path")->required();
    pRename->add_option("NAME", g_edit.strName, "new name")->required();
    pRename->callback([&ctx, bBullet] {
        auto o = OpenLibrary(ctx, bBullet);
        CMacroTreeItem* pItem = FindFolder(*o, g_edit.strPath);
        // FindFolder resolves an empty PATH to the top level, and the top level cannot be renamed
        // or deleted.
        if (pItem == o->lib.tree.Root())
            CliFail("name a folder below the top level");
        CCliSessionUi ui;
        if (!o->pSession->RenameMacroItem(o->lib, pItem, g_edit.strName, ui))
            throw CCliExit{1};
    });
    CLI::App* pDelete = pFolder->add_subcommand(
        "delete", "delete a folder with everything in it, when no key plays one of its macros");
    pDelete->add_option("PATH", g_edit.strPath, "the folder's path")->required();
    pDelete->callback([&ctx, bBullet] {
        auto o = OpenLibrary(ctx, bBullet);
        CMacroTreeItem* pItem = FindFolder(*o, g_edit.strPath);
        if (pItem == o->lib.tree.Root())
            CliFail("name a folder below the top level");
        CCliSessionUi ui;
        // As with deleting a macro, naming the folder on the command line is the confirmation.
        ui.m_bQuietYes = true;
        if (!o->pSession->DeleteMacroItem(o->lib, pItem, ui))
            throw CCliExit{1};
    });
}

} // namespace

// Called by RegisterMacroCommands with the macros command.
void RegisterMacroEditCommands(CLI::App* pMacros, CCliContext& ctx) {
    // Resets the shared values before the new options bind to them.
    g_edit.Clear();
    CLI::App* pNew = pMacros->add_subcommand("new", "create a macro, empty or from a text");
    pNew->add_option("NAME", g_edit.strName, "macro name")->required();
    pNew->add_option("--from", g_edit.strFrom,
                     "the macro as text: a file, or - for standard input");
    pNew->add_option("--folder", g_edit.strFolder, "the folder to make it in (a/b)");
    pNew->add_flag("--bullet", g_edit.bBullet, "an empty bullet macro in BMac");
    pNew->callback([&ctx] {
        // Checked before standard input is read or a library is opened, and it ends with status 2.
        if (g_edit.bBullet && !g_edit.strFrom.empty())
            CliFail("bullet macros have no text form; use bullets new", 2);
        ReadStdinIfAsked(ctx);
        auto o = OpenLibrary(ctx, g_edit.bBullet);
        CMacroTreeItem* pFolder = FindFolder(*o, g_edit.strFolder);
        // With no --from this stays null, so NewMacro gets no edit and the macro is made empty.
        std::unique_ptr<CMacroEdit> pEdit;
        if (!g_edit.strFrom.empty())
            pEdit = std::make_unique<CMacroEdit>(ParsedText(ctx, *o->pSession));
        CCliSessionUi ui;
        CMacroTreeItem* pItem =
            o->pSession->NewMacro(o->lib, pFolder, g_edit.strName, ui, pEdit.get());
        if (!pItem)
            throw CCliExit{1};
        // The printed id is the one MacroOf reports for the new item.
        PrintIdJson(o->pSession->MacroOf(o->lib, pItem)->dwId);
    });

    CLI::App* pEdit = pMacros->add_subcommand("edit", "replace a macro's steps and options");
    pEdit->add_option("ID", g_edit.strId, "macro id")->required();
    pEdit
        ->add_option("--from", g_edit.strFrom, "the macro as text: a file, or - for standard input")
        ->required();
    pEdit->callback([&ctx] {
        ReadStdinIfAsked(ctx);
        // edit works on the macro library only, since bullet macros have no text form.
        auto o = OpenLibrary(ctx, false);
        CMacroTreeItem* pItem = FindItem(*o, g_edit.strId);
        // The id is checked before the text is parsed, so an unknown id is reported even when the
        // text also has errors.
        CMacroEdit edit = ParsedText(ctx, *o->pSession);
        CCliSessionUi ui;
        if (!o->pSession->SaveMacroEdit(o->lib, pItem, edit, ui))
            throw CCliExit{1};
    });

    AddRenameDelete(pMacros, ctx, false);
    AddFolderCommands(pMacros, ctx, false);
}

// The text form of a macro for `macros show --text`.
std::string CliMacroText(const StMacro& m) {
    return FormatMacroText(m, MacroTextRulesOf(gVar, MacroLimits));
}

void RegisterBulletCommands(CLI::App& app, CCliContext& ctx) {
    CLI::App* pBullets = app.add_subcommand("bullets", "the bullet macros (BMac)");
    pBullets->require_subcommand(1);
    CLI::App* pNew =
        pBullets->add_subcommand("new", "generate a bullet: per shot a fire click and a pull");
    pNew->add_option("NAME", g_edit.strName, "bullet name")->required();
    pNew->add_option("--shots", g_edit.nShots, "shots (at most 56, 85 with --continuous)")
        ->required();
    pNew->add_option("--hold", g_edit.nHold, "fire hold time in ms (below 1: 10)");
    pNew->add_option("--delay", g_edit.nDelay, "pause after each pull in ms (below 1: 10)");
    pNew->add_option("--pull", g_edit.nPull, "downward pull per shot, 0..127 (negative: 10)");
    pNew->add_flag("--continuous", g_edit.bContinuous, "one fire press held through all shots");
    pNew->add_option("--folder", g_edit.strFolder, "the folder to make it in (a/b)");
    pNew->callback([&ctx] {
        // Always the bullet library. The folder follows the same MacroDir rule as for macros.
        auto o = OpenLibrary(ctx, true);
        CMacroTreeItem* pFolder = FindFolder(*o, g_edit.strFolder);
        BulletRequest req{g_edit.nShots, g_edit.nHold, g_edit.nDelay, g_edit.nPull,
                          g_edit.bContinuous};
        // What the dialog's fields would never let through is refused, not cut silently;
        // what its rules change is said.
        if (const std::string strWhy = BulletRequestRefusal(req); !strWhy.empty())
            CliFail(strWhy + " Nothing was made.");
        // Each change the rules make is written to standard error, and the bullet is still made.
        for (const std::string& strChange : BulletRequestChanges(req))
            std::fprintf(CliErr(), "velkinctl: %s\n", strChange.c_str());
        CCliSessionUi ui;
        CMacroTreeItem* pItem = o->pSession->NewBullet(o->lib, pFolder, g_edit.strName, req, ui);
        if (!pItem)
            throw CCliExit{1};
        const StMacro* p = o->pSession->MacroOf(o->lib, pItem);
        int nEvents = 0;
        // Events are counted up to the first one with code 0, or up to MACRO_EVENT_MAX when every
        // slot is used.
        while (nEvents < MACRO_EVENT_MAX && p->Events[nEvents].byCode != 0)
            ++nEvents;
        PrintJson({{"dwId", HexWordJson(p->dwId)}, {"nEvents", nEvents}});
    });

    CLI::App* pShow = pBullets->add_subcommand("show", "print a bullet macro as JSON");
    pShow->add_option("ID", g_edit.strId, "bullet id")->required();
    pShow->callback([&ctx] {
        // show only reads: it loads the stores without opening a session and looks the id up in
        // BulletStore.
        LoadCliMacroStores(ctx);
        const StMacro* p = BulletStore.Find(ParseMacroId(g_edit.strId));
        if (!p)
            CliFail("no bullet with id " + g_edit.strId);
        PrintJson(MacroJson(*p));
    });

    AddRenameDelete(pBullets, ctx, true);
    AddFolderCommands(pBullets, ctx, true);
}
