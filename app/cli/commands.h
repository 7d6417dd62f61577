#pragma once
// The subcommands of tavrix-cli; each adds itself to the application.
namespace CLI {
class App;
}

void addComputeCommand(CLI::App& app);
void addChartCommand(CLI::App& app);
void addHistoryCommand(CLI::App& app);
void addSymbolsCommand(CLI::App& app);
void addExploreCommand(CLI::App& app);
void addOptimizeCommand(CLI::App& app);
