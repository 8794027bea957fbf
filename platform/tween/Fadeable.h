// Something on screen whose alpha a fade can drive: a UI image, a panel, a label.
#pragma once

#include "platform/runtime/Behaviour.h"

namespace trainsim {

// A component, so that a fade reaches it through a Ref and stops when it goes away.
class Fadeable : public Behaviour {
public:
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace trainsim
