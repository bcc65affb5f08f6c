#pragma once

#include "platform/forms/canvas.h"

#include <vector>

namespace platform {

// A canvas that draws nothing and keeps what it was asked to draw.
class HeadlessCanvas : public Canvas {
public:
    struct TiledFill {
        Bitmap picture;
        Bounds area;
    };

    void fillTiled(const Bitmap& picture, Bounds area) override {
        fills.push_back({picture, area});
    }

    std::vector<TiledFill> fills;
};

} // namespace platform
