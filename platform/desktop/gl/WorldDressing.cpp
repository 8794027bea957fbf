// Finds the trains and the named line-side objects, and builds their parts.
#include "platform/desktop/gl/WorldDressing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/desktop/gl/BoardLettering.h"
#include "platform/desktop/gl/LineSide.h"
#include "platform/desktop/gl/MergedParts.h"
#include "platform/desktop/gl/TrainModels.h"
#include "platform/physics/BoxCollider.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/MeshRenderer.h"
#include "platform/runtime/Runtime.h"
#include "platform/train/RailMarker.h"
#include "platform/train/RailTrack.h"
#include "platform/train/TrainController.h"
#include "platform/ui/Text.h"

namespace trainsim::desktop {

namespace {

// A copy made from a template keeps the template's name, perhaps marked as a clone.
std::string BaseName(const std::string& name) {
    // The spelling with the space is tried first: otherwise "Palm (Clone)" would become "Palm "
    // with a trailing space and miss its entry in the looks. The strict size test keeps a bare
    // "(Clone)" from turning into an empty name.
    for (const std::string_view suffix : {" (Clone)", "(Clone)"}) {
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            return name.substr(0, name.size() - suffix.size());
        }
    }
    return name;
}

// The number that ends "Palm 12", or 0.
int NumberIn(const std::string& name) {
    const std::size_t space = name.find_last_of(' ');
    // Everything after the last space must be digits, so "Palm", "Palm " and "Palm 12b" all give
    // 0.
    if (space == std::string::npos || space + 1 == name.size() ||
        name.find_first_not_of("0123456789", space + 1) != std::string::npos) {
        return 0;
    }
    return std::atoi(name.c_str() + space + 1);
}

// The tones of a shape's material: its texture's two colours under the material's own.
Tones TonesOf(const MeshRenderer& mesh) {
    Color tint = mesh.color;
    Color base = Color::White();
    Color accent = Color::White();
    if (const Material* material = mesh.material.Get()) {
        // The factors multiply, so a missing material or texture leaves white and changes nothing.
        // Alpha is fixed at 1 whatever the sources hold.
        tint = {tint.r * material->color.r, tint.g * material->color.g, tint.b * material->color.b,
                1.0f};
        if (const Texture* texture = material->mainTexture.Get()) {
            base = texture->base;
            accent = texture->accent;
        }
    }
    return {{tint.r * base.r, tint.g * base.g, tint.b * base.b, 1.0f},
            {tint.r * accent.r, tint.g * accent.g, tint.b * accent.b, 1.0f}};
}

// "Limit Sign 2" is one of the "Limit Sign"s.
std::string KindName(const std::string& name) {
    const std::size_t space = name.find_last_of(' ');
    if (space == std::string::npos || space + 1 == name.size() ||
        name.find_first_not_of("0123456789", space + 1) != std::string::npos) {
        return name;
    }
    // Cuts before the space too, so the result can be looked up as it stands.
    return name.substr(0, space);
}

// Declared ahead because DressTrack reads the line's limit through it.
int NumberOf(const GameObject& object, Runtime& runtime, std::string_view name);

// The spacings are distances along the track; the beside values are offsets across it, where
// opposite signs put the speed boards and the distance posts on opposite sides.
constexpr float kPostSpacing = 100.0f;
constexpr float kBoardBeside = -4.2f;
constexpr float kBoardSpacing = 1000.0f;
constexpr float kPostBeside = 3.6f;
constexpr float kMastSpacing = 60.0f;

// Read from right to left: the sideways step is taken in the track's own axes, then turned and
// moved with the pose, so objects keep their distance from the rails through curves.
glm::mat4 FrameOf(const RailPose& pose, float beside) {
    return glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation) *
           glm::translate(glm::mat4(1.0f), glm::vec3(beside, 0.0f, 0.0f));
}

// Along the whole line: distance posts, and masts with their wire where the level has wires.
void DressTrack(RailTrack& track, const WorldLooks& looks, Runtime& runtime, MergedParts& merged,
                std::vector<ShapeDraw>& out) {
    const float length = track.Length();
    GameObject& root = track.gameObject().Root();
    if (!looks.lineLimitField.empty()) {
        // NumberOf gives -1 when no component has the field, so a missing limit and a limit of
        // zero both leave the line without boards.
        if (const int limit = NumberOf(root, runtime, looks.lineLimitField); limit > 0) {
            const std::vector<Part> board = SpeedBoardParts(limit);
            // On a line of 2500 the boards stand at 40, 1040 and 2040; a line of 140 or shorter
            // gets none. The limit is the same all along, so the parts are built once.
            for (float d = 40.0f; d < length - 100.0f; d += kBoardSpacing) {
                merged.Emit(board, FrameOf(track.PoseAt(d), kBoardBeside), out);
            }
        }
    }
    // Both ends stay bare: a line of 1000 has posts from 100 to 900.
    for (float d = kPostSpacing; d < length; d += kPostSpacing) {
        const bool kilometre = std::fmod(d, 1000.0f) < 1.0f;
        merged.Emit(DistancePostParts(kilometre), FrameOf(track.PoseAt(d), kPostBeside), out);
    }
    const std::string& level = root.name();
    // The level is known by the name of the track's root object, which must match an entry
    // exactly.
    if (std::find(looks.electrified.begin(), looks.electrified.end(), level) ==
        looks.electrified.end()) {
        return;
    }
    for (float d = 0.5f * kMastSpacing; d < length; d += kMastSpacing) {
        // The last span is cut to what is left of the line: with a length of 200 the masts stand
        // at 30, 90 and 150, and the last one is given 50 instead of 60.
        merged.Emit(MastParts(std::min(kMastSpacing, length - d)), FrameOf(track.PoseAt(d), 0.0f),
                    out);
    }
}

// An object is dressed as a vehicle only if this finds a child named "Body" with a mesh;
// DressScene reads that mesh's colour without checking again.
Ref<GameObject> BodyOf(const GameObject& vehicle) {
    Ref<GameObject> body = vehicle.FindChild("Body");
    if (body && body->GetComponent<MeshRenderer>()) {
        return body;
    }
    return {};
}

// Takes the body's scale as its size, which holds for a mesh one unit across and centred on its
// origin. A body 3 high placed at y 2 has its top at 3.5.
VehicleSize SizeOf(const GameObject& body) {
    const Transform& t = body.transform();
    return {t.localScale.x, t.localScale.z, t.localPosition.y + 0.5f * t.localScale.y,
            t.localPosition.z};
}

// The direct children of `vehicle` that only show a shape: its body, cab and lamps.
void HideOwnShapes(const GameObject& vehicle, Dressed& dressed) {
    for (std::size_t i = 0; i < vehicle.ChildCount(); ++i) {
        const GameObject& child = vehicle.Child(i);
        // A child with children of its own stays visible, because it is more than a bare shape.
        // Wagons are handled one by one in DressTrain.
        if (child.ChildCount() == 0 && child.GetComponent<MeshRenderer>()) {
            dressed.hidden.insert(&child);
        }
    }
}

// The shell around a vehicle's body, roof gear and couplers included.
int AddShell(const glm::mat4& world, const VehicleSize& s, Dressed& dressed) {
    // A body 20 long gets a shell reaching 10.6 either way from its centre.
    const float half = 0.5f * s.length + 0.6f;
    // The inverse matrix brings a world point into the vehicle's own axes, so Holds can test a
    // plain box however the vehicle is turned.
    dressed.shells.push_back({glm::inverse(world),
                              {-0.5f * s.width - 0.1f, 0.0f, s.centreZ - half},
                              {0.5f * s.width + 0.1f, s.top + 2.0f, s.centreZ + half}});
    // The index ties the vehicle's emitted parts to this shell, so shells must keep their order
    // while those parts are in use.
    return static_cast<int>(dressed.shells.size()) - 1;
}

// Dresses the locomotive from the root and its body, then each active wagon the controller lists.
// Without a controller the wheels and lights keep their default state and no wagons follow, since
// only the controller knows them.
void DressTrain(GameObject& root, const GameObject& body, const TrainLook& look,
                MergedParts& merged, Dressed& dressed, std::vector<ShapeDraw>& out) {
    Running running;
    const Ref<TrainController> controller = root.GetComponent<TrainController>();
    if (controller) {
        running.wheelTurn = WheelTurn(controller->Distance());
        running.lightsOn = controller->LightsOn();
    }
    HideOwnShapes(root, dressed);
    const glm::mat4 world = root.transform().LocalToWorld();
    const VehicleSize size = SizeOf(body);
    // AddShell runs as an argument here: it records the shell and passes its index on with the
    // parts.
    merged.Emit(LocomotiveParts(look, size, running), world, out, AddShell(world, size, dressed));
    if (!controller) {
        return;
    }
    for (const Ref<GameObject>& ref : controller->wagons) {
        // A listed wagon may be gone, inactive or without a usable body; it is then skipped and
        // its own shapes are not hidden.
        GameObject* wagon = ref.Get();
        if (wagon == nullptr || !wagon->activeInHierarchy()) {
            continue;
        }
        const Ref<GameObject> wagonBody = BodyOf(*wagon);
        if (!wagonBody) {
            continue;
        }
        HideOwnShapes(*wagon, dressed);
        const glm::mat4 wagonWorld = wagon->transform().LocalToWorld();
        const VehicleSize wagonSize = SizeOf(*wagonBody);
        // Wagons share the locomotive's running state, so wheel turn and lights agree along the
        // whole train.
        merged.Emit(WagonParts(look, wagonSize, running), wagonWorld, out,
                    AddShell(wagonWorld, wagonSize, dressed));
    }
}

// The first shape among the object's children, and that child.
const GameObject* FirstShape(const GameObject& object, MeshShape shape) {
    // Looks at direct children only, in their order. A child returned here is certain to have a
    // MeshRenderer, which the callers rely on when they dereference it.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        const GameObject& child = object.Child(i);
        const Ref<MeshRenderer> mesh = child.GetComponent<MeshRenderer>();
        if (mesh && mesh->mesh == shape) {
            return &child;
        }
    }
    return nullptr;
}

// Which way the line is, seen from a marker beside it: -1 on its left, 1 on its right.
float TrackSide(const GameObject& object) {
    const Ref<RailMarker> marker = object.GetComponent<RailMarker>();
    // A positive offset puts the marker to the right of the line, so the line lies on its left. No
    // marker, or an offset of zero, counts as 1.
    return marker && marker->offset.x > 0.0f ? -1.0f : 1.0f;
}

// How far ahead of its origin the driven train's front is (where its collider ends).
float FrontOffset(Runtime& runtime) {
    float front = 7.5f;
    bool found = false;
    runtime.ForEachObject([&](GameObject& object) {
        if (found || !object.activeInHierarchy() || !object.GetComponent<TrainController>()) {
            return;
        }
        // A train without a collider does not end the search; a later one may still supply the
        // front. If none does, 7.5 stands.
        if (const Ref<BoxCollider> box = object.GetComponent<BoxCollider>()) {
            front = box->center.z + 0.5f * box->size.z;
            found = true;
        }
    });
    return front;
}

// The whole number in the field `name` of one of the object's components; -1 when none has it.
int NumberOf(const GameObject& object, Runtime& runtime, std::string_view name) {
    const auto* assets = runtime.FindService<Assets>();
    if (assets == nullptr) {
        return -1;
    }
    for (const auto& component : object.Components()) {
        const Behaviour& behaviour = *component;
        // typeid on the reference gives the component's actual class rather than its base, and
        // that is what the type table is searched by.
        const ComponentType* type = assets->types().Find(typeid(behaviour));
        const FieldInfo* field = type != nullptr ? type->FindField(name) : nullptr;
        if (field != nullptr) {
            const Json value = field->encode(*component);
            // A field of this name that holds no number does not end the search; the next
            // component is tried. A value of 39.6 is rounded to 40.
            if (value.is_number()) {
                return static_cast<int>(std::lround(value.get<double>()));
            }
        }
    }
    return -1;
}

// Parts are built in the object's own space and placed by its matrix. When the child or component
// a kind needs is missing, the list stays empty and the object keeps its own shapes.
void DressLineSide(GameObject& object, Dressing kind, Runtime& runtime, MergedParts& merged,
                   Dressed& dressed, std::vector<ShapeDraw>& out, BoardLettering* lettering) {
    const glm::mat4 frame = object.transform().LocalToWorld();
    std::vector<Part> parts;
    switch (kind) {
        case Dressing::Signal:
            if (const GameObject* lamp = FirstShape(object, MeshShape::Sphere)) {
                const Ref<MeshRenderer> mesh = lamp->GetComponent<MeshRenderer>();
                // The lamp is listed as glowing and not as hidden, and its current colour goes
                // into the parts, so they follow what the signal shows.
                dressed.glowing.insert(lamp);
                parts = SignalParts(lamp->transform().localPosition,
                                    {mesh->color.r, mesh->color.g, mesh->color.b, 1.0f});
            }
            break;
        case Dressing::Platform:
            if (const GameObject* deck = FirstShape(object, MeshShape::Box)) {
                const Transform& t = deck->transform();
                parts = PlatformParts(t.localPosition, t.localScale, TrackSide(object));
                const Ref<Text> name = object.GetComponent<Text>();
                // The name board needs both a lettering object, which may be null, and a Text with
                // something in it; the platform itself is built either way.
                if (lettering != nullptr && name && !name->text.empty()) {
                    lettering->Emit(name->text,
                                    NameBoardFace(t.localPosition, t.localScale, TrackSide(object)),
                                    frame, out);
                }
            }
            break;
        case Dressing::Finish:
            if (const Ref<RailMarker> marker = object.GetComponent<RailMarker>()) {
                // The marker's offset runs from the line to the object, so its negative is where
                // the line lies from here: an offset of 4 gives -4.
                parts = FinishParts(-marker->offset.x);
            }
            break;
        case Dressing::StopMark:
            if (const Ref<BoxCollider> zone = object.GetComponent<BoxCollider>()) {
                const float half = 0.5f * zone->size.z;
                // The mark goes where the train's front is relative to its origin, but never
                // outside the zone: with a zone centred on 0 and a front of 7.5, a length of 20
                // gives 7.5 and a length of 10 gives 5.
                const float z =
                    std::clamp(FrontOffset(runtime), zone->center.z - half, zone->center.z + half);
                parts = StopMarkParts(z);
            }
            break;
        case Dressing::Tree: {
            const GameObject* trunk = FirstShape(object, MeshShape::Cylinder);
            const GameObject* crown = FirstShape(object, MeshShape::Sphere);
            // Both shapes are needed before anything is hidden, otherwise a tree could lose its
            // own shapes and get nothing in return.
            if (trunk != nullptr && crown != nullptr) {
                HideOwnShapes(object, dressed);
                const Tones leaves = TonesOf(*crown->GetComponent<MeshRenderer>());
                Tones bark = TonesOf(*trunk->GetComponent<MeshRenderer>());
                // Bark is the material's colour turned towards wood.
                constexpr glm::vec4 kWood{0.42f, 0.31f, 0.21f, 1.0f};
                // A red of 0.2 in the main tone becomes 0.4 * 0.2 + 0.6 * 0.42 = 0.332.
                bark = {glm::mix(bark.main, kWood, 0.6f), glm::mix(bark.dark, kWood, 0.7f)};
                // Only the first tree met sets the shared tones; later trees use their own for
                // their parts and leave these alone.
                if (!dressed.treesSeen) {
                    dressed.treesSeen = true;
                    dressed.leaves = leaves;
                    dressed.bark = bark;
                }
                parts = TreeParts(NumberIn(object.name()), crown->transform().localPosition.y,
                                  leaves, bark);
            }
            break;
        }
        case Dressing::Rock:
            if (const GameObject* stone = FirstShape(object, MeshShape::Sphere)) {
                HideOwnShapes(object, dressed);
                parts = RockParts(NumberIn(object.name()), stone->transform().localScale,
                                  TonesOf(*stone->GetComponent<MeshRenderer>()));
            }
            break;
        case Dressing::SpeedBoard:
            // Zero is accepted here, unlike for the boards along a line; only a sign with no
            // readable limit keeps its own shapes.
            if (const int limit = NumberOf(object, runtime, "limit"); limit >= 0) {
                HideOwnShapes(object, dressed);
                parts = SpeedBoardParts(limit);
            }
            break;
    }
    merged.Emit(parts, frame, out);
}

}  // namespace

// Points exactly on the box's faces count as inside.
bool Shell::Holds(glm::vec3 world) const {
    const glm::vec3 p(toLocal * glm::vec4(world, 1.0f));
    return glm::all(glm::greaterThanEqual(p, lo)) && glm::all(glm::lessThanEqual(p, hi));
}

// Goes through the objects once, clearing the dressed record first but only appending to `out`.
// Each object is tried as a track, then as a line-side object, then as a train.
void DressScene(Runtime& runtime, const WorldLooks& looks, MergedParts& merged, Dressed& dressed,
                std::vector<ShapeDraw>& out, BoardLettering* lettering) {
    dressed.Clear();
    runtime.ForEachObject([&](GameObject& object) {
        // The posts, masts and boards along a line are its level's: they stand while the level
        // does, whatever becomes of the rails themselves.
        if (const Ref<RailTrack> track = object.GetComponent<RailTrack>();
            track && object.Root().activeInHierarchy()) {
            DressTrack(*track, looks, runtime, merged, out);
            dressed.lines.push_back(track.Get());
        }
        // This check comes after the track's, so that an inactive track in an active level is
        // still dressed.
        if (!object.activeInHierarchy()) {
            return;
        }
        const std::string name = BaseName(object.name());
        // The full name is tried before the name without its number, so an entry for "Limit Sign
        // 2" would win over one for "Limit Sign".
        auto it = looks.dressings.find(name);
        if (it == looks.dressings.end()) {
            it = looks.dressings.find(KindName(name));
        }
        if (it != looks.dressings.end()) {
            DressLineSide(object, it->second, runtime, merged, dressed, out, lettering);
            // A name listed among the dressings is never dressed as a train as well.
            return;
        }
        // A driven train is dressed whatever its name; one without a controller must be named in
        // the looks.
        const bool driven = static_cast<bool>(object.GetComponent<TrainController>());
        if (!driven && looks.trains.find(name) == looks.trains.end()) {
            return;
        }
        if (const Ref<GameObject> body = BodyOf(object)) {
            TrainLook look = looks.LookOf(name);
            if (looks.trains.find(name) == looks.trains.end()) {
                // A train the looks file does not know keeps its catalogue colour.
                const Color c = body->GetComponent<MeshRenderer>()->color;
                look.livery = {c.r, c.g, c.b, 1.0f};
            }
            DressTrain(object, *body, look, merged, dressed, out);
        }
    });
}

}  // namespace trainsim::desktop
