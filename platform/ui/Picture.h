// A picture from a PNG file of the shipped data, drawn over its rect cropped to fill it (the
// main menu's backdrop, rendered from a level by tools/gallery.py). Its colour tints it; a
// backend that draws no pictures, or a file it cannot read, shows the colour alone.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace trainsim {

class Picture : public Graphic {
public:
    // Backdrops lie under everything: the pointer goes through to what is on them.
    Picture() { raycastTarget = false; }

    std::string file;  ///< below the data folder, "pictures/MenuBackdrop.png"
};

}  // namespace trainsim
