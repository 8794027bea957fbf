// A platform service that lives in the runtime and takes part in the frame at fixed points.
#pragma once

namespace trainsim {

class GameObject;

class Service {
public:
    virtual ~Service() = default;

    virtual void OnFixedStep() {}  ///< physics phase, after the components' FixedUpdate
    virtual void OnInput() {}      ///< input phase, after the input is latched
    virtual void OnTweens() {}     ///< tween phase, after Update
    virtual void OnEndFrame() {}   ///< after destruction at the end of the frame
    virtual void OnSuspend() {}    ///< the app lost focus or was minimised
    virtual void OnQuit() {}       ///< the app is closing
    virtual void OnObjectDeactivated(GameObject& /*object*/) {}  ///< became inactive
};

}  // namespace trainsim
