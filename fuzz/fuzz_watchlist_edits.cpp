// Watchlist edits and set operations on typed text: Add Symbols and Add New
// Watchlist with typed answers, the symbol and name checks, the set
// operations between typed lists and saving the output to a typed file name.
//   line 1   operation byte ("A" AND, "O" OR, anything else NOT) and which inputs are chosen
//   line 2   input #1 symbols       line 3   input #2 symbols
//   line 4   the file name to save the output under
//   line 5   a watchlist name       the rest   answers to "Add Symbols", one a line
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "fuzz_support.h"
#include "support/fakes.h"
#include "watchlists/set_operations.h"
#include "watchlists/watch_edit.h"
#include "platform/text_util.h"
#include "watchlists/watch_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    namespace fs = std::filesystem;
    std::string_view input = fuzz::asText(data, size);
    const std::string_view control = fuzz::takeLine(input);
    const std::string input1(fuzz::takeLine(input));
    const std::string input2(fuzz::takeLine(input));
    const std::string fileName(fuzz::takeLine(input));
    const std::string listName(fuzz::takeLine(input));

    const char op = control.empty() ? 'A' : control[0];
    const SetOperation operation = op == 'A' ? SetOperation::And : op == 'O' ? SetOperation::Or : SetOperation::Not;
    const bool choose1 = control.size() < 2 || control[1] != '0';
    const bool choose2 = control.size() < 3 || control[2] != '0';
    const std::string output = computeOutput(choose1 ? std::optional(input1) : std::nullopt,
                                             choose2 ? std::optional(input2) : std::nullopt, operation);
    if (normaliseSymbols(output) != output) std::abort();  // the output is already normal

    // Saving the output: a file is written only inside the program folder.
    WatchTree tree;
    addSystemRoots(tree);
    test::ScriptedDialogs dialogs;
    const std::string& folder = fuzz::scratchFolder();
    WatchOperations operations(tree, dialogs, folder);
    operations.output = output;
    if (operations.saveToNewFile(fileName)) {
        const fs::path written = fs::weakly_canonical(watchFilePath(folder, text::trim(fileName)));
        const fs::path inside = fs::weakly_canonical(folder);
        if (written.parent_path() != inside) std::abort();
        fs::remove(written);
    }

    // Add New Watchlist, then Add Symbols into it with the typed answers.
    (void)watchlistNameProblem(listName);
    dialogs.inputAnswers.push_back(listName);
    TreeItem* list = addWatchlist(tree, dialogs, kKindGroup);
    if (list) {
        tree.select(list);
        int asked = 0;
        while (!input.empty() && asked++ < 16) {
            const std::string_view answer = fuzz::takeLine(input);
            (void)symbolProblem(answer);
            dialogs.inputAnswers.push_back(std::string(answer));
            (void)addSymbols(tree, dialogs);
        }
        for (const TreeItem* item : list->children)
            if (!symbolProblem(item->text).empty()) std::abort();  // a refused symbol never gets in
        (void)deleteSelectedItem(tree, dialogs);
    }
    return 0;
}
