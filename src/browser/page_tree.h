#pragma once
// The link picker's tree of a page: one "Frame - title" node per document,
// nested as its frames nest, with its "Links" and "Images" groups.
#include <string>
#include <vector>

#include "platform/browser_pane.h"

namespace tavrix {

struct PageNode {
    std::string text;
    std::string tag;  // the URL a node stands for; empty for a group
    std::vector<PageNode> children;
};

// The node of a document: title, else its window's name, else "no title".
PageNode pageTree(const DomDocument& document);

// The image flag a node's parent gives: 1 under "Images", else 0.
int imageFlagUnder(const std::string& parentText);

}  // namespace tavrix
