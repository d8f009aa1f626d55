// velkinctl: the program's core from the command line, for scripting and checks.
#include "cli/CliApp.h"

int main(int argc, char** argv) {
    CCliContext ctx;
    ctx.vArgs.assign(argv + 1, argv + argc);
    return RunCliCommandLine(ctx);
}
