#pragma once
#include "platform/clipboard.h"

namespace tavrix {

// The application's QClipboard; pictures are QtCanvas pictures.
class QtClipboard final : public Clipboard {
public:
    bool hasImage() const override;
    std::unique_ptr<Canvas> image(const Canvas& like) const override;
    void setImage(const Canvas& picture) override;
};

}  // namespace tavrix
