// The vehicles' parts, sized from the body box so that every catalogue train keeps its length.
#include "platform/desktop/gl/TrainModels.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace trainsim::desktop {

namespace {

constexpr float kFloor = 1.25f;         ///< the body stands on the frame at this height
constexpr float kWheelDiameter = 0.9f;  ///< a wheel rolls on the rail top
constexpr float kWheelApart = 0.78f;    ///< from the centre line: just outside the rails
// The height the rounded roof takes off a body's top: walls end at top - kRoofRise, so a vehicle
// with the default top of 3.9 has its eaves at 3.45. Windows, doors and windscreens are placed
// down from those eaves, so a change here moves them too.
constexpr float kRoofRise = 0.45f;

// Small parts are left out where they would be a pixel or less.
constexpr float kTrainFineReach = 150.0f;
// Reach for parts of middling size such as bogies, wheels and side glass. Finer ones such as
// window pillars and doors take kTrainFineReach, so a vehicle loses its detail in two steps as it
// recedes.
constexpr float kDetailReach = 320.0f;

constexpr glm::vec4 kFrame{0.14f, 0.14f, 0.15f, 1.0f};
constexpr glm::vec4 kWheel{0.24f, 0.23f, 0.22f, 1.0f};
constexpr glm::vec4 kCrank{0.78f, 0.74f, 0.66f, 1.0f};
constexpr glm::vec4 kGlass{0.10f, 0.14f, 0.19f, 1.0f};
constexpr glm::vec4 kMetal{0.36f, 0.38f, 0.41f, 1.0f};
constexpr glm::vec4 kLampOff{0.55f, 0.54f, 0.48f, 1.0f};
constexpr glm::vec4 kLampOn{1.0f, 0.97f, 0.82f, 1.0f};
constexpr glm::vec4 kTailOn{0.95f, 0.12f, 0.10f, 1.0f};
constexpr glm::vec4 kTailOff{0.35f, 0.10f, 0.10f, 1.0f};

// Scales the colour and keeps its alpha. Nothing is clamped, which holds because the factors
// passed here all lie below 1: a channel of 0.5 toned by 0.8 becomes 0.4.
glm::vec4 ToneOf(glm::vec4 c, float by) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

// Takes its part by value and hands the changed copy back, so it can wrap a freshly built one. The
// shadow is switched off whether the lamp is lit or not; only the glow follows `on`.
Part Glowing(Part part, bool on) {
    part.glow = on ? 1.0f : 0.0f;
    part.castsShadow = false;
    return part;
}

// Frame, two bogies of two axles, and a coupler at each end.
void RunningGear(const VehicleSize& s, const Running& running, std::vector<Part>& parts) {
    const float z0 = s.centreZ;
    // Centred 0.17 under kFloor and 0.34 high, so the frame's top face lies exactly at the floor
    // the body stands on.
    parts.push_back(Box({0, kFloor - 0.17f, z0}, {s.width * 0.9f, 0.34f, s.length - 1.0f}, kFrame));
    // Distance from the vehicle's middle to each bogie. The default 15 m gives 4.5, with axles at
    // 3.45 and 5.55 from the middle. At 6 m both bogies would fall on the same spot, so a body has
    // to be clearly longer than that.
    const float bogie = 0.5f * s.length - 3.0f;
    for (const float bz : {z0 - bogie, z0 + bogie}) {
        parts.push_back(Box({0, 0.82f, bz}, {s.width * 0.7f, 0.42f, 3.0f}, kFrame, kDetailReach));
        for (const float az : {bz - 1.05f, bz + 1.05f}) {
            for (const float side : {-1.0f, 1.0f}) {
                // Half a diameter up, so the tread touches y = 0, the top of the rails.
                const glm::vec3 hub{side * kWheelApart, 0.5f * kWheelDiameter, az};
                parts.push_back(RodX(hub, 0.12f, glm::vec2(kWheelDiameter), kWheel, kDetailReach));
                // A bar across the wheel's face: what shows it turning.
            }
            // A bar across both wheels' faces: what shows them turning.
            Part bar{MeshShape::Box,
                     Placed({0, 0.5f * kWheelDiameter, az}, {2.0f * kWheelApart + 0.2f, 0.1f, 0.8f},
                            {running.wheelTurn, 0, 0}),
                     kCrank,
                     0.0f,
                     kTrainFineReach,
                     false};
            // Marked as moving because running.wheelTurn goes into its placement; the wheels
            // themselves are round and are placed without it. The bar is 1.76 long, so its ends
            // stand 0.88 from the centre line, just outside the wheels' outer faces at 0.84.
            bar.moving = true;
            parts.push_back(bar);
        }
    }
    for (const float end : {-1.0f, 1.0f}) {
        // Centred 0.22 beyond the body's end and 0.6 long, so a coupler starts 0.08 inside the
        // body and sticks out 0.52.
        parts.push_back(Box({0, 1.02f, z0 + end * (0.5f * s.length + 0.22f)}, {0.34f, 0.3f, 0.6f},
                            kFrame, kDetailReach));
    }
}

// A body box from `zBack` to `zFront` under a rounded roof, with the livery stripe around it.
void BodyShell(glm::vec4 colour, glm::vec4 roof, glm::vec4 trim, float width, float top,
               float zBack, float zFront, std::vector<Part>& parts) {
    const float length = zFront - zBack;
    const float zc = 0.5f * (zBack + zFront);
    // With top at 3.9 the walls run from 1.25 to 3.45. A top below kFloor + kRoofRise, 1.7, would
    // give them a negative height.
    const float eaves = top - kRoofRise;
    parts.push_back(Box({0, 0.5f * (kFloor + eaves), zc}, {width, eaves - kFloor, length}, colour));
    // The rod's axis lies at the eaves and its height is twice the rise, so its upper half ends
    // exactly at `top` and its lower half is hidden between the walls.
    parts.push_back(RodZ({0, eaves, zc}, length, {width, 2.0f * kRoofRise}, roof));
    // The stripe is 0.04 wider and longer than the body, which puts it 0.02 proud on each face;
    // flush with the walls, the two surfaces would flicker through each other.
    parts.push_back(Box({0, kFloor + 0.45f, zc}, {width + 0.04f, 0.22f, length + 0.04f}, trim));
}

// A band of side windows from `zBack` to `zFront`, parted by pillars every `pitch` metres.
void SideWindows(glm::vec4 body, float width, float top, float zBack, float zFront, float pitch,
                 std::vector<Part>& parts) {
    const float y = top - kRoofRise - 0.75f;
    const float height = 0.8f;
    // One glass box runs through the whole body and shows 0.015 on both sides. The pillars below
    // are 0.05 wider than the body, so they stand in front of the glass and cut it into panes.
    parts.push_back(Box({0, y, 0.5f * (zBack + zFront)}, {width + 0.03f, height, zFront - zBack},
                        kGlass, kDetailReach));
    // The pitch is a wish, not the result: the band is divided into whole panes and the step
    // stretched to fit. A band of 10.4 m at a pitch of 1.9 gives 5 panes of 2.08 each. A band
    // shorter than one pitch still gets one pane.
    const int panes = std::max(1, static_cast<int>((zFront - zBack) / pitch));
    const float step = (zFront - zBack) / static_cast<float>(panes);
    // Starts at 1 and stops before `panes`, since the band's two ends border on the body already:
    // 5 panes need 4 pillars, and a single pane needs none.
    for (int i = 1; i < panes; ++i) {
        const float z = zBack + step * static_cast<float>(i);
        parts.push_back(
            Box({0, y, z}, {width + 0.05f, height + 0.02f, 0.22f}, body, kTrainFineReach));
    }
}

// A door each side at `z`, a shade darker than the body.
void Door(glm::vec4 body, float width, float top, float z, std::vector<Part>& parts) {
    // A top of 3.9 gives a door 2.0 high from 1.3 to 3.3, clear of the floor and the eaves. A
    // single box wider than the body makes the doors of both sides.
    const float height = top - kRoofRise - kFloor - 0.2f;
    parts.push_back(Box({0, kFloor + 0.5f * height + 0.05f, z}, {width + 0.06f, height, 1.1f},
                        ToneOf(body, 0.8f), kTrainFineReach));
}

// Headlights at the front, tail lamps at the back, glowing when the lights are on.
void Lamps(float x, float y, float zFront, float zBack, bool on, std::vector<Part>& parts) {
    // Mirrors each lamp about the centre line. Colour and glow both follow `on`, so a lamp that is
    // off is drawn in its dull colour rather than left out. The tail lamps are smaller and carry a
    // reach; the headlights name none.
    for (const float side : {-1.0f, 1.0f}) {
        parts.push_back(Glowing(
            Ball({side * x, y, zFront}, {0.34f, 0.34f, 0.16f}, on ? kLampOn : kLampOff), on));
        parts.push_back(Glowing(
            Ball({side * x, y, zBack}, {0.22f, 0.22f, 0.1f}, on ? kTailOn : kTailOff, kDetailReach),
            on));
    }
}

// A pantograph folded up to the wire on the roof at `z`.
void Pantograph(float top, float z, std::vector<Part>& parts) {
    // The arms are tilted so that they join up: the lower one climbs forward from near the base to
    // about top + 1.0, and the upper one leans back from there to about top + 1.7, where the
    // contact strip lies. Changing one angle or length means moving the other pieces.
    parts.push_back(Box({0, top + 0.08f, z}, {1.3f, 0.12f, 1.1f}, kFrame, kDetailReach));
    parts.push_back({MeshShape::Box,
                     Placed({0, top + 0.58f, z + 0.35f}, {0.08f, 0.08f, 1.4f}, {-37, 0, 0}), kMetal,
                     0.0f, kDetailReach, true});
    parts.push_back({MeshShape::Box,
                     Placed({0, top + 1.35f, z + 0.4f}, {0.07f, 0.07f, 1.22f}, {35, 0, 0}), kMetal,
                     0.0f, kDetailReach, true});
    parts.push_back(Box({0, top + 1.7f, z - 0.1f}, {1.9f, 0.07f, 0.24f}, kFrame, kDetailReach));
}

// `zEnd` is where the straight body stops, and `reach` is what is left to the vehicle's front. The
// ellipsoids are centred on `zEnd` with a depth of twice the reach, so their rear halves vanish
// inside the body and the front half of the nose ends exactly at the vehicle's length.
void StreamlinedFront(const TrainLook& look, const VehicleSize& s, float zEnd,
                      std::vector<Part>& parts) {
    // A half-ellipsoid from the floor to the roof, on a darker skirt that rounds the bottom.
    const float half = 0.5f * (s.top - kFloor);
    const float middle = kFloor + half;
    const float reach = 0.5f * s.length + s.centreZ - zEnd;
    parts.push_back(Ball({0, middle, zEnd}, {s.width, 2.0f * half, 2.0f * reach}, look.livery));
    parts.push_back(Ball({0, kFloor, zEnd}, {s.width * 0.95f, 1.2f, 1.9f * reach}, kFrame));
    // The stripe carried round the nose, where the nose is narrower than the body.
    const float low = (kFloor + 0.45f - middle) / half;
    // The nose's width at the stripe's height, as a share of its full width, from the circle
    // equation. With top at 3.9, `half` is 1.325 and `low` is -0.66, which gives 0.75. The root
    // stays real as long as the top is at least 0.45 above the floor.
    const float narrow = std::sqrt(1.0f - low * low);
    parts.push_back(Ball({0, kFloor + 0.45f, zEnd},
                         {s.width * narrow + 0.04f, 0.22f, 2.0f * reach * narrow + 0.04f},
                         look.trim));
    // The windscreen on the nose's upper slope.
    parts.push_back({MeshShape::Box,
                     Placed({0, middle + 0.88f * half, zEnd + 0.5f * reach},
                            {s.width * 0.55f, 0.12f, 0.3f * reach}, {12, 0, 0}),
                     kGlass, 0.0f, 0.0f, true});
}

void FlatFront(const TrainLook& look, const VehicleSize& s, float zFront,
               std::vector<Part>& parts) {
    // Both plates are 0.06 deep and centred just ahead of `zFront`, so they show on the body's
    // flat end. The lower one also stands further out than the stripe of BodyShell, which it
    // covers.
    parts.push_back(
        Box({0, s.top - kRoofRise - 0.7f, zFront + 0.02f}, {s.width * 0.84f, 1.0f, 0.06f}, kGlass));
    parts.push_back(
        Box({0, kFloor + 0.5f, zFront + 0.03f}, {s.width * 0.96f, 0.7f, 0.06f}, look.trim));
}

void HoodBody(const TrainLook& look, const VehicleSize& s, std::vector<Part>& parts) {
    const float front = s.centreZ + 0.5f * s.length;
    const float back = s.centreZ - 0.5f * s.length;
    // The cab is the 3 m between these two, and it alone gets BodyShell's roof and stripe. The
    // long hood takes the rest up to 0.4 from the back: 10.2 m of a 15 m vehicle. A length under
    // 4.8 would turn the hood inside out.
    const float cabBack = front - 4.4f;
    const float cabFront = front - 1.4f;
    BodyShell(look.livery, look.roof, look.trim, s.width, s.top, cabBack, cabFront, parts);
    const float y = s.top - kRoofRise - 0.75f;
    parts.push_back(Box({0, y, cabFront + 0.02f}, {s.width * 0.8f, 0.8f, 0.06f}, kGlass));
    // The cab's side windows: centred on its 3 m length and slightly wider than the body, so one
    // box serves both sides.
    parts.push_back(Box({0, y, cabBack + 1.5f}, {s.width + 0.03f, 0.75f, 1.3f}, kGlass));
    // The short nose ahead of the cab, and the long hood behind it.
    parts.push_back(Box({0, kFloor + 0.7f, 0.5f * (cabFront + front - 0.1f)},
                        {s.width * 0.7f, 1.4f, front - 0.1f - cabFront}, look.livery));
    const float hoodTop = s.top - 0.9f;
    parts.push_back(Box({0, 0.5f * (kFloor + hoodTop), 0.5f * (back + 0.4f + cabBack)},
                        {s.width * 0.7f, hoodTop - kFloor, cabBack - back - 0.4f}, look.livery));
    // A thin cover in the roof colour, centred on the hood's top face and a little wider, so that
    // it hides the livery there.
    parts.push_back(Box({0, hoodTop, 0.5f * (back + 0.4f + cabBack)},
                        {s.width * 0.7f + 0.02f, 0.08f, cabBack - back - 0.4f}, look.roof));
    for (const float z : {cabBack - 2.5f, cabBack - 4.0f}) {
        parts.push_back(Post({0, hoodTop, z}, 0.45f, 0.32f, kFrame, kDetailReach));
    }
    // Grilles along the hood, and the walkway's handrails in the trim colour.
    parts.push_back(Box({0, hoodTop - 0.6f, back + 2.6f}, {s.width * 0.7f + 0.04f, 0.8f, 3.0f},
                        ToneOf(look.livery, 0.45f), kTrainFineReach));
    for (const float side : {-1.0f, 1.0f}) {
        parts.push_back(
            Box({side * (0.5f * s.width - 0.05f), kFloor + 1.0f, 0.5f * (back + 0.3f + cabBack)},
                {0.05f, 0.05f, cabBack - back - 0.3f}, look.trim, kDetailReach));
    }
    parts.push_back(
        Box({0, kFloor + 0.25f, front - 0.06f}, {s.width * 0.7f + 0.02f, 0.3f, 0.06f}, look.trim));
}

}  // namespace

// Keeps the fraction of a turn, so the angle stays small however far the train has run. A turn is
// about 2.83 m: 10 m are 3.54 turns and give about 193 degrees. Because of floor, rolling back
// works as well: -1 m gives about 233, not a negative angle.
float WheelTurn(float metres) {
    const float turns = metres / (glm::pi<float>() * kWheelDiameter);
    return 360.0f * (turns - std::floor(turns));
}

// Builds the whole vehicle anew from its look, its size and its running state: first the running
// gear, then the body its nose asks for, then the pantograph. The cases share their helpers, and
// each places its windows so that they stay clear of the nose and doors it adds.
std::vector<Part> LocomotiveParts(const TrainLook& look, const VehicleSize& s,
                                  const Running& running) {
    std::vector<Part> parts;
    RunningGear(s, running, parts);
    const float front = s.centreZ + 0.5f * s.length;
    const float back = s.centreZ - 0.5f * s.length;
    const float lampY = kFloor + 0.5f;
    switch (look.nose) {
        case NoseKind::Streamlined: {
            const float zEnd = front - 3.6f;
            BodyShell(look.livery, look.roof, look.trim, s.width, s.top, back, zEnd, parts);
            StreamlinedFront(look, s, zEnd, parts);
            SideWindows(look.livery, s.width, s.top, back + 1.5f, zEnd - 0.6f, 2.2f, parts);
            // Puts the headlights on the curved surface of the nose. With the default size, a
            // point 0.55 out and at lamp height lies 0.69 of the way along the ellipsoid. A change
            // of nose shape, lamp height or spacing needs a new factor, or the lamps sink in or
            // float.
            Lamps(0.55f, lampY, zEnd + 0.69f * (front - zEnd), back - 0.02f, running.lightsOn,
                  parts);
            break;
        }
        case NoseKind::Flat:
            BodyShell(look.livery, look.roof, look.trim, s.width, s.top, back, front, parts);
            FlatFront(look, s, front, parts);
            // The windows stop 3.6 behind the front to leave room for the cab door, which is
            // centred at 2.7 and takes 0.55 to each side.
            SideWindows(look.livery, s.width, s.top, back + 1.0f, front - 3.6f, 1.9f, parts);
            Door(look.livery, s.width, s.top, front - 2.7f, parts);
            Lamps(0.95f, lampY, front + 0.05f, back - 0.02f, running.lightsOn, parts);
            break;
        case NoseKind::Hood:
            HoodBody(look, s, parts);
            Lamps(0.45f, kFloor + 1.0f, front - 0.05f, back - 0.02f, running.lightsOn, parts);
            break;
        case NoseKind::Railcar: {
            BodyShell(look.livery, look.roof, look.trim, s.width, s.top, back, front, parts);
            FlatFront(look, s, front, parts);
            // Tall windows all along, and the cooling box on the roof.
            parts.push_back(Box({0, s.top - kRoofRise - 0.7f, s.centreZ},
                                {s.width + 0.03f, 1.05f, s.length - 2.4f}, kGlass, kDetailReach));
            parts.push_back(
                Box({0, s.top + 0.05f, s.centreZ}, {s.width * 0.6f, 0.4f, 4.0f}, kMetal));
            parts.push_back(Box({0, 0.5f * (kFloor + 0.3f), s.centreZ},
                                {s.width + 0.02f, 0.3f, s.length - 0.8f}, look.trim));
            Lamps(0.95f, lampY, front + 0.05f, back - 0.02f, running.lightsOn, parts);
            break;
        }
    }
    // Independent of the nose. At 28 percent of the length from the back, a 15 m vehicle carries
    // it 3.3 behind its middle, clear of the railcar's roof box, which ends 2 behind it.
    if (look.electric) {
        Pantograph(s.top, back + 0.28f * s.length, parts);
    }
    return parts;
}

// A van is finished and returned early; other kinds get the coach body, with a door near each end.
// Of the running state a wagon uses the wheels' turn alone, as it has no lamps.
std::vector<Part> WagonParts(const TrainLook& look, const VehicleSize& s, const Running& running) {
    std::vector<Part> parts;
    RunningGear(s, running, parts);
    const float front = s.centreZ + 0.5f * s.length;
    const float back = s.centreZ - 0.5f * s.length;
    if (look.wagons == WagonKind::Van) {
        // The van's flatter roof is a rod 0.5 high centred on these eaves, so its upper half rises
        // 0.25 and ends at `top`.
        const float eaves = s.top - 0.25f;
        parts.push_back(Box({0, 0.5f * (kFloor + eaves), s.centreZ},
                            {s.width, eaves - kFloor, s.length}, look.wagon));
        parts.push_back(RodZ({0, eaves, s.centreZ}, s.length, {s.width + 0.05f, 0.5f}, look.roof));
        // Ribs every 1.6 m from 0.8 behind the rear end; a 15 m van gets nine. The limit keeps the
        // last one at least 0.5 from the front.
        for (float z = back + 0.8f; z < front - 0.5f; z += 1.6f) {
            parts.push_back(Box({0, 0.5f * (kFloor + eaves), z},
                                {s.width + 0.06f, eaves - kFloor, 0.1f}, ToneOf(look.wagon, 0.7f),
                                kTrainFineReach));
        }
        // The wide middle door stands 0.045 proud on each side against the ribs' 0.03, so it
        // covers the ribs that pass behind it.
        parts.push_back(Box({0, 0.5f * (kFloor + eaves) - 0.1f, s.centreZ},
                            {s.width + 0.09f, eaves - kFloor - 0.3f, 2.8f},
                            ToneOf(look.wagon, 0.85f), kDetailReach));
        return parts;
    }
    BodyShell(look.wagon, look.roof, look.trim, s.width, s.top, back, front, parts);
    // The band starts 2.2 from each end, because the doors, centred at 1.2, reach to 1.75.
    SideWindows(look.wagon, s.width, s.top, back + 2.2f, front - 2.2f, 1.9f, parts);
    Door(look.wagon, s.width, s.top, back + 1.2f, parts);
    Door(look.wagon, s.width, s.top, front - 1.2f, parts);
    return parts;
}

}  // namespace trainsim::desktop
