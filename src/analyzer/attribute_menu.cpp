/*
 * Models the attribute menu of a selected drawing object and ties each item to the object's
 * fields. attributeItems lists every item once, in menu order, tagged with its group.
 * groupsEnabledFor decides which groups a kind shows. isChecked and applyAttribute read and write
 * the same fields for each group, so a check mark reflects the last item applied to that field.
 */
#include "analyzer/attribute_menu.h"

namespace tavrix {

const std::vector<AttrItem>& attributeItems() {
    // The list is built on the first call only and shared after that. The Transparent item carries
    // kTransparent (0), so it is told apart from the colour items only while no named colour uses
    // that number.
    static const std::vector<AttrItem> items = [] {
        std::vector<AttrItem> v;
        // Border colour has no Transparent entry, so only the fill group can clear a colour.
        for (const NamedColor& c : kNamedColors) v.push_back({AttrGroup::FillColor, std::string(c.name), c.number});
        v.push_back({AttrGroup::FillColor, "Transparent", kTransparent});
        for (const NamedColor& c : kNamedColors) v.push_back({AttrGroup::BorderColor, std::string(c.name), c.number});
        for (int w = 1; w <= 10; ++w) v.push_back({AttrGroup::LineWidth, std::to_string(w), w});
        v.push_back({AttrGroup::LineStyle, "Solid", 0});
        v.push_back({AttrGroup::LineStyle, "Dash", 1});
        v.push_back({AttrGroup::LineStyle, "Dot", 2});
        v.push_back({AttrGroup::EnterText, "Enter Text", 0});
        v.push_back({AttrGroup::FontStyle, "Regular", 0});
        v.push_back({AttrGroup::FontStyle, "Bold", 1});
        v.push_back({AttrGroup::FontStyle, "Italic", 2});
        for (int s : {8, 9, 10, 12, 14, 16, 18, 20}) v.push_back({AttrGroup::FontSize, std::to_string(s), s});
        return v;
    }();
    return items;
}

const char* groupCaption(AttrGroup group) {
    // The captions are indexed by the enum's value, so their order must follow AttrGroup and their
    // count kAttrGroups.
    static const char* const captions[kAttrGroups] = {"Fill Color", "Border Color", "Line Width", "Line Style",
                                                      "Enter Text", "Font Style",   "Font Size"};
    return captions[static_cast<int>(group)];
}

std::array<bool, kAttrGroups> groupsEnabledFor(int kind) {
    //                                  fill   border width  style  text   fstyle fsize
    static constexpr std::array<bool, kAttrGroups> shapes{true, true, true, true, false, false, false};
    static constexpr std::array<bool, kAttrGroups> fibo{true, true, true, true, false, true, true};
    static constexpr std::array<bool, kAttrGroups> text{true, true, true, true, true, true, true};
    // Arrows are pictures tinted by colour, so only the fill colour group applies to them.
    static constexpr std::array<bool, kAttrGroups> arrows{true, false, false, false, false, false, false};
    static constexpr std::array<bool, kAttrGroups> picture{};
    switch (kind) {
        case kKindText:
            return text;
        case kKindFibo:
            return fibo;
        case kKindLine:
        case kKindRectangle:
        case kKindEllipse:
            return shapes;
        case kKindPicture:
            return picture;
        default:
            // A kind that is neither listed nor an arrow kind gets the all-false row, so its menu
            // shows no enabled group.
            return isArrowKind(kind) ? arrows : picture;
    }
}

namespace {
ColorValue colorOf(int number) {
    for (const NamedColor& c : kNamedColors)
        if (c.number == number) return c.value;
    // An unknown colour number falls back to black.
    return kBlack;
}
}  // namespace

bool isChecked(const DrawObject& o, const AttrItem& item) {
    switch (item.group) {
        case AttrGroup::FillColor:
            // FillStyle 1 marks a transparent fill. The second test keeps the Transparent item
            // unchecked on a filled object even if its colour number equals kTransparent.
            if (o.FillStyle == 1) return item.value == kTransparent;
            return item.value != kTransparent && colorNumber(o.FillColor) == item.value;
        case AttrGroup::BorderColor:
            return colorNumber(o.ForeColor) == item.value;
        case AttrGroup::LineWidth:
            return o.DrawWidth == item.value;
        case AttrGroup::LineStyle:
            return o.DrawStyle == item.value;
        case AttrGroup::EnterText:
            return false;
        case AttrGroup::FontStyle:
            // Regular is checked only when neither bold nor italic is set. Bold and Italic are
            // checked independently, so both can show at once.
            if (item.value == 0) return o.Fontbold == 0 && o.FontItalic == 0;
            return item.value == 1 ? o.Fontbold == 1 : o.FontItalic == 1;
        case AttrGroup::FontSize:
            return o.FontSize == item.value;
    }
    // Reached only for a group value outside the enum.
    return false;
}

void applyAttribute(DrawObject& o, const AttrItem& item) {
    switch (item.group) {
        case AttrGroup::FillColor:
            // Transparent leaves FillColor as it was. Picking a colour later sets the new colour
            // and sets FillStyle back to 0.
            if (item.value == kTransparent) {
                o.FillStyle = 1;
            } else {
                o.FillColor = colorOf(item.value);
                o.FillStyle = 0;
            }
            break;
        case AttrGroup::BorderColor:
            o.ForeColor = colorOf(item.value);
            break;
        case AttrGroup::LineWidth:
            // Widths 1..10 and sizes 8..20 from attributeItems fit in 16 bits.
            o.DrawWidth = static_cast<std::int16_t>(item.value);
            break;
        case AttrGroup::LineStyle:
            o.DrawStyle = item.value;
            break;
        case AttrGroup::EnterText:
            break;
        case AttrGroup::FontStyle:
            // Bold and Italic add to each other; only Regular clears both. For example, Bold then
            // Italic leaves both set to 1.
            if (item.value == 0) o.Fontbold = o.FontItalic = 0;
            else if (item.value == 1) o.Fontbold = 1;
            else o.FontItalic = 1;
            break;
        case AttrGroup::FontSize:
            o.FontSize = static_cast<std::int16_t>(item.value);
            break;
    }
}

}  // namespace tavrix
