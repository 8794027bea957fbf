// Stepping the trains, and registering the train kit with the runtime and the loader.
#include "platform/train/Trains.h"

#include <algorithm>
#include <stdexcept>

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/TypeRegistry.h"
#include "platform/train/RailMarker.h"
#include "platform/train/RailTrack.h"
#include "platform/train/TrainController.h"

namespace trainsim {

void Trains::Add(TrainController& train) {
    const Ref<TrainController> ref(train);
    if (std::find(trains_.begin(), trains_.end(), ref) == trains_.end()) {
        trains_.push_back(ref);
    }
}

void Trains::Remove(TrainController& train) {
    std::erase(trains_, Ref<TrainController>(train));
}

void Trains::OnFixedStep() {
    std::erase_if(trains_, [](const Ref<TrainController>& t) { return t.IsNull(); });
    // A train's step may switch other trains on or off; the step walks this copy.
    stepping_ = trains_;
    for (const Ref<TrainController>& ref : stepping_) {
        TrainController* train = ref.Get();
        if (train == nullptr || !train->started() || !train->isActiveAndEnabled()) {
            continue;
        }
        runtime_->Guard(*train, "train step",
                        [train] { train->StepPhysics(Time::kFixedDeltaTime); });
    }
}

Trains& AddTrains(Runtime& runtime) {
    if (Trains* existing = runtime.FindService<Trains>()) {
        return *existing;
    }
    if (runtime.FindService<PhysicsWorld>() != nullptr) {
        throw std::logic_error(
            "add the trains before the physics world, or volumes see every train a step late");
    }
    Trains& trains = runtime.AddService(std::make_unique<Trains>(runtime));
    runtime.ForEachObject([&trains](GameObject& object) {
        for (const auto& component : object.Components()) {
            auto* train = dynamic_cast<TrainController*>(component.get());
            if (train != nullptr && !train->destroyed() && train->isActiveAndEnabled()) {
                trains.Add(*train);
            }
        }
    });
    return trains;
}

void RegisterTrainTypes(TypeRegistry& types) {
    types.Component<RailTrack>("RailTrack").Field("segments", &RailTrack::segments).LentToChecks();
    types.Component<RailMarker>("RailMarker")
        .Field("track", &RailMarker::track)
        .Field("distance", &RailMarker::distance)
        .Field("offset", &RailMarker::offset)
        // A marker off either end would stand at the end instead, where nobody placed it.
        .Check("distance", [](const RailMarker& marker) {
            if (!marker.track) {
                return;
            }
            const float length = marker.track->LaidLength();
            if (!(marker.distance >= 0.0f && marker.distance <= length)) {
                throw FieldError(Json(marker.distance).dump() + " m is off its track, which is " +
                                 Json(length).dump() + " m long");
            }
        });
    types.Component<TrainController>("TrainController")
        .Field("track", &TrainController::track)
        .Field("maxSpeed", &TrainController::maxSpeed)
        .Field("acceleration", &TrainController::acceleration)
        .Field("brake", &TrainController::brake)
        .Field("topSpeed", &TrainController::topSpeed)
        .Field("lights", &TrainController::lights)
        .Field("hornSource", &TrainController::hornSource)
        .Field("wagons", &TrainController::wagons)
        .Field("wagonGap", &TrainController::wagonGap)
        .Method("ToggleLights", &TrainController::ToggleLights)
        .Method("Honk", &TrainController::Honk);
}

}  // namespace trainsim
