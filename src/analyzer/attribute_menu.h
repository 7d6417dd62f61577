#pragma once
// The attribute menu of a selected drawing object: its items, which groups a
// kind enables, which items are checked, and what an item does.
#include <array>
#include <string>
#include <vector>

#include "analyzer/draw.h"

namespace tavrix {

enum class AttrGroup { FillColor, BorderColor, LineWidth, LineStyle, EnterText, FontStyle, FontSize };
inline constexpr int kAttrGroups = 7;

inline constexpr int kTransparent = 0;  // the "Transparent" value of the fill colour group

struct AttrItem {
    AttrGroup group;
    std::string caption;
    int value;  // colour number, width, style, font style (0 regular, 1 bold, 2 italic) or size
};

// Every item under its group's sub-menu, in menu order.
const std::vector<AttrItem>& attributeItems();
// The caption of a group's sub-menu.
const char* groupCaption(AttrGroup group);

// Which groups a kind enables.
std::array<bool, kAttrGroups> groupsEnabledFor(int kind);
// Whether an item is checked for an object.
bool isChecked(const DrawObject& o, const AttrItem& item);
// Applies a value item to an object ("Enter Text" is the editor's: it asks).
void applyAttribute(DrawObject& o, const AttrItem& item);

}  // namespace tavrix
