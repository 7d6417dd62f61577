// tavrix-cli symbols: ReadWeb without a window. Reads a saved page's links,
// derives the stock-link pattern from one link of it, and prints the symbols
// of every link that follows the pattern, or writes them to a watchlist file.
#include <gumbo.h>

#include <CLI/CLI.hpp>
#include <QString>
#include <QUrl>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_common.h"
#include "commands.h"
#include "platform/files.h"
#include "platform/text_util.h"
#include "watchlists/symbol_extraction.h"
#include "watchlists/watch_files.h"

namespace {

using namespace tavrix;

// Filled by addSymbolsCommand. notInclude is a set of leading characters: by default, symbols
// starting with '.' or '$' are left out unless --include-all is given.
struct SymbolsOptions {
    std::string html;
    std::string link;
    std::string symbol;
    bool stripSuffix = false;
    std::string addSuffix;
    std::string notInclude = ".$";
    bool includeAll = false;
    std::string wch;
    bool replace = false;
};

// Every failure of this command exits with code 1.
[[noreturn]] void failWith(const std::string& message) {
    std::cerr << "tavrix-cli symbols: " << message << "\n";
    throw CLI::RuntimeError(1);
}

// Recurses through child elements in order, which gives document order. Text, comment and other
// non-element nodes end the descent. An <a> without href adds nothing, but its children are still
// searched.
void collectHrefs(const GumboNode* node, std::vector<std::string>& hrefs) {
    if (node->type != GUMBO_NODE_ELEMENT) return;
    const GumboElement& e = node->v.element;
    if (e.tag == GUMBO_TAG_A) {
        if (const GumboAttribute* href = gumbo_get_attribute(&e.attributes, "href")) hrefs.emplace_back(href->value);
    }
    for (unsigned i = 0; i < e.children.length; ++i)
        collectHrefs(static_cast<const GumboNode*>(e.children.data[i]), hrefs);
}

// The href of every <a> of the page in document order, with character
// references decoded as a browser decodes them.
std::vector<std::string> pageHrefs(const std::string& html) {
    std::vector<std::string> hrefs;
    // Gumbo decodes character references in attribute values. The values are copied into strings
    // before the output is destroyed, because they point into it.
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    collectHrefs(output->root, hrefs);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return hrefs;
}

// A browser reads a link's address made absolute; a saved page keeps what was
// written. Relative addresses are made absolute against the given link, which
// was on the same page.
std::string absolute(const std::string& href, const QUrl& base) {
    const QUrl url(QString::fromStdString(href));
    // Already absolute hrefs come back unchanged. So does every href when --link is not itself a
    // valid absolute address, since nothing can be resolved against it.
    if (!url.isRelative() || !base.isValid() || base.isRelative()) return href;
    return base.resolved(url).toString().toStdString();
}

void runSymbols(const SymbolsOptions& o) {
    const files::ReadResult page = files::readBounded(o.html, files::FileKind::Page);
    if (!page.ok()) failWith(page.message());
    const QUrl base(QString::fromStdString(o.link));
    std::vector<std::string> hrefs = pageHrefs(*page.bytes);
    // Resolved in place, so the pattern matching below sees addresses as a browser would.
    for (std::string& href : hrefs) href = absolute(href, base);

    ExtractOptions options;
    options.stripTrailing = o.stripSuffix;
    // A suffix is added only when --add-suffix has text.
    options.addTrailing = !o.addSuffix.empty();
    options.addTrailingText = o.addSuffix;
    // --include-all turns the leading-character filter off entirely.
    options.notInclude = !o.includeAll;
    options.notIncludeSet = o.notInclude;

    // Without --symbol, the symbol comes from the value of a symbol key in --link itself.
    const std::string symbol = o.symbol.empty() ? symbolKeyValue(o.link) : o.symbol;
    if (symbol.empty()) failWith("no symbol key (S=, SYM=, SYMB=, SYMBO=, SYMBOL=) in the link; give --symbol");
    const Extraction e = extractSymbols(o.link, symbol, pageLinkList(o.html, {hrefs}), options);
    // An empty extraction fails before anything is printed or written.
    if (e.symbols.empty()) failWith("no link of the page follows the pattern of " + o.link);

    // The trimmed symbols box is the single line printed to stdout or stored in the watchlist.
    const std::string line = text::trim(e.symbolsBox);
    if (o.wch.empty()) {
        std::cout << line << "\n";
        return;
    }
    cli::ConsoleDialogs dialogs;
    const std::string folder = files::programFolder();
    // A false return from writeWatchFile ends the command with exit code 1 and no summary.
    if (!writeWatchFile(folder, o.wch, line, o.replace ? WatchWriteMode::Replace : WatchWriteMode::Append, dialogs))
        throw CLI::RuntimeError(1);
    // The printed path is built from the trimmed --wch name, the same file that was written.
    std::cout << watchFilePath(folder, text::trim(o.wch)) << ": " << e.symbols.size() << " symbols\n";
}

}  // namespace

void addSymbolsCommand(CLI::App& app) {
    auto o = std::make_shared<SymbolsOptions>();
    CLI::App* cmd =
        app.add_subcommand("symbols", "Read the stock symbols of a saved web page by the pattern of one of its links");
    cmd->add_option("--html", o->html, "The saved page (its <a href> links in document order; frames are not followed)")
        ->required();
    cmd->add_option("--link", o->link, "One stock link of the page; relative links of the page are read against it")
        ->required();
    cmd->add_option("--symbol", o->symbol, "The symbol that link stands for (default: the value of its symbol key)");
    cmd->add_flag("--strip-suffix", o->stripSuffix, "Strip a trailing \".xxx\" (NT.TO gives NT)");
    cmd->add_option("--add-suffix", o->addSuffix, "Add a trailing suffix such as .L (VOD gives VOD.L)");
    auto* notInclude =
        cmd->add_option("--not-include", o->notInclude, "Leave out symbols starting with one of these characters")
            ->capture_default_str();
    auto* includeAll = cmd->add_flag("--include-all", o->includeAll, "Keep symbols whatever their first character");
    notInclude->excludes(includeAll);
    auto* wch = cmd->add_option("--wch", o->wch, "Write to the watchlist file NAME.wch in the program folder");
    // --replace has meaning only with --wch, and CLI11 enforces that.
    cmd->add_flag("--replace", o->replace, "Replace the watchlist file (default: add a line)")->needs(wch);
    cmd->callback([o] { runSymbols(*o); });
}
