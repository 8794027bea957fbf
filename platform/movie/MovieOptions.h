// How a full-screen movie is shown: what fills the bars, whether the player may be touched.
#pragma once

#include "platform/runtime/Color.h"

namespace trainsim {

struct MovieOptions {
    enum class Scaling {
        AspectFit,   ///< all of the picture, bars where the shapes differ
        AspectFill,  ///< the whole screen, the picture's edges cut
        Fill,        ///< the whole screen, the picture stretched
    };

    Color background = Color::Black();
    bool showControls = false;
    bool cancelOnInput = false;  ///< a tap or key ends it early
    Scaling scaling = Scaling::AspectFit;
};

}  // namespace trainsim
