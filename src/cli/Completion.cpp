/*
 * Computes shell completion candidates by walking the typed words through the same CLI11 command
 * tree the parser uses, and prints the per-shell scripts that call it. CompleteCommandLine tracks
 * the current subcommand, an option awaiting its value and the count of positionals seen. It then
 * draws candidates from option names, from subcommand names, or from values that Values takes from
 * the installation after LoadQuietly has loaded it with output silenced. Directory options met
 * along the way are copied into the context first. Candidates are filtered by the word being typed
 * and de-duplicated in order.
 */
#include "cli/Completion.h"

#include <algorithm>
#include <cstdio>

#include "config/GlobalVar.h"
#include "session/Lighting.h"
#include "storage/NameText.h"
#include "storage/ProfileStore.h"
#include "storage/WideField.h"

namespace {

// An empty prefix matches every string, so an empty word being completed keeps every candidate.
bool StartsWith(const std::string& s, const std::string& strPrefix) {
    return s.compare(0, strPrefix.size(), strPrefix) == 0;
}

// Options that take a separate value; --simulate takes one only as --simulate=FILE.
bool TakesValue(const CLI::Option* pOpt) {
    return pOpt->get_expected_min() > 0 && pOpt->get_type_size() > 0;
}

const CLI::Option* FindOption(CLI::App* pApp, const std::string& strWord) {
    // Searches the current command, then each enclosing command, so an option declared higher up
    // is still recognised after a subcommand; the nearest match wins.
    for (CLI::App* p = pApp; p != nullptr; p = p->get_parent())
        for (const CLI::Option* pOpt : p->get_options())
            if (!pOpt->get_positional() && pOpt->check_name(strWord))
                return pOpt;
    return nullptr;
}

CLI::App* FindSubcommand(CLI::App* pApp, const std::string& strWord) {
    // An empty filter lists every subcommand, hidden ones included, so a hidden command typed in
    // full is still followed.
    for (CLI::App* pSub : pApp->get_subcommands({}))
        if (pSub->check_name(strWord))
            return pSub;
    return nullptr;
}

// The installation and the data folder for value candidates; nothing when they do not load.
bool LoadQuietly(CCliContext& ctx) {
    // A bad directory option makes LoadInstallation print and throw CCliExit; here the output goes
    // to /dev/null and the exit becomes false, so completion just offers no values.
    FILE* pNull = std::fopen("/dev/null", "w");
    bool bOk = false;
    {
        CCliIoScope scope({pNull, pNull, false, {}, {}});
        try {
            ctx.LoadInstallation();
            bOk = true;
        } catch (const CCliExit&) {
        }
    }
    // The inner block has already ended the scope and cleared the hooks, so no stream still points
    // at the file when it is closed.
    if (pNull)
        std::fclose(pNull);
    return bOk;
}

std::vector<std::string> ProfileNames(CCliContext& ctx) {
    std::vector<std::string> v;
    if (!LoadQuietly(ctx))
        return v;
    // Read only: a completion never keeps a bad store aside or writes default profiles.
    CProList list(gVar);
    list.Load(false);
    for (const Profile& p : list.List())
        v.push_back(PrintableText(GetWideField(p.szName, PROFILE_NAME_LEN)));
    return v;
}

std::vector<std::string> Families(CCliContext& ctx) {
    std::vector<std::string> v;
    if (!LoadQuietly(ctx))
        return {"mouse", "keyboard", "pad"};
    // Otherwise a family is offered only when its firmware value matches: any nonzero mouse value,
    // a keyboard value of exactly 20, a pad value of exactly 40.
    if (gVar.MsFw != 0)
        v.push_back("mouse");
    if (gVar.KbFw == 20)
        v.push_back("keyboard");
    if (gVar.PadFw == 40)
        v.push_back("pad");
    return v;
}

// The effects of the family whose command is being completed (mouse, keyboard or pad).
std::vector<std::string> EffectNames(CCliContext& ctx, CLI::App* pApp) {
    std::vector<std::string> v;
    if (!LoadQuietly(ctx))
        return v;
    std::vector<CLightEffect> vEffects;
    // Walks up from the command being completed to the nearest command named mouse, keyboard or
    // pad; that command picks the effect table, and with none the list stays empty.
    for (CLI::App* p = pApp; p != nullptr; p = p->get_parent()) {
        if (p->get_name() == "mouse")
            vEffects = Lighting::MouseEffects(gVar);
        else if (p->get_name() == "keyboard")
            vEffects = Lighting::KeyboardEffects(gVar);
        else if (p->get_name() == "pad")
            vEffects = Lighting::PadEffects(gVar);
        else
            continue;
        break;
    }
    for (const CLightEffect& e : vEffects)
        if (!e.strName.empty())
            v.push_back(e.strName);
    return v;
}

// Values for an option or a positional, by the name the command tree gives it.
std::vector<std::string> Values(CCliContext& ctx, CLI::App* pApp, const CLI::Option* pOpt) {
    // Positionals are matched by their declared name, such as PROFILE or EFFECT, and options by
    // their first long name without dashes, such as profile or via.
    const std::string strName = pOpt->get_positional() ? pOpt->get_name() : pOpt->get_lnames()[0];
    if (strName == "PROFILE" || strName == "profile")
        return ProfileNames(ctx);
    if (strName == "family")
        return Families(ctx);
    if (strName == "EFFECT")
        return EffectNames(ctx, pApp);
    if (strName == "via")
        return {"pkexec", "sudo"};
    if (strName == "option")
        return {"on", "off"};
    return {};
}

} // namespace

std::vector<std::string> CompleteCommandLine(CLI::App& app, CCliContext& ctx,
                                             const std::vector<std::string>& vWords) {
    CLI::App* pApp = &app;
    const CLI::Option* pPending = nullptr; // an option whose value comes next
    size_t nPositionals = 0;
    const std::string strCur = vWords.empty() ? std::string() : vWords.back();
    // Every word but the last is consumed here; the last is the word being completed.
    for (size_t i = 0; i + 1 < vWords.size(); ++i) {
        const std::string& w = vWords[i];
        if (pPending) {
            // The folders the command line names are where values come from.
            if (pPending->check_name("--program-dir"))
                ctx.strProgramDir = w;
            else if (pPending->check_name("--data-dir"))
                ctx.strDataDir = w;
            else if (pPending->check_name("--desktop-dir"))
                ctx.strDesktopDir = w;
            pPending = nullptr;
            continue;
        }
        // A word starting with a dash is taken as an option, and unknown ones are skipped. For
        // example, "--profile X" leaves X pending as a value, while "--profile=X" carries its
        // value and nothing is consumed after it.
        if (StartsWith(w, "-")) {
            const std::string strName = w.substr(0, w.find('='));
            const CLI::Option* pOpt = FindOption(pApp, strName);
            if (pOpt && TakesValue(pOpt) && w.find('=') == std::string::npos)
                pPending = pOpt;
            continue;
        }
        // A subcommand name descends into that command and restarts the positional count; any
        // other word counts as a positional of the current command.
        if (CLI::App* pSub = FindSubcommand(pApp, w)) {
            pApp = pSub;
            nPositionals = 0;
            continue;
        }
        ++nPositionals;
    }

    std::vector<std::string> vCand;
    // A pending option means the word being typed is its value.
    if (pPending) {
        vCand = Values(ctx, pApp, pPending);
    } else if (StartsWith(strCur, "-")) {
        // Each long option of the current command and its ancestors is offered with "--"; options
        // with only short names are left out.
        for (CLI::App* p = pApp; p != nullptr; p = p->get_parent())
            for (const CLI::Option* pOpt : p->get_options())
                if (!pOpt->get_positional() && !pOpt->get_lnames().empty())
                    vCand.push_back("--" + pOpt->get_lnames()[0]);
    } else {
        for (CLI::App* pSub : pApp->get_subcommands({}))
            if (!pSub->get_group().empty()) // hidden ones have no group
                vCand.push_back(pSub->get_name());
        // Only the positional whose index equals the number already typed gives values. For
        // example, after one positional word, the first declared positional compares 0 with 1 and
        // the second compares 1 with 1, so the second one's values are added.
        size_t n = 0;
        for (const CLI::Option* pOpt : pApp->get_options())
            if (pOpt->get_positional() && n++ == nPositionals) {
                const std::vector<std::string> v = Values(ctx, pApp, pOpt);
                vCand.insert(vCand.end(), v.begin(), v.end());
            }
    }
    // An empty result is what makes the scripts fall back to file names.
    std::vector<std::string> vOut;
    for (const std::string& s : vCand)
        if (StartsWith(s, strCur) && std::find(vOut.begin(), vOut.end(), s) == vOut.end())
            vOut.push_back(s);
    return vOut;
}

std::string CompletionScript(const std::string& strShell) {
    // The bash script passes the words from after the program name up to the cursor, quotes each
    // candidate with printf %q, and through -o default completes file names when none is printed.
    if (strShell == "bash")
        return "# bash completion for velkinctl: velkinctl itself names the candidates.\n"
               "_velkinctl() {\n"
               "    local c\n"
               "    COMPREPLY=()\n"
               "    while IFS= read -r c; do\n"
               "        COMPREPLY+=(\"$(printf '%q' \"$c\")\")\n"
               "    done < <(\"${COMP_WORDS[0]}\" __complete \"${COMP_WORDS[@]:1:COMP_CWORD}\" "
               "2>/dev/null)\n"
               "}\n"
               "complete -o default -F _velkinctl velkinctl\n";
    // The zsh script splits the output into lines and calls _files when the first candidate is
    // empty.
    if (strShell == "zsh")
        return "#compdef velkinctl\n"
               "# zsh completion for velkinctl: velkinctl itself names the candidates.\n"
               "_velkinctl() {\n"
               "    local -a cands\n"
               "    cands=(\"${(@f)$(${words[1]} __complete \"${(@)words[2,CURRENT]}\" "
               "2>/dev/null)}\")\n"
               "    if [[ -n ${cands[1]} ]]; then\n"
               "        compadd -a cands\n"
               "    else\n"
               "        _files\n"
               "    fi\n"
               "}\n"
               "_velkinctl \"$@\"\n";
    // The fish script passes the finished tokens without the program name, then the token being
    // typed.
    if (strShell == "fish")
        return "# fish completion for velkinctl: velkinctl itself names the candidates.\n"
               "complete -c velkinctl -f -a '(velkinctl __complete (commandline -opc)[2..-1] "
               "(commandline -ct) 2>/dev/null)'\n";
    return {};
}

void RegisterCompletionCommand(CLI::App& app) {
    // The static string outlives registration so the callback can read the parsed SHELL value, and
    // IsMember refuses other names first, so the script printed is never empty.
    static std::string s_strShell;
    CLI::App* pCmd = app.add_subcommand("completion", "print the shell completion script of "
                                                      "velkinctl for bash, zsh or fish");
    pCmd->add_option("SHELL", s_strShell, "bash, zsh or fish")
        ->required()
        ->check(CLI::IsMember({"bash", "zsh", "fish"}));
    pCmd->callback([] { std::fputs(CompletionScript(s_strShell).c_str(), CliOut()); });
}
