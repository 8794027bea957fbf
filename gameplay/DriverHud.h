// The driver's HUD over the level: how far the next stop or the finish is, a close-up gauge of
// the train's front against the stop zone on the approach, a lower limit ahead, and how well
// each stop was made. It only reads the level; texts change only when what they say changes.
#pragma once

#include <cstdint>

#include "gameplay/LevelRoute.h"
#include "platform/runtime/Behaviour.h"
#include "platform/train/TrainController.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace trainsim {

class LevelManager;

class DriverHud : public Behaviour {
public:
    Ref<Text> NextStop;
    Ref<Text> LimitAhead;
    Ref<Text> StopGrade;
    Ref<GameObject> StopGauge;      ///< shown on the approach to an unserved station
    Ref<RectTransform> GaugeZone;   ///< the stop zone on the gauge
    Ref<RectTransform> GaugeMark;   ///< where the front should come to rest
    Ref<RectTransform> GaugeFront;  ///< the train's front

    static constexpr float kGaugeRange = 300.0f;  ///< metres before a station the gauge shows
    static constexpr float kGaugeBefore =
        100.0f;                                  ///< metres of line the gauge shows before the mark
    static constexpr float kGaugeAfter = 25.0f;  ///< and after it
    static constexpr float kLimitLookAhead = 1000.0f;
    static constexpr double kGradeSeconds = 3.0;

    void LateUpdate() override;

private:
    struct Target {
        const StopZone* zone = nullptr;
        bool station = false;
        const std::string* name = nullptr;
    };

    void Follow(LevelManager& level);
    void ShowNextStop(const Target& target, float front);
    void ShowGauge(const Target& target, float front);
    void ShowLimitAhead(float levelLimit, float front);
    void ShowGrade(float front);
    void Clear();
    // Where the front rests with the train centred on the stop, inside the zone.
    float MarkOf(const StopZone& zone) const;
    float GaugeX(float distance, float mark) const;

    Ref<LevelManager> level_;
    Ref<TrainController> train_;
    LevelRoute route_;
    float frontOffset_ = 0.0f;             ///< metres from the train's origin to its front
    std::size_t nextStation_ = 0;          ///< the first station not yet seen served
    const StopZone* gaugeZone_ = nullptr;  ///< the zone the gauge is laid out for
    float gaugeWidth_ = 0.0f;
    double gradeUntil_ = -1.0;

    // What each text says now, as a number: a text is rewritten only when it changes.
    std::int64_t nextStopKey_ = -1;
    std::int64_t limitKey_ = -1;
    float frontX_ = -1e9f;
    bool gaugeShown_ = true;
};

}  // namespace trainsim
