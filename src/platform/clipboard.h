#pragma once
// The system clipboard's pictures.
#include <memory>

#include "platform/canvas.h"

namespace tavrix {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard holds a picture (a bitmap, not text).
    virtual bool hasImage() const = 0;
    // The clipboard's picture as a new picture of the same kind as `like`; nullptr when none.
    virtual std::unique_ptr<Canvas> image(const Canvas& like) const = 0;
    // Clears the clipboard and puts the picture on it.
    virtual void setImage(const Canvas& picture) = 0;
};

}  // namespace tavrix
