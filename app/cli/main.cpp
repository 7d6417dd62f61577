// tavrix-cli: headless tools of the workstation.
#include <CLI/CLI.hpp>

#include "commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Tavrix headless tools"};
    app.require_subcommand(1);
    addComputeCommand(app);
    addChartCommand(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
