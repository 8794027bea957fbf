// A small picture drawn from its shape alone (a coin, a padlock, a tick, a drop-down arrow), so
// that the screens need no image files; its colour tints the shape's main part.
#pragma once

#include "platform/runtime/Enum.h"
#include "platform/ui/Graphic.h"

namespace trainsim {

TRAINSIM_ENUM(IconShape, Coin, Lock, Check, Arrow)

class Icon : public Graphic {
public:
    // Icons sit beside labels and on buttons: the pointer goes through to what is under them.
    Icon() { raycastTarget = false; }

    IconShape shape = IconShape::Coin;
};

}  // namespace trainsim
