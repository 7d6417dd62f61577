/*
 * Draws a picture object. An arrow kind first takes its image from the render's arrow images,
 * chosen by its direction and fill colour. The picture is then copied with its top-left corner at
 * the object's first corner. Outside preview, a frame follows: in the selection colour when
 * selected, otherwise black, and a plain picture is the only kind framed while unselected.
 */
#include "analyzer/arrow_images.h"
#include "analyzer/draw_kinds.h"

namespace tavrix {

namespace {

// Any kind other than down, left or right arrow gives Up.
ArrowDirection directionOf(int kind) {
    switch (kind) {
        case kKindDownArrow:
            return ArrowDirection::Down;
        case kKindLeftArrow:
            return ArrowDirection::Left;
        case kKindRightArrow:
            return ArrowDirection::Right;
        default:
            return ArrowDirection::Up;
    }
}

}  // namespace

Draw_Picture::Draw_Picture(std::shared_ptr<const Canvas> picture) {
    mObjType = kKindPicture;
    Picture0 = std::move(picture);
}

int arrowImageFor(const DrawObject& o) {
    // A fill style of 1, or a fill colour whose number is 0, falls back to blue.
    int n = o.FillStyle == 1 ? kBlueColorNumber : colorNumber(o.FillColor);
    if (n == 0) n = kBlueColorNumber;
    return arrowImageNumber(directionOf(o.mObjType), n);
}

void Draw_Picture::Draw() {
    if (isArrowKind(mObjType) && render && render->arrows)
        if (auto arrow = render->arrows->image(arrowImageFor(*this))) Picture0 = arrow;
    Canvas& c = *picCanvas;
    if (Picture0)
        c.copyFrom(*Picture0, 0, 0, Picture0->width(), Picture0->height(), int(px(m_X1) + 0.5), int(px(m_Y1) + 0.5));
    const bool preview = render && render->preview;
    if (preview) return;
    if (!Selected && mObjType != kKindPicture) return;  // an arrow has no frame
    c.setPen({toRgb(Selected ? kSelectionColor : kBlack), double(DrawWidth), DashStyle::Solid});
    c.box(px(m_X1), px(m_Y1), px(m_X2), px(m_Y2), false, {});
}

}  // namespace tavrix
