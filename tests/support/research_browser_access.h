#pragma once
// The tests' view of the research browser's roles, which the hub keeps to
// itself and its window: the roles are driven here as the window's widgets
// drive them, and the hub is handed as HubContext to the services the tests
// build over it.
#include "browser/research_browser.h"

namespace tavrix {

struct ResearchBrowserTestAccess {
    static SymbolActions& symbols(ResearchBrowser& hub) { return hub.symbols(); }
    static TreeEvents& treeEvents(ResearchBrowser& hub) { return hub.treeEvents(); }
    static PageHooks& pageHooks(ResearchBrowser& hub) { return hub.pageHooks(); }
    static AddressBox& address(ResearchBrowser& hub) { return hub.address(); }
    static CommandTable& commands(ResearchBrowser& hub) { return hub.commands(); }
    static HubCommands& hubCommands(ResearchBrowser& hub) { return hub.hubCommands(); }
    static HubContext& context(ResearchBrowser& hub) { return hub; }
};

}  // namespace tavrix
