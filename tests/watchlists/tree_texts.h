#pragma once
// The texts of tree items, for comparing a list of items with expected names.
#include <string>
#include <vector>

#include "watchlists/watch_tree.h"

namespace tavrix::test {

using Texts = std::vector<std::string>;

inline Texts texts(const std::vector<TreeItem*>& items) {
    Texts out;
    for (const TreeItem* i : items) out.push_back(i->text);
    return out;
}

}  // namespace tavrix::test
