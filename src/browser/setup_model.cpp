/*
 * Turns the link tables and the favorite-page settings into what the Setup dialog shows, and
 * writes the dialog's edits back. Each list line starts with the entry's two-digit number, and
 * listLineNumber reads that number back from a chosen line, so quick-link rows and the library
 * editors find entries through it. Tab captions live in captions_ while the dialog is open: they
 * are filled from the titles at construction and after each restore, and they return to the titles
 * only in close(). Every library change goes through applyEdit, and problems and confirmations go
 * through Dialogs.
 */
#include "browser/setup_model.h"

#include <algorithm>

#include "browser/url_format.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {

// Shown by both copy actions when the chosen entry already holds a URL.
constexpr const char* kOnlyEmptyItem =
    "You can only Copy URL into empty library item. Please Select an empty item or Delete the current one first";

// Adds a leading zero below 10, so 7 gives "07" and 42 gives "42"; larger numbers pass unchanged.
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Cut to a byte count without splitting a UTF-8 character, then pad with blanks.
std::string fitted(std::string s, std::size_t width) {
    // The width counts bytes, not characters.
    if (s.size() > width) {
        // The cut backs up over UTF-8 continuation bytes (10xxxxxx) so the kept text ends on a
        // character boundary; with width 18 and a two-byte character at bytes 17-18, the cut lands
        // at 17.
        std::size_t cut = width;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s.resize(cut);
    }
    // Pads up to exactly width bytes, which also refills a byte dropped with a split character.
    s.resize(width, ' ');
    return s;
}

// Entry numbers index links_.library; the -1 from listLineNumber fails here, as does any number
// past the table.
bool validEntry(int number) { return number >= 0 && number < kLinkCount; }

}  // namespace

// For entry 5 with stored group "A&&B" the line is "05:" + "A&B" padded to kSetupGroupWidth bytes
// + " - " + the shown name.
std::string setupListLine(int number, const LinkEntry& entry) {
    return twoDigits(number) + ":" + fitted(text::showAmpersands(entry.group), kSetupGroupWidth) + " - " +
           text::showAmpersands(entry.name);
}

// Only the first two characters count: "05:NEWS" gives 5, while "5:" or an empty line gives -1.
int listLineNumber(std::string_view line) {
    if (line.size() < 2 || line[0] < '0' || line[0] > '9' || line[1] < '0' || line[1] > '9') return -1;
    return (line[0] - '0') * 10 + (line[1] - '0');
}

SetupModel::SetupModel(LinkTables& links, FavoritePages& pages, SettingsStore& settings, Dialogs& dialogs,
                       std::string serverBase, SetupHooks hooks)
    : links_(links),
      pages_(pages),
      settings_(settings),
      dialogs_(dialogs),
      serverBase_(std::move(serverBase)),
      hooks_(std::move(hooks)) {
    // The setup tabs start from the current titles.
    takeTabCaptions();
}

void SetupModel::takeTabCaptions() {
    for (int t = 0; t < kSetupQuickTabs; ++t)
        captions_[static_cast<std::size_t>(t)] = links_.tabTitles[static_cast<std::size_t>(t)];
}

std::vector<std::string> SetupModel::linkLines() const {
    std::vector<std::string> lines;
    // Empty entries get a line too, so a line's index equals its entry number.
    for (int n = 0; n < kLinkCount; ++n) lines.push_back(setupListLine(n, links_.library[static_cast<std::size_t>(n)]));
    return lines;
}

std::vector<std::string> SetupModel::quickLinkChoices() const {
    // The empty item sits at index 0, which QuickLinkChoice::selected uses for "none"; unnamed
    // entries are skipped, so later indices differ from entry numbers.
    std::vector<std::string> lines{""};
    for (int n = 0; n < kLinkCount; ++n)
        if (!links_.library[static_cast<std::size_t>(n)].name.empty())
            lines.push_back(setupListLine(n, links_.library[static_cast<std::size_t>(n)]));
    return lines;
}

std::vector<std::string> SetupModel::groupChoices() const {
    std::vector<std::string> groups;
    for (const LinkEntry& e : links_.library) {
        // Groups are compared as shown, and those of unnamed entries are left out.
        if (e.name.empty() || e.group.empty()) continue;
        const std::string shown = text::showAmpersands(e.group);
        if (std::find(groups.begin(), groups.end(), shown) == groups.end()) groups.push_back(shown);
    }
    std::sort(groups.begin(), groups.end());
    return groups;
}

std::array<QuickLinkChoice, kQuickLinkButtons> SetupModel::showQuickLinkPage(int tab) {
    std::array<QuickLinkChoice, kQuickLinkButtons> rows;
    const std::vector<std::string> choices = quickLinkChoices();
    for (int i = 0; i < kQuickLinkButtons; ++i) {
        const std::string& cell = links_.quickLinks[static_cast<std::size_t>(tab)][static_cast<std::size_t>(i)];
        std::string line;
        long n = -1;
        // A cell that is not a whole number or is out of range leaves the line empty.
        if (text::parseWholeNumber(cell, n) && validEntry(static_cast<int>(n))) {
            const std::string number = twoDigits(static_cast<int>(n));
            // The match starts after the empty item and compares the two leading digits; an entry
            // without a name has no line here, so its cell ends up emptied.
            const auto it = std::find_if(choices.begin() + 1, choices.end(),
                                         [&](const std::string& c) { return c.compare(0, 2, number) == 0; });
            if (it != choices.end()) line = *it;
        }
        // Going through chooseQuickLink rewrites each cell in its canonical form: a stored "5"
        // whose entry is named stays "5" and selects the line "05:...".
        rows[static_cast<std::size_t>(i)] = chooseQuickLink(tab, i, line);
    }
    return rows;
}

QuickLinkChoice SetupModel::chooseQuickLink(int tab, int row, const std::string& line) {
    QuickLinkChoice result;
    const int number = listLineNumber(line);
    // The empty item or an unreadable line clears the cell and returns an empty label with
    // selected 0.
    if (!validEntry(number)) {
        links_.setQuickLink(tab, row, "");
        return result;
    }
    result.label = text::showAmpersands(links_.library[static_cast<std::size_t>(number)].name);
    links_.setQuickLink(tab, row, std::to_string(number));  // 5, not 05
    const std::vector<std::string> choices = quickLinkChoices();
    const auto it = std::find(choices.begin(), choices.end(), line);
    // The index in the current choices; a line not among them, such as one for an unnamed entry,
    // selects 0 while the cell still holds the number.
    result.selected = it == choices.end() ? 0 : static_cast<int>(it - choices.begin());
    return result;
}

void SetupModel::tabCaptionEdited(int tab, const std::string& shown) {
    // Tabs outside 0-5 are ignored.
    if (tab < 0 || tab >= kSetupQuickTabs) return;
    captions_[static_cast<std::size_t>(tab)] = text::storeAmpersands(shown);
    // The main window's caption follows each keystroke, while the stored titles change only at
    // close().
    if (hooks_.showMainTabCaption) hooks_.showMainTabCaption(tab, captions_[static_cast<std::size_t>(tab)]);
}

void SetupModel::viewQuickLink(int tab, int row) {
    const LinkEntry* entry = links_.quickLinkEntry(tab, row);
    // The empty-cell warning comes first; a filled cell whose entry cannot be found, or a missing
    // picker, does nothing.
    if (links_.quickLinks[static_cast<std::size_t>(tab)][static_cast<std::size_t>(row)].empty())
        return dialogs_.message("You must select a link first", MessageIcon::Warning);
    if (!entry || !hooks_.pickLink) return;
    const std::string caption =
        text::showAmpersands(captions_[static_cast<std::size_t>(tab)]) + " -- " + text::showAmpersands(entry->name);
    // View mode: the image flag is false and the picker's result is ignored.
    hooks_.pickLink(entry->url, caption, false);
}

LinkEditors SetupModel::selectLink(int number) const {
    LinkEditors e;
    if (!validEntry(number)) return e;
    const LinkEntry& entry = links_.library[static_cast<std::size_t>(number)];
    e.name = text::showAmpersands(entry.name);
    e.group = text::showAmpersands(entry.group);
    e.url = entry.url;
    // The attributes read as "flag|prefix|suffix"; any field that is missing yields an empty
    // string.
    const std::vector<std::string> fields = text::split(entry.attributes + "||", '|');
    long flag = 0;
    // A flag that is not a number counts as 0, and any nonzero number marks an image link.
    if (!fields.empty() && !text::parseWholeNumber(fields[0], flag)) flag = 0;
    e.image = flag != 0;
    e.prefix = fields.size() > 1 ? fields[1] : "";
    e.suffix = fields.size() > 2 ? fields[2] : "";
    return e;
}

std::string SetupModel::applyEdit(int number, const LinkEditors& e) {
    if (!validEntry(number)) return {};
    return links_.applyLinkEdit(number, e.name, e.group, e.url, e.image, e.prefix, e.suffix);
}

std::optional<LinkEditors> SetupModel::takeUrl(int number, LinkEditors editors, const std::string& url,
                                               const char* defaultGroup) {
    // A blank name becomes "Link-" plus the number, so entry 7 gets "Link-07"; a blank group takes
    // the caller's default.
    if (text::trim(editors.name).empty()) editors.name = "Link-" + twoDigits(number);
    if (text::trim(editors.group).empty()) editors.group = defaultGroup;
    editors.url = url;
    // When applyLinkEdit refuses, its problem is shown and nullopt leaves the editors as they
    // were.
    if (std::string problem = applyEdit(number, editors); !problem.empty()) {
        dialogs_.message(problem, MessageIcon::Warning);
        return std::nullopt;
    }
    return editors;
}

std::optional<LinkEditors> SetupModel::copyUrlFromBrowser(int number, const LinkEditors& editors) {
    if (!validEntry(number)) return std::nullopt;
    // Only an entry without a URL may take one.
    if (!links_.library[static_cast<std::size_t>(number)].url.empty()) {
        dialogs_.message(kOnlyEmptyItem, MessageIcon::Warning);
        return std::nullopt;
    }
    // Without the hook the location is empty, and the format check rejects it.
    const std::string location = hooks_.currentLocation ? hooks_.currentLocation() : std::string();
    if (!validURLformat(location)) {
        dialogs_.message("Invalid or Empty URL in main windows, cannot Copy URL", MessageIcon::Warning);
        return std::nullopt;
    }
    // New entries from the browser land in group "MISC".
    return takeUrl(number, editors, location, "MISC");
}

std::optional<LinkEditors> SetupModel::copyUrlFromSystemLibrary(int number, const LinkEditors& editors) {
    if (!validEntry(number)) return std::nullopt;
    if (!links_.library[static_cast<std::size_t>(number)].url.empty()) {
        dialogs_.message(kOnlyEmptyItem, MessageIcon::Warning);
        return std::nullopt;
    }
    const std::string url = hooks_.chooseSystemLink ? hooks_.chooseSystemLink() : std::string();
    // A missing hook or a cancelled choice returns quietly.
    if (url.empty()) return std::nullopt;
    return takeUrl(number, editors, url, "SYSTEM");
}

std::optional<LinkEditors> SetupModel::deleteLink(int number, const LinkEditors& editors) {
    if (!validEntry(number)) return std::nullopt;
    // "\r" separates the lines of the question.
    const std::string text = "Name: " + editors.name + "\r" + "Group: " + editors.group + "\r" + "URL: " + editors.url;
    if (!dialogs_.question(text, "Delete Following Link from Library ?")) return std::nullopt;
    LinkEditors empty;
    // Default editors (all empty, image false) clear the entry; the dialog then shows them empty.
    applyEdit(number, empty);
    return empty;
}

std::optional<LinkEditors> SetupModel::defineAndVerify(int number, const LinkEditors& editors) {
    if (!hooks_.pickLink) return std::nullopt;
    // The picker opens in edit mode with the trimmed URL and the current image flag.
    const PickedLink picked = hooks_.pickLink(text::trim(editors.url), kEditLinkCaption, editors.image);
    // Only a saved result changes anything.
    if (!picked.saved) return std::nullopt;
    LinkEditors after = editors;
    after.url = picked.url;
    after.image = picked.image;
    // With an invalid number the picked values are returned without being applied.
    if (validEntry(number)) {
        if (std::string problem = applyEdit(number, after); !problem.empty()) {
            dialogs_.message(problem, MessageIcon::Warning);
            return std::nullopt;
        }
    }
    return after;
}

void SetupModel::saveChangesNow() { links_.saveChangesNow(dialogs_); }
void SetupModel::backup() { links_.backup(dialogs_); }

bool SetupModel::restoreFromBackup() {
    if (!links_.restoreFromBackup(dialogs_)) return false;
    // A restore replaces the titles, so captions edited since opening are dropped in favor of the
    // restored ones.
    takeTabCaptions();
    return true;
}

bool SetupModel::restoreDefaults() {
    if (!links_.restoreDefaults(dialogs_)) return false;
    takeTabCaptions();
    return true;
}

std::string SetupModel::homePageChanged(const std::string& text) {
    setHomePage(settings_, pages_, text, serverBase_);
    // An emptied box shows pages_.home as setHomePage left it.
    return text.empty() ? pages_.home : text;
}

void SetupModel::marketPagesChanged(const std::array<std::string, 9>& boxes) {
    setMarketPages(settings_, pages_, boxes);
}

std::array<std::string, 9> SetupModel::restoreMarketDefaults() {
    const std::array<std::string, 9> defaults = defaultMarketPages(serverBase_);
    // The defaults go to both the settings and the pages before the boxes show them.
    setMarketPages(settings_, pages_, defaults);
    dialogs_.message("Market Activity URLs Restored Successfully", MessageIcon::Information);
    return defaults;
}

void SetupModel::close() {
    // Only the first kSetupQuickTabs titles are written; until now caption edits lived only in
    // captions_ and on the main window.
    for (int t = 0; t < kSetupQuickTabs; ++t)
        links_.tabTitles[static_cast<std::size_t>(t)] = captions_[static_cast<std::size_t>(t)];
}

}  // namespace tavrix
