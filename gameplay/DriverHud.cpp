/*
 * Each late update measures the front of the train along the line and compares it with the route
 * gathered from the level. A new level or train makes Follow rebuild the route first; without a
 * started train, Clear blanks the display. Grading runs before the target is chosen, because it
 * moves nextStation_ past served stops, and the next-stop text and gauge then share that target.
 * Each display remembers what it last showed, as a key or a position, and skips the write when
 * nothing changed.
 */
#include "gameplay/DriverHud.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/HudLabels.h"
#include "gameplay/LevelManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

namespace {

void Write(const Ref<Text>& label, std::string value) {
    if (label) {
        label->SetText(std::move(value));
    }
}

// Kinds of line the next-stop text can say; a key is the kind and its rounded distance.
enum NextStopKind : std::int64_t { kNothing, kStopHere, kPast, kNextStop, kFinish, kKinds };

}  // namespace

void DriverHud::LateUpdate() {
    const Ref<GameplayHandler> gameplay = MenuHandler::menuHandler
                                              ? MenuHandler::menuHandler->gameplayHandler
                                              : Ref<GameplayHandler>();
    const Ref<LevelManager> level =
        gameplay ? gameplay->CurrentSpawnedLevel() : Ref<LevelManager>();
    // A train not yet started has not been set down on its rail: it has no distance yet.
    if (!level || !level->MyTrainCam || !level->MyTrainCam->started()) {
        Clear();
        return;
    }
    // Clear drops both references, so a train that comes back after a gap is followed afresh.
    if (level != level_ || level->MyTrainCam != train_) {
        Follow(*level);
    }
    const float front = train_->Distance() + frontOffset_;
    ShowGrade(front);
    Target target;
    // Unserved stations come first, in route order; the finish is a target only when it has Stay
    // set. The finish carries no name, which is fine because only the station text reads it. With
    // neither, the zone stays null and the text goes blank.
    if (nextStation_ < route_.stations.size()) {
        target = {&route_.stations[nextStation_].zone, true, &route_.stations[nextStation_].name};
    } else if (route_.finish && route_.finish->Stay) {
        target = {&route_.finishZone, false};
    }
    ShowNextStop(target, front);
    ShowGauge(target, front);
    ShowLimitAhead(level->SpeedLimitAllocated, front);
}

void DriverHud::Follow(LevelManager& level) {
    level_ = Ref<LevelManager>(&level);
    train_ = level.MyTrainCam;
    route_ = GatherRoute(level.gameObject());
    frontOffset_ = 0.0f;
    // Half the collider's length past its centre: a centre at 0 and a length of 40 put the front
    // 20 ahead of the origin. Without a collider the origin itself counts as the front.
    if (const auto body = train_->gameObject().GetComponent<BoxCollider>()) {
        frontOffset_ = body->center.z + body->size.z / 2.0f;
    }
    // Stops served before the HUD saw them are not graded.
    nextStation_ = 0;
    while (nextStation_ < route_.stations.size() && route_.stations[nextStation_].Served()) {
        ++nextStation_;
    }
    // The zone pointer led into the route just replaced, and a new zone could sit at the same
    // address, so it is reset to force a fresh gauge layout. The key is reset because it holds no
    // station name.
    gaugeZone_ = nullptr;
    gradeUntil_ = -1.0;
    nextStopKey_ = -1;
    Write(StopGrade, "");
}

// For a zone from 500 to 600 centred on 550, an offset of 30 gives 580, while an offset of 80
// would give 630 and is held at 600. The clamp needs start to be no greater than end.
float DriverHud::MarkOf(const StopZone& zone) const {
    return std::clamp(zone.centre + frontOffset_, zone.start, zone.end);
}

void DriverHud::ShowNextStop(const Target& target, float front) {
    std::int64_t kind = kNothing;
    int metres = 0;
    if (target.zone == nullptr) {
        kind = kNothing;
    } else if (front > target.zone->end) {
        kind = kPast;
    } else if (front >= target.zone->start) {
        kind = kStopHere;
    } else {
        kind = target.station ? kNextStop : kFinish;
        metres = RoundedDistance(MarkOf(*target.zone) - front);
    }
    // Kinds are below kKinds (5), so each pair of kind and distance has its own key: 250 metres to
    // a station gives 1253, to the finish 1254. No key is negative, so -1 forces a rewrite.
    const std::int64_t key = metres * kKinds + kind;
    if (key == nextStopKey_) {
        return;
    }
    nextStopKey_ = key;
    switch (kind) {
        case kStopHere:
            Write(NextStop, kStopHereText);
            break;
        case kPast:
            Write(NextStop, kPastTheStopText);
            break;
        case kNextStop:
            Write(NextStop, NextStopText(*target.name, metres));
            break;
        case kFinish:
            Write(NextStop, FinishText(metres));
            break;
        default:
            Write(NextStop, "");
            break;
    }
}

// Maps 125 metres of line onto the bar, measured from its middle. On a bar 500 wide the mark falls
// at 100/125, or 0.8, giving x = 150; a front 50 metres short of it gives 0.4 and x = -50.
// Anything outside the stretch is pinned to the nearer end.
float DriverHud::GaugeX(float distance, float mark) const {
    const float along = (distance - (mark - kGaugeBefore)) / (kGaugeBefore + kGaugeAfter);
    return (std::clamp(along, 0.0f, 1.0f) - 0.5f) * gaugeWidth_;
}

void DriverHud::ShowGauge(const Target& target, float front) {
    const bool shown = target.station && front >= target.zone->start - kGaugeRange &&
                       front <= target.zone->end + kGaugeRange;
    if (shown != gaugeShown_ && StopGauge) {
        StopGauge->SetActive(shown);
    }
    gaugeShown_ = shown;
    if (!shown || !StopGauge) {
        return;
    }
    const StopZone& zone = *target.zone;
    const float mark = MarkOf(zone);
    // Zone and mark stay put for a given stop, so they are laid out once per zone and only the
    // pointer moves afterwards.
    if (gaugeZone_ != &zone) {
        gaugeZone_ = &zone;
        const auto bar = StopGauge->GetComponent<RectTransform>();
        gaugeWidth_ = bar ? bar->sizeDelta.x : 0.0f;
        if (GaugeZone) {
            const float from = GaugeX(zone.start, mark);
            const float to = GaugeX(zone.end, mark);
            GaugeZone->anchoredPosition.x = (from + to) / 2.0f;
            GaugeZone->sizeDelta.x = to - from;
        }
        if (GaugeMark) {
            GaugeMark->anchoredPosition.x = GaugeX(mark, mark);
        }
        // A value no pointer position can equal, so the pointer is placed again on the new layout.
        frontX_ = -1e9f;
    }
    // Whole pixels: the pointer moves only when a player could see it move.
    const float x = std::round(GaugeX(front, mark));
    if (x != frontX_ && GaugeFront) {
        frontX_ = x;
        GaugeFront->anchoredPosition.x = x;
    }
}

// Walks the signs while tracking the limit that will apply at each, and relies on them being
// sorted by position, since it stops at the first one out of range. With a level limit of 80, a
// sign for 100 at 300 metres and one for 80 at 700, the second is announced, because it is lower
// than the 100 before it.
void DriverHud::ShowLimitAhead(float levelLimit, float front) {
    float inForce = levelLimit;
    const LimitOnLine* lower = nullptr;
    for (const LimitOnLine& sign : route_.limits) {
        if (sign.at <= front) {
            inForce = sign.limit;
            continue;
        }
        if (sign.at - front > kLimitLookAhead) {
            break;
        }
        if (sign.limit < inForce) {
            lower = &sign;
            break;
        }
        inForce = sign.limit;
    }
    std::int64_t key = 0;
    int limit = 0;
    int metres = 0;
    if (lower != nullptr) {
        limit = static_cast<int>(std::lround(lower->limit));
        metres = RoundedDistance(lower->at - front);
        // Zero is kept for no lower limit ahead. A limit of 60 at 400 metres gives 60000401; the
        // look-ahead keeps the metres from spilling into the limit's digits.
        key = 1 + static_cast<std::int64_t>(limit) * 1'000'000 + metres;
    }
    if (key == limitKey_) {
        return;
    }
    limitKey_ = key;
    Write(LimitAhead, lower != nullptr ? LimitAheadText(limit, metres) : std::string());
}

void DriverHud::ShowGrade(float front) {
    const double now = runtime().time().time();
    // The grade is signed: a front at 103 against a mark at 100 gives 3, and stopping short gives
    // a negative number. If several stops turn out served in one frame, the last one's grade stays
    // on screen.
    while (nextStation_ < route_.stations.size() && route_.stations[nextStation_].Served()) {
        Write(StopGrade, StopGradeText(front - MarkOf(route_.stations[nextStation_].zone)));
        gradeUntil_ = now + kGradeSeconds;
        ++nextStation_;
        nextStopKey_ = -1;  // another station's name, whatever the distance
    }
    if (gradeUntil_ >= 0.0 && now >= gradeUntil_) {
        gradeUntil_ = -1.0;
        Write(StopGrade, "");
    }
}

// The keys start at -1 and gaugeShown_ starts true, so the first call blanks whatever the scene's
// labels and gauge held; repeated calls then write nothing.
void DriverHud::Clear() {
    if (nextStopKey_ != kNothing) {
        nextStopKey_ = kNothing;
        Write(NextStop, "");
    }
    if (limitKey_ != 0) {
        limitKey_ = 0;
        Write(LimitAhead, "");
    }
    if (gradeUntil_ >= 0.0) {
        gradeUntil_ = -1.0;
        Write(StopGrade, "");
    }
    if (gaugeShown_ && StopGauge) {
        StopGauge->SetActive(false);
    }
    gaugeShown_ = false;
    level_ = Ref<LevelManager>();
    train_ = Ref<TrainController>();
}

}  // namespace trainsim
