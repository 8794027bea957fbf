// The player's train: driven along its rail by throttle, acceleration and brake, pulling its
// wagons, with headlights and a horn.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Behaviour.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"
#include "platform/train/RailTrack.h"

namespace trainsim {

// Sits on the root of a train template. The train moves in the physics step (the Trains
// service, after FixedUpdate and before the trigger reports), so trigger volumes always judge
// the position the train has in that step. Without the service the train stands still.
class TrainController : public Behaviour {
public:
    Ref<RailTrack> track;   ///< null: the nearest enabled track in the scene, when it first runs
    float maxSpeed = 0.0f;  ///< km/h: the throttle, the speed traction pulls the train to
    float acceleration = 0.0f;  ///< km/h per second gained while below maxSpeed
    float brake = 0.0f;         ///< brake lever 0..1: 1 is a full service brake, 10 km/h/s
    float topSpeed = 160.0f;    ///< km/h the train can never exceed, whatever the throttle
    std::vector<Ref<GameObject>> lights;  ///< headlight objects, shown and hidden together
    Ref<AudioSource> hornSource;          ///< plays its clip on Honk
    std::vector<Ref<GameObject>> wagons;  ///< first behind the train first
    float wagonGap = 15.0f;               ///< metres from one centre to the next

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    float SpeedKph() const { return static_cast<float>(speed_); }
    float SpeedMph() const;
    // Metres along the track from its start.
    float Distance() const { return static_cast<float>(distance_); }
    // Sets the train, at rest, at `distance` along its track (clamped), wagons behind it.
    void PlaceAt(float distance);
    // The train has run into the end of its rail (and stands there).
    bool AtEndOfTrack() const;

    void ToggleLights();
    bool LightsOn() const { return lightsOn_; }
    void Honk();

    // One physics step of `seconds`: the speed, then the move along the rail.
    void StepPhysics(double seconds);

private:
    // The track from data, or the nearest one in the scene; null while there is none.
    RailTrack* ResolveTrack();
    // The track, with the train set down on it at its nearest point the first time.
    RailTrack* SettleOnRail();
    void ApplyPose(RailTrack& rail);

    double speed_ = 0.0;     ///< km/h
    double distance_ = 0.0;  ///< metres along the track
    bool placed_ = false;    ///< set down on the rail (by Start or PlaceAt)
    bool lightsOn_ = false;
};

}  // namespace trainsim
