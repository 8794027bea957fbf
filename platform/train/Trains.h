// The service that moves every train along its rail in each physics step.
#pragma once

#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Service.h"

namespace trainsim {

class Runtime;
class TrainController;
class TypeRegistry;

// Moves the enabled, started trains, in the order they were enabled, once per fixed step:
// after the components' FixedUpdate and before the physics world's trigger pass, so a volume
// reports a train in the very step it reaches it.
class Trains : public Service {
public:
    explicit Trains(Runtime& runtime) : runtime_(&runtime) {}

    void OnFixedStep() override;

    std::size_t TrainCount() const { return trains_.size(); }

private:
    friend class TrainController;
    friend Trains& AddTrains(Runtime& runtime);

    void Add(TrainController& train);
    void Remove(TrainController& train);

    Runtime* runtime_;                            ///< owns this service
    std::vector<Ref<TrainController>> trains_;    ///< enabling order
    std::vector<Ref<TrainController>> stepping_;  ///< kept between steps to spare allocations
};

// Adds the trains service (or finds the one there) and takes in the trains already enabled.
// Add it before the physics world: services step in the order they were added, and trains
// that moved after the trigger pass would reach every volume a step late.
Trains& AddTrains(Runtime& runtime);

// "RailTrack" and "TrainController" with their fields, and the methods event lists may call
// (TrainController.ToggleLights, TrainController.Honk).
void RegisterTrainTypes(TypeRegistry& types);

}  // namespace trainsim
