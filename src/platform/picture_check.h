#pragma once
// Whether a picture file is whole: image readers fill what a cut-off file
// lacks with black or stop quietly, so a file cut short by a killed copy or
// download would open as if it were the picture. The container's own sizes
// and end markers tell.
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

// Why the bytes are not a whole BMP, JPEG, PNG or GIF picture ("the picture is
// cut short: 4,000 of 1,221,054 bytes"); nullopt when whole or of another kind
// (the image reader then decides).
std::optional<std::string> pictureProblem(std::string_view bytes);

}  // namespace tavrix
