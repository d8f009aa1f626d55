// velkinctl check: what a product-line author runs before shipping an installation.
#include <cstdio>
#include <memory>

#include "cli/CliContext.h"
#include "config/DescCheck.h"
#include "config/GlobalVar.h"

void RegisterCheckCommand(CLI::App& app, CCliContext& ctx) {
    CLI::App* pCmd = app.add_subcommand(
        "check", "load the installation like the program and list every message and problem");
    // The --json value is held in a shared_ptr that the callback captures, so it outlives this
    // function: the parser sets it and the callback reads it later.
    auto pJson = std::make_shared<bool>(false);
    pCmd->add_flag("--json", *pJson, "print the result as JSON");
    pCmd->callback([&ctx, pJson] {
        ctx.LoadInstallation();
        std::vector<std::string> vProblems = CheckDescriptions(gVar);
        for (std::string& s : CheckSkinFiles(gVar))
            vProblems.push_back(std::move(s));
        // Counted after loading, so each box the installation's loading showed counts as a
        // message.
        size_t nMessages = ctx.msgSink.m_vEntries.size();
        if (*pJson) {
            nlohmann::json j;
            j["messages"] = ctx.MessagesJson();
            j["problems"] = vProblems;
            PrintJson(j);
        } else {
            for (const auto& e : ctx.msgSink.m_vEntries)
                fprintf(CliOut(), "message: [%s] %s\n", e.strTitle.c_str(), e.strText.c_str());
            for (const auto& s : vProblems)
                fprintf(CliOut(), "problem: %s\n", s.c_str());
            fprintf(CliOut(), "%zu message(s), %zu problem(s)\n", nMessages, vProblems.size());
        }
        // Any message or problem ends the command with status 1, after the full list is printed;
        // only an installation with neither exits 0.
        if (nMessages != 0 || !vProblems.empty())
            throw CCliExit{1};
    });
}
