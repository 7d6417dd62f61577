/*
 * Builds the link menu's text description, turns it into nested pop-up menus and carries out the
 * line a user picks. buildMenuDescription joins several sources in order: the mode's head lines,
 * the favourites, the library entries under their group names, the server's system lines, the
 * server-page commands (left out in Setup) and the recent labels. buildPopupPlan nests these lines
 * by their count of leading dashes. chooseMenuLine and recentLabel look a chosen item up by its
 * 1-based position in that same vector, so they must be given the lines the plan was built from.
 */
#include "browser/link_menu.h"

#include <algorithm>
#include <map>

#include "platform/text_util.h"

namespace tavrix {

namespace {

// Head lines per mode; Marketmap and Setup have none, so their description starts with the
// favourites.
struct ModeLines {
    LinkMenuMode mode;
    std::vector<std::string> lines;
};

const std::vector<ModeLines>& modeLines() {
    // clang-format off
    static const std::vector<ModeLines> table = {
        {LinkMenuMode::Toolbar, {"Favorites", "-Add to Favorites ...", "-Organize Favorites ...", "-"}},
        {LinkMenuMode::Watchlist,
         {"Watchlist", "-Add Symbols ...", "-Add New Watchlist ...", "-Delete Symbol or Watchlist ...", "-"}},
    };
    // clang-format on
    return table;
}

// The fixed command lines and what they do.
enum class CommandKind { Command, AddFavorite, OrganizeFavorites, ServerPage };
// A line runs its command only when its text equals `line` exactly, so these strings must match
// the ones modeLines and buildMenuDescription write.
struct MenuCommand {
    std::string_view line;
    CommandKind kind;
    std::string_view target;  // a command key or a server page
};

// clang-format off
constexpr MenuCommand kCommands[] = {
    {"-Add to Favorites ...", CommandKind::AddFavorite, ""},
    {"-Organize Favorites ...", CommandKind::OrganizeFavorites, ""},
    {"-Add Symbols ...", CommandKind::Command, "AddSymbol"},
    {"-Add New Watchlist ...", CommandKind::Command, "AddWatchList"},
    {"-Delete Symbol or Watchlist ...", CommandKind::Command, "Delete"},
    {"-More Links ...", CommandKind::ServerPage, "/morelinks.htm"},
    {"-Report Broken Links", CommandKind::ServerPage, "/linkbrok.htm"},
    {"-Suggest New Links", CommandKind::ServerPage, "/linksugg.htm"},
};
// clang-format on

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// A lone "-" (a separator) has depth 1; a line without leading dashes, such as "Favorites", has
// depth 0.
int lineDepth(std::string_view line) {
    int depth = 0;
    while (static_cast<std::size_t>(depth) < line.size() && line[static_cast<std::size_t>(depth)] == '-') ++depth;
    return depth;
}

std::string lineCaption(std::string_view line) {
    std::string_view rest = line.substr(static_cast<std::size_t>(lineDepth(line)));
    const auto mark = rest.find(kUrlMark);
    return std::string(mark == std::string_view::npos ? rest : rest.substr(0, mark));
}

std::string shownCaption(std::string_view line) { return text::showAmpersands(lineCaption(line)); }

bool hasUrl(std::string_view line) { return line.find(kUrlMark) != std::string_view::npos; }

std::string lineUrl(std::string_view line) {
    const auto mark = line.find(kUrlMark);
    // Skips the five characters of ";{|};"; empty when the line has no mark.
    return mark == std::string_view::npos ? std::string() : std::string(line.substr(mark + 5));
}

std::vector<std::string> buildMenuDescription(LinkMenuMode mode, const LinkMenuSources& sources) {
    std::vector<std::string> lines;
    for (const ModeLines& m : modeLines())
        if (m.mode == mode) lines = m.lines;
    lines.insert(lines.end(), sources.favorites.begin(), sources.favorites.end());

    lines.push_back("-");
    lines.push_back("-My Link Library Items");
    if (sources.library) {
        std::vector<std::string> groups;  // in the order of first use
        for (const LinkEntry& entry : *sources.library)
            if (!entry.group.empty() && std::find(groups.begin(), groups.end(), entry.group) == groups.end())
                groups.push_back(entry.group);
        for (const std::string& group : groups) {
            lines.push_back("--" + group);
            // Each group lists its entries in library order, and an entry with an empty group is
            // not listed; entry 7 of group "News" becomes "---07 - name;{|};url".
            for (int n = 0; n < kLinkCount; ++n) {
                const LinkEntry& entry = (*sources.library)[static_cast<std::size_t>(n)];
                if (entry.group == group)
                    lines.push_back("---" + twoDigits(n) + " - " + entry.name + kUrlMark + entry.url);
            }
        }
    }

    lines.push_back("-");
    lines.push_back("-System Library Items");
    // Blank server lines are dropped; the others go in unchanged, so their own dashes decide where
    // they nest.
    for (const std::string& line : sources.systemLibrary)
        if (!text::trim(line).empty()) lines.push_back(line);

    if (mode != LinkMenuMode::Setup)
        for (const char* line : {"-", "-More Links ...", "-Report Broken Links", "-Suggest New Links"})
            lines.emplace_back(line);

    lines.push_back("-");
    lines.push_back(kRecentHeading);
    // Slots cleared by rememberRecent are empty and skipped, so the recent submenu has no gaps.
    for (const std::string& label : sources.recent)
        if (!label.empty()) lines.push_back("--" + label);
    return lines;
}

// A depth-0 line resets the nesting. A deeper line than the previous one opens a new menu, and
// later lines of the same depth reuse the menu stored for that depth.
PopupPlan buildPopupPlan(const std::vector<std::string>& lines) {
    PopupPlan plan;
    std::map<int, int> receivers;  // depth -> menu
    int previousDepth = 0;
    int lastMenu = -1;  // where the previous line went
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int depth = lineDepth(lines[i]);
        if (depth == 0) {
            receivers.clear();
            previousDepth = 0;
            lastMenu = -1;
            continue;
        }
        // For "-My Link Library Items", "--News", "---03 - A", "--Tools": the heading goes into
        // menu 0, "--News" opens menu 1 hung on it, "---03 - A" opens menu 2 hung on "News", and
        // "--Tools" goes back into menu 1.
        if (depth > previousDepth) {
            const int menu = static_cast<int>(plan.menus.size());
            plan.menus.emplace_back();
            if (depth >= 2 && lastMenu >= 0 && !plan.menus[static_cast<std::size_t>(lastMenu)].empty())
                plan.menus[static_cast<std::size_t>(lastMenu)].back().submenu = menu;
            receivers[depth] = menu;
            if (depth == 1 && plan.shown < 0) plan.shown = menu;
        }
        const auto receiver = receivers.find(depth);
        previousDepth = depth;
        if (receiver == receivers.end()) {  // shallower than any open menu: nowhere to go
            lastMenu = -1;
            continue;
        }
        MenuEntry entry;
        // This 1-based position is the id that recentLabel and chooseMenuLine take back.
        entry.line = static_cast<int>(i) + 1;
        entry.separator = lines[i] == "-";
        entry.caption = entry.separator ? std::string() : lineCaption(lines[i]);
        plan.menus[static_cast<std::size_t>(receiver->second)].push_back(std::move(entry));
        lastMenu = receiver->second;
    }
    return plan;
}

// Each pass k finds the nearest line above whose k-th character is not "-" (the parent one level
// up) and puts its text, with every "-" removed, in front; "---03 - A;{|};u" under "--News" under
// "-My Link Library Items" gives "My Link Library Items - News - 03 - A;{|};u". Reaching the
// recent heading returns empty.
std::string recentLabel(const std::vector<std::string>& lines, int id) {
    if (id < 1 || id > static_cast<int>(lines.size())) return {};
    const std::string& line = lines[static_cast<std::size_t>(id - 1)];
    const int depth = lineDepth(line);
    std::string label = line.substr(static_cast<std::size_t>(depth));
    for (int k = depth; k >= 2; --k) {
        // The nearest line above whose character k is not "-": the parent below depth k.
        int parent = id - 2;
        while (parent >= 0) {
            const std::string& above = lines[static_cast<std::size_t>(parent)];
            if (above.size() < static_cast<std::size_t>(k) || above[static_cast<std::size_t>(k - 1)] != '-') break;
            --parent;
        }
        if (parent < 0) break;
        const std::string& above = lines[static_cast<std::size_t>(parent)];
        if (above == kRecentHeading) return {};
        label = text::replaceAll(above, "-", "") + " - " + label;
    }
    return label;
}

// Example: ["A","B","",...] with label "B": the shift gives ["A","A","B",...], slot 0 becomes "B",
// and the later "B" is cleared, leaving ["B","A","",...]; what was in slot 10 is dropped.
void rememberRecent(RecentItems& recent, const std::string& label) {
    for (int i = kRecentSlots - 1; i > 0; --i)
        recent[static_cast<std::size_t>(i)] = recent[static_cast<std::size_t>(i - 1)];
    recent[0] = label;
    for (int i = 1; i < kRecentSlots; ++i)
        if (recent[static_cast<std::size_t>(i)] == recent[0]) recent[static_cast<std::size_t>(i)].clear();
}

std::string chooseMenuLine(const std::vector<std::string>& lines, int id, LinkMenuMode mode, const std::string& symbol,
                           RecentItems& recent, const LinkMenuActions& actions, const std::string& serverBase) {
    if (id < 1 || id > static_cast<int>(lines.size())) return {};
    const std::string& line = lines[static_cast<std::size_t>(id - 1)];
    if (hasUrl(line)) {
        const std::string url = lineUrl(line);
        // Setup only returns the URL: nothing opens and the recent list stays as it is.
        if (mode == LinkMenuMode::Setup) return url;
        const std::string label = recentLabel(lines, id);
        if (actions.openLink) actions.openLink(url, symbol);
        // Items of the recent submenu get an empty label, so choosing one does not reorder the
        // list.
        if (!label.empty()) rememberRecent(recent, label);
        return url;
    }
    // A line that is neither a link nor a listed command, such as a heading, separator or group,
    // does nothing.
    for (const MenuCommand& command : kCommands) {
        if (line != command.line) continue;
        switch (command.kind) {
            case CommandKind::Command:
                if (actions.runCommand) actions.runCommand(std::string(command.target));
                break;
            case CommandKind::AddFavorite:
                if (actions.addToFavorites) actions.addToFavorites();
                break;
            case CommandKind::OrganizeFavorites:
                if (actions.organizeFavorites) actions.organizeFavorites();
                break;
            case CommandKind::ServerPage:
                // For example the server base followed by "/linkbrok.htm".
                if (actions.navigate) actions.navigate(serverBase + std::string(command.target));
                break;
        }
    }
    // Commands return empty; only links return a URL.
    return {};
}

}  // namespace tavrix
