/*
 * Builds the link picker's tree recursively, one node per document. Links and Images groups are
 * added only for a document whose body tag is exactly "BODY"; nodes for its frames follow the
 * groups.
 */
#include "browser/page_tree.h"

namespace tavrix {

PageNode pageTree(const DomDocument& document) {
    PageNode node;
    std::string title = document.title;
    if (title.empty()) title = document.windowName;
    if (title.empty()) title = "no title";
    node.text = "Frame - " + title;
    node.tag = document.url;
    // A case-sensitive comparison: a document with any other body tag contributes only the nodes
    // for its frames.
    if (document.bodyTag == "BODY") {
        // A group appears with its first element.
        if (!document.links.empty()) {
            PageNode links{"Links", "", {}};
            for (const DomLink& link : document.links)
                links.children.push_back({link.text + " (" + link.href + ")", link.href, {}});
            node.children.push_back(std::move(links));
        }
        if (!document.images.empty()) {
            PageNode images{"Images", "", {}};
            for (const DomImage& image : document.images) images.children.push_back({image.src, image.src, {}});
            node.children.push_back(std::move(images));
        }
    }
    // Frames recurse, so each frame's node nests under its parent document's node after the
    // groups.
    for (const DomDocument& frame : document.frames) node.children.push_back(pageTree(frame));
    return node;
}

int imageFlagUnder(const std::string& parentText) { return parentText == "Images" ? 1 : 0; }

}  // namespace tavrix
