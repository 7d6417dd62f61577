// tavrix-cli: headless tools of the workstation.
#include <CLI/CLI.hpp>

#include <string>

#include "commands.h"
#include "platform/vector_state.h"
#include "platform/version.h"

int main(int argc, char** argv) {
    tavrix::cpu::clearUpperVectorState();  // the web engine library leaves them in use
    CLI::App app{"Tavrix headless tools"};
    app.set_version_flag("--version", std::string("tavrix-cli ") + tavrix::kVersionText);
    app.require_subcommand(1);
    addComputeCommand(app);
    addChartCommand(app);
    addHistoryCommand(app);
    addSymbolsCommand(app);
    addExploreCommand(app);
    addOptimizeCommand(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
