/*
 * Keeps the session's link tables (tab titles, the 100-entry link library and the quick-link
 * cells) and moves them between memory, the settab, setsys and setshow files and their .bak
 * copies. Every load has the defaults set first, then overlays the readable records of a file,
 * noting skipped lines in a ReadReport; saves rewrite whole files durably. Edit methods check
 * ranges and text limits and return an empty string on success or a message to show.
 */
#include "browser/link_library.h"

#include <algorithm>

#include "browser/link_defaults.h"
#include "config/remote_config.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "watchlists/record_line.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {

constexpr const char* kQuoteRule = "Link names, groups, URLs and quick-link cells cannot contain a double quote (\").";
// The .dat files that backup copies; each becomes a .bak of the same base name.
constexpr const char* kBackedUpFiles[] = {"settab", "setsys", "setshow", "watch"};

// Optional sign, digits with an optional decimal point, blanks around.
bool isNumber(std::string_view s) {
    // Accepts "+3", " 2.5 " and "-.5"; rejects "", "+", "." and "1.2.3", since a second point or
    // any other character fails and at least one digit is required.
    std::string t = text::trim(s);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') digit = true;
        else if (t[i] == '.' && !point) point = true;
        else return false;
    }
    return digit;
}

bool inRange(long v, int count) { return v >= 0 && v < count; }

// A title must fit one record line, so carriage returns and line feeds become spaces.
std::string oneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

}  // namespace

// A bare number gets two empty fields, so "1" becomes "1||"; a three-field string with a numeric
// first field is kept as given; anything else falls back to kDefaultAttributes.
std::string normaliseAttributes(std::string_view attributes) {
    if (isNumber(attributes)) return std::string(attributes) + "||";
    auto fields = text::split(attributes, '|');
    if (fields.size() == 3 && isNumber(fields[0])) return std::string(attributes);
    return kDefaultAttributes;
}

std::string linkTextProblem(std::string_view text, std::size_t limit) {
    // Empty means acceptable; storability is checked before length, so an overlong text that
    // records::storable rejects gets the quote rule.
    if (!records::storable(text)) return kQuoteRule;
    if (text.size() > limit) return "A link text cannot be longer than " + std::to_string(limit) + " characters.";
    return {};
}

LinkTables::LinkTables(std::string folder, std::string serverBase)
    : folder_(std::move(folder)), serverBase_(std::move(serverBase)) {
    // The library's entries 95-99 take chartLinkUrls as it stands now, so URLs given later by
    // takeChartLinks reach the library only on the next setDefaultLinkLibrary.
    setDefaultTabTitles();
    setDefaultLinkLibrary();
    setDefaultQuickLinks();
}

void LinkTables::takeChartLinks(const RemoteConfig& config) {
    // Copies the five chart URLs from the remote configuration, K95 first; the library itself is
    // not touched here.
    chartLinkUrls = {config.K95, config.K96, config.K97, config.K98, config.K99};
}

std::string LinkTables::path(std::string_view fileName) const { return files::programPath(folder_, fileName); }

void LinkTables::setDefaultTabTitles() {
    tabTitles = defaultTabTitles();
    titlesShown();
}

void LinkTables::setDefaultLinkLibrary() { library = defaultLinkLibrary(serverBase_, chartLinkUrls); }

void LinkTables::setDefaultQuickLinks() { quickLinks = defaultQuickLinks(); }

bool LinkTables::loadTabTitles(const std::string& fileName, ReadReport* report) {
    // When readRecordLines yields nothing, false is returned and every title stays as it was.
    auto lines = records::readRecordLines(path(fileName), report);
    if (!lines) return false;
    // Titles past the tabs are no tab's: named, so the file is kept before it is rewritten.
    for (std::size_t i = tabTitles.size(); report && i < lines->size(); ++i)
        if (!text::trim((*lines)[i]).empty())
            report->skip(static_cast<int>(i) + 1, "there are only " + std::to_string(tabTitles.size()) + " tabs");
    // Line i sets tab i; a file of three lines changes tabs 0-2 only.
    for (std::size_t i = 0; i < lines->size() && i < tabTitles.size(); ++i) {
        // An unreadable title keeps the one the tab has; the next line is the next tab's.
        if (std::string tooLong = records::lengthProblem((*lines)[i].size()); !tooLong.empty()) {
            if (report) report->skip(static_cast<int>(i) + 1, tooLong);
            continue;
        }
        tabTitles[i] = (*lines)[i];
    }
    titlesShown();
    return true;
}

namespace {

// The fields of each readable record line of a link file with `fieldCount`
// fields, each within its length limit; every other line is noted in the
// report and skipped.
template <typename Use>
void eachRecord(const std::vector<std::string>& lines, std::size_t fieldCount, const std::vector<std::size_t>& limits,
                ReadReport* report, Use use) {
    int lineNumber = 0;
    for (const std::string& line : lines) {
        ++lineNumber;
        // Blank lines are skipped silently but still counted, so reported line numbers match the
        // file.
        if (line.empty()) continue;
        std::string why;
        auto fields = records::parseRecord(line, &why);
        // A wrong field count is reported rather than used; a three-field line read as a link
        // record gives "it has 3 fields instead of 5".
        if (fields && fields->size() != fieldCount)
            why = "it has " + std::to_string(fields->size()) + (fields->size() == 1 ? " field" : " fields") +
                  " instead of " + std::to_string(fieldCount);
        // Checks stop at the first field over its limit; limits needs an entry for each of the
        // fieldCount fields.
        for (std::size_t i = 0; fields && why.empty() && i < fields->size(); ++i)
            why = records::lengthProblem((*fields)[i].size(), limits[i]);
        if (why.empty()) why = use(*fields);
        if (!why.empty() && report) report->skip(lineNumber, why);
    }
}

// A table position read from a record: empty when it is a whole number in 0..count-1.
std::string positionProblem(const std::string& text, const char* what, int count, long& value) {
    // Sets value and returns empty for a whole number in 0..count-1; otherwise the message names
    // what was read and the bound.
    if (!text::parseWholeNumber(text, value))
        return std::string("the ") + what + " is not a whole number from 0 to " + std::to_string(count - 1);
    if (!inRange(value, count))
        return std::string("the ") + what + " " + std::to_string(value) + " is above " + std::to_string(count - 1);
    return {};
}

}  // namespace

bool LinkTables::loadLinkLibrary(const std::string& fileName, ReadReport* report) {
    auto lines = records::readRecordLines(path(fileName), report);
    if (!lines) return false;
    const std::size_t text = records::kMaxTextLength;
    // Records are number, group, name, attributes and URL, and only the URL gets the longer limit.
    // Entries absent from the file keep what they had, and a later record for a number replaces an
    // earlier one.
    eachRecord(*lines, 5, {text, text, text, text, records::kMaxUrlLength}, report,
               [&](const std::vector<std::string>& f) {
        long number = -1;
        std::string problem = positionProblem(f[0], "entry number", kLinkCount, number);
        // Attributes are normalised as read, so a malformed field becomes the defaults instead of
        // rejecting the line.
        if (problem.empty()) library[number] = {f[1], f[2], normaliseAttributes(f[3]), f[4]};
        return problem;
    });
    // Entries 95-99 always end with the chart attributes, whatever the file held for them.
    for (int n = kFirstChartLink; n < kLinkCount; ++n) library[n].attributes = kChartLinkAttributes;
    return true;
}

bool LinkTables::loadQuickLinks(const std::string& fileName, ReadReport* report) {
    auto lines = records::readRecordLines(path(fileName), report);
    if (!lines) return false;
    const std::size_t text = records::kMaxTextLength;
    // Records are tab, button and cell; the cell is stored as text and parsed only when
    // quickLinkEntry reads it.
    eachRecord(*lines, 3, {text, text, text}, report, [&](const std::vector<std::string>& f) {
        long tab = -1, button = -1;
        std::string problem = positionProblem(f[0], "tab number", kTabCount, tab);
        if (problem.empty()) problem = positionProblem(f[1], "button number", kQuickLinkButtons, button);
        if (problem.empty()) quickLinks[tab][button] = f[2];
        return problem;
    });
    return true;
}

files::WriteResult LinkTables::saveTabTitles() const {
    std::vector<std::string> lines;
    // Titles are written for tabs 0-5 only; the last tab's title is not written.
    for (int i = 0; i < kTabCount - 1; ++i) lines.push_back(oneLine(tabTitles[i]));
    return files::writeTextLines(path("settab.dat"), lines, files::Durability::Durable);
}

files::WriteResult LinkTables::saveLinkLibrary() const {
    std::vector<std::string> lines;
    for (int n = 0; n < kLinkCount; ++n) {
        const LinkEntry& e = library[n];
        // Unused entries, those with an empty group, are not written.
        if (!e.used()) continue;
        // The number stays bare and each text goes through records::quoted, in the field order
        // that loadLinkLibrary reads.
        lines.push_back(std::to_string(n) + "," + records::quoted(e.group) + "," + records::quoted(e.name) + "," +
                        records::quoted(e.attributes) + "," + records::quoted(e.url));
    }
    return files::writeTextLines(path("setsys.dat"), lines, files::Durability::Durable);
}

files::WriteResult LinkTables::saveQuickLinks() const {
    std::vector<std::string> lines;
    // Every cell of tabs 0-5 is written, empty ones too: six tabs by eight buttons make 48 lines.
    for (int t = 0; t < kTabCount - 1; ++t)
        for (int b = 0; b < kQuickLinkButtons; ++b)
            lines.push_back(std::to_string(t) + "," + std::to_string(b) + "," + records::quoted(quickLinks[t][b]));
    return files::writeTextLines(path("setshow.dat"), lines, files::Durability::Durable);
}

std::vector<std::string> LinkTables::loadAtStartUp() {
    // Defaults come first, so a record a file lacks or that is skipped leaves the default, and a
    // missing file leaves that table wholly at its defaults.
    setDefaultTabTitles();
    setDefaultLinkLibrary();
    setDefaultQuickLinks();
    ReadReport titles(path("settab.dat")), library(path("setsys.dat")), quick(path("setshow.dat"));
    loadTabTitles("settab.dat", &titles);
    loadLinkLibrary("setsys.dat", &library);
    loadQuickLinks("setshow.dat", &quick);
    std::vector<std::string> notices;
    // Only non-empty notices from keepUnreadable are returned, at most one per report.
    for (const ReadReport* report : {&titles, &library, &quick})
        if (std::string notice = keepUnreadable(*report); !notice.empty()) notices.push_back(std::move(notice));
    return notices;
}

std::vector<files::WriteResult> LinkTables::saveAll() const {
    std::vector<files::WriteResult> failed;
    // All three saves run even when an earlier one fails, since the list is built before the loop;
    // only failures are kept.
    for (files::WriteResult result : {saveTabTitles(), saveLinkLibrary(), saveQuickLinks()})
        if (!result) failed.push_back(std::move(result));
    return failed;
}

void LinkTables::saveChangesNow(Dialogs& dialogs) const {
    const std::vector<files::WriteResult> failed = saveAll();
    if (failed.empty()) {
        dialogs.message("Change Saved Successfully", MessageIcon::Information);
        return;
    }
    std::string text = "The changes could not be saved; the earlier files are kept.";
    for (const files::WriteResult& f : failed) text += "\n" + f.message();
    dialogs.message(text, MessageIcon::Warning);
}

void LinkTables::backup(Dialogs& dialogs) const {
    std::string failed;
    for (const char* base : kBackedUpFiles) {
        const std::string dat = path(std::string(base) + ".dat");
        // A .dat that does not exist is skipped without a message; a read or write failure is
        // collected and the remaining files are still tried.
        if (!files::exists(dat)) continue;
        const files::ReadResult read = files::readBounded(dat, files::FileKind::List);
        if (!read.ok()) {
            failed += std::string(failed.empty() ? "" : "\n") + read.message();
            continue;
        }
        const files::WriteResult written =
            files::writeFileAtomic(path(std::string(base) + ".bak"), *read.bytes, files::Durability::Durable);
        if (!written) failed += std::string(failed.empty() ? "" : "\n") + written.message();
    }
    if (failed.empty()) dialogs.message("Backup Successfully", MessageIcon::Information);
    else dialogs.message("Backup failed:\n" + failed, MessageIcon::Warning);
}

bool LinkTables::restoreFromBackup(Dialogs& dialogs) {
    // Declining returns false with nothing changed; otherwise true is returned, even when some
    // backup files were refused.
    if (!dialogs.question("Restore From Backup?")) return false;
    // Defaults are set before loading, so a missing or refused .bak leaves that table at its
    // defaults.
    setDefaultTabTitles();
    setDefaultLinkLibrary();
    setDefaultQuickLinks();
    ReadReport titles(path("settab.bak")), library(path("setsys.bak")), quick(path("setshow.bak"));
    loadTabTitles("settab.bak", &titles);
    loadLinkLibrary("setsys.bak", &library);
    loadQuickLinks("setshow.bak", &quick);
    std::string refused;
    for (const ReadReport* report : {&titles, &library, &quick})
        if (!report->refused().empty()) refused += "\n" + report->path() + ": " + report->refused();
    if (!refused.empty())
        dialogs.message("These backup files could not be read; the defaults stand in their place:" + refused,
                        MessageIcon::Warning);
    return true;
}

bool LinkTables::restoreDefaults(Dialogs& dialogs) {
    // Only the tables in memory are reset; nothing is written until a save.
    if (!dialogs.question("Restore System Default Setting?")) return false;
    setDefaultTabTitles();
    setDefaultLinkLibrary();
    setDefaultQuickLinks();
    return true;
}

std::string LinkTables::setEntry(int number, const LinkEntry& entry) {
    if (!inRange(number, kLinkCount)) return "There is no link entry " + std::to_string(number) + ".";
    // Each text goes through linkTextProblem, the URL with the URL limit and the others with the
    // text limit; attributes are stored as given, not normalised.
    for (const std::string* t : {&entry.group, &entry.name, &entry.attributes, &entry.url})
        if (std::string problem =
                linkTextProblem(*t, t == &entry.url ? records::kMaxUrlLength : records::kMaxTextLength);
            !problem.empty())
            return problem;
    library[number] = entry;
    return {};
}

std::string LinkTables::applyLinkEdit(int number, std::string_view shownName, std::string_view shownGroup,
                                      std::string_view url, bool image, std::string_view prefix,
                                      std::string_view suffix) {
    std::string pre = text::trim(prefix), suf = text::trim(suffix);
    if (pre.find('|') != std::string::npos || suf.find('|') != std::string::npos)
        return "The index prefix and suffix cannot contain \"|\".";
    // Shown texts are trimmed and their ampersands stored in the doubled form; image on, prefix
    // "^" and an empty suffix give attributes "1|^|".
    LinkEntry entry{text::storeAmpersands(text::trim(shownGroup)), text::storeAmpersands(text::trim(shownName)),
                    std::string(image ? "1" : "0") + "|" + pre + "|" + suf, text::trim(url)};
    return setEntry(number, entry);
}

std::string LinkTables::setQuickLink(int tab, int button, std::string_view cell) {
    if (!inRange(tab, kTabCount) || !inRange(button, kQuickLinkButtons)) return "There is no such quick-link button.";
    // The cell is checked against the default limit; it need not be an entry number, which
    // quickLinkEntry handles.
    if (std::string problem = linkTextProblem(cell); !problem.empty()) return problem;
    quickLinks[tab][button] = std::string(cell);
    return {};
}

void LinkTables::setTabTitle(int tab, std::string_view shownTitle) {
    // Out-of-range tabs are ignored; the title gets no length or quote check.
    if (inRange(tab, kTabCount)) tabTitles[tab] = text::storeAmpersands(shownTitle);
}

std::string LinkTables::linkName(int number) const { return inRange(number, kLinkCount) ? library[number].name : ""; }

const LinkEntry* LinkTables::quickLinkEntry(int tab, int button) const {
    if (!inRange(tab, kTabCount) || !inRange(button, kQuickLinkButtons)) return nullptr;
    long n = -1;
    // A cell such as "27" gives &library[27]; an empty, non-numeric or out-of-range cell gives
    // null. The entry returned may be unused, with an empty group.
    if (!text::parseWholeNumber(quickLinks[tab][button], n) || !inRange(n, kLinkCount)) return nullptr;
    return &library[n];
}

}  // namespace tavrix
