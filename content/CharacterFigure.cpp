/*
 * Builds a character's visible body from simple meshes on a tree of joints and animates it by
 * computing joint angles. Build creates the tree and keeps references to the moving joints, and
 * Start gives the figure its colour. Each LateUpdate then picks a pose, measures how long it has
 * lasted and passes both to ApplyPose, which sets the joints from those two values alone. Body
 * parts share one material, and the colour is laid over it for each renderer, so figures differ
 * without materials of their own.
 */
#include "content/CharacterFigure.h"

#include <cmath>
#include <memory>

#include "characters/CharacterAnimationsController.h"
#include "characters/CrownScript.h"
#include "characters/NameLabel.h"
#include "content/LookParts.h"
#include "content/VisualMeshes.h"
#include "platform/core/Time.h"
#include "platform/render/Billboards.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

using LookParts::Paint;

namespace {

// One material for every figure; each figure's colour goes in its renderers' property blocks.
std::shared_ptr<Material> FigureMaterial() {
    // The single instance also serves as a mark: ChooseColour tints just the renderers that use
    // this very pointer, so skin, eyes and gold keep their own paint.
    static const auto material = std::make_shared<Material>("Standard", "Figure");
    return material;
}

// Bots wear these in turn; none is the player's blue.
const Color kBotColours[] = {
    {0.93f, 0.3f, 0.28f}, {0.3f, 0.78f, 0.38f}, {0.68f, 0.4f, 0.88f}, {0.98f, 0.6f, 0.2f},
    {0.95f, 0.45f, 0.7f}, {0.55f, 0.8f, 0.2f},  {0.85f, 0.75f, 0.3f}, {0.35f, 0.75f, 0.75f},
};
const Color kPlayerColour{0.18f, 0.5f, 1.0f};
const Color kSkin{1.0f, 0.83f, 0.68f};

// The position is relative to the parent joint, and the new object's origin is the point about
// which everything hung under it turns.
SceneObject& Joint(SceneObject& parent, const char* name, const Vector3& position) {
    SceneObject& joint = parent.GetScene().CreateObject(name, &parent.GetTransform());
    joint.GetTransform().SetLocalPosition(position);
    return joint;
}

// The mesh sits on a child of its own, so its scale does not stretch other parts hanging from the
// same joint.
MeshRenderer& Shape(SceneObject& parent, std::shared_ptr<const Mesh> mesh, const Vector3& position,
                    const Vector3& scale, std::shared_ptr<Material> material) {
    SceneObject& look = Joint(parent, "Shape", position);
    look.GetTransform().SetLocalScale(scale);
    auto& renderer = look.AddComponent<MeshRenderer>();
    renderer.SharedMesh = std::move(mesh);
    renderer.SharedMaterial = std::move(material);
    return renderer;
}

// Sets the rotation outright, in degrees, so nothing builds up from frame to frame. A joint that
// no longer exists is skipped.
void Turn(const Ref<SceneObject>& joint, float x, float y = 0, float z = 0) {
    if (SceneObject* object = joint.Get()) {
        object->GetTransform().SetLocalRotation(Quaternion::Euler(x, y, z));
    }
}

}  // namespace

namespace {

// The template's own stand-in looks (plain meshes on "Mesh" children) give way to the figure.
void HidePlainLooks(SceneObject& parent) {
    // Looks at direct children only, and switches them off without destroying them. The figure's
    // own meshes are named "Shape", so they are not caught.
    for (Transform* child : parent.GetTransform().Children()) {
        SceneObject& object = child->GetObject();
        if (object.Name == "Mesh" && object.GetComponent<MeshRenderer>()) {
            object.SetActive(false);
        }
    }
}

}  // namespace

CharacterFigure& CharacterFigure::Build(SceneObject& root, bool isPlayer) {
    Scene& scene = root.GetScene();
    HidePlainLooks(root);
    SceneObject& figure = scene.CreateObject("Figure", &root.GetTransform());
    auto& self = figure.AddComponent<CharacterFigure>();
    self._isPlayer = isPlayer;
    const auto body = FigureMaterial();
    // These paints are static, so the figures built later share them with the first.
    static const auto skin = Paint("Skin", kSkin);
    static const auto dark = Paint("Eyes", {0.1f, 0.08f, 0.12f});
    static const auto gold = Paint("Gold", {1.0f, 0.8f, 0.15f});

    // Heights add up along the tree: hips at 0.42 plus head joint at 0.36 plus the sphere's 0.08
    // put the centre of the head 0.86 above the figure's origin.
    SceneObject& hips = Joint(figure, "Hips", {0, 0.42f, 0});
    SceneObject& torso = Joint(hips, "Torso", {0, 0, 0});
    Shape(torso, Mesh::Capsule(), {0, 0.17f, 0}, {0.58f, 0.36f, 0.42f}, body);
    SceneObject& head = Joint(torso, "Head", {0, 0.36f, 0});
    Shape(head, VisualMeshes::Sphere(), {0, 0.08f, 0}, {0.24f, 0.24f, 0.24f}, skin);
    // Eyes on the face say which way the figure looks.
    Shape(head, VisualMeshes::Sphere(), {-0.045f, 0.1f, 0.105f}, {0.04f, 0.05f, 0.03f}, dark);
    Shape(head, VisualMeshes::Sphere(), {0.045f, 0.1f, 0.105f}, {0.04f, 0.05f, 0.03f}, dark);
    // The joint is the shoulder and the capsule's centre lies 0.15 below it, so turning the joint
    // swings the arm from its upper end. The legs hang from the hips in the same way.
    SceneObject& armLeft = Joint(torso, "ArmLeft", {-0.19f, 0.3f, 0});
    Shape(armLeft, Mesh::Capsule(), {0, -0.15f, 0}, {0.22f, 0.32f, 0.22f}, body);
    SceneObject& armRight = Joint(torso, "ArmRight", {0.19f, 0.3f, 0});
    Shape(armRight, Mesh::Capsule(), {0, -0.15f, 0}, {0.22f, 0.32f, 0.22f}, body);
    SceneObject& legLeft = Joint(hips, "LegLeft", {-0.08f, 0, 0});
    Shape(legLeft, Mesh::Capsule(), {0, -0.2f, 0}, {0.26f, 0.42f, 0.26f}, body);
    SceneObject& legRight = Joint(hips, "LegRight", {0.08f, 0, 0});
    Shape(legRight, Mesh::Capsule(), {0, -0.2f, 0}, {0.26f, 0.42f, 0.26f}, body);
    self._hips = &hips;
    self._torso = &torso;
    self._head = &head;
    self._armLeft = &armLeft;
    self._armRight = &armRight;
    self._legLeft = &legLeft;
    self._legRight = &legRight;

    if (isPlayer) {
        // An arrow over the player's head, so he is found at a glance among bots of any colour.
        SceneObject& marker = Joint(figure, "PlayerMarker", {0, 1.5f, 0});
        auto& arrow = Shape(marker, VisualMeshes::Cone(), {0, 0.09f, 0}, {0.16f, 0.18f, 0.16f}, gold);
        // The cone is turned over on its own object, not on the marker, because LateUpdate
        // overwrites the marker's rotation every frame.
        arrow.GetTransform().SetLocalRotation(Quaternion::Euler(180, 0, 0));
        self._marker = &marker;
    }

    // The crown point sits high on the template; the crown itself rests on the head.
    if (auto* crown = root.GetComponentInChildren<CrownScript>(true)) {
        HidePlainLooks(crown->GetObject());
        // Subtracting the point's own height places the crown 1.0 above the point's parent
        // wherever the template put the point: at 1.6 the offset is -0.6. The name below is set to
        // 1.28 in the same way.
        const float crownY = crown->GetTransform().LocalPosition().y;
        Shape(crown->GetObject(), VisualMeshes::Crown(), {0, 1.0f - crownY, 0}, {0.2f, 0.13f, 0.2f}, gold);
    }
    if (auto* name = root.GetComponentInChildren<NameLabel>(true)) {
        const float nameY = name->GetTransform().LocalPosition().y;
        SceneObject& text = Joint(name->GetObject(), "Text", {0, 1.28f - nameY, 0});
        auto& label = text.AddComponent<TextMesh>();
        label.Height = 0.09f;
        // Readable on a phone from the menu's distance: at least 12 pixels high.
        label.MinScreenHeight = 12;
        // Ladder rungs right in front of the wall would cut the name otherwise.
        label.PullToCamera = 1.0f;
        label.Tint = isPlayer ? Color(1.0f, 0.92f, 0.35f) : Color::White();
        self._label = &label;
    }
    return self;
}

// Bots share one counter, so the ninth to start gets the first bot's colour again. The player
// takes his fixed colour without advancing it.
void CharacterFigure::ChooseColour() {
    static int next = 0;
    const Color colour = _isPlayer ? kPlayerColour : kBotColours[next++ % std::size(kBotColours)];
    const int id = Material::MainColorId();
    for (MeshRenderer* renderer : GetObject().GetComponentsInChildren<MeshRenderer>(true)) {
        if (renderer->SharedMaterial == FigureMaterial()) {
            MaterialPropertyBlock block;
            // The block is read before it is written back, so other properties already set on the
            // renderer survive.
            renderer->GetPropertyBlock(block);
            block.SetColor(id, colour);
            renderer->SetPropertyBlock(block);
        }
    }
}

void CharacterFigure::Start() {
    ChooseColour();
}

void CharacterFigure::LateUpdate() {
    AnimationType pose = AnimationType::idle;
    Transform* character = GetTransform().Parent();
    // A held pose takes priority over the character's animations. With neither a held pose nor an
    // animations controller, the figure idles.
    if (HoldsPose) {
        pose = HeldPose;
    } else if (character) {
        if (auto* animations = character->GetObject().GetComponent<CharacterAnimationsController>()) {
            pose = animations->CurrentAnimation();
        }
    }
    // The clock restarts only when the pose changes, and timed poses such as punches and falls
    // play from zero by it. The same punch twice in a row, with no other pose between, does not
    // replay its jab.
    if (pose != _pose) {
        _pose = pose;
        _poseTime = 0;
    } else {
        _poseTime += Time::DeltaTime();
    }
    ApplyPose(_pose, _poseTime);
    if (SceneObject* marker = _marker.Get()) {
        // Unscaled time keeps the marker moving when game time is slowed or stopped. It bobs
        // between 1.45 and 1.55 and makes a full turn in four seconds.
        const auto now = static_cast<float>(Time::UnscaledTime());
        marker->GetTransform().SetLocalPosition({0, 1.5f + 0.05f * std::sin(now * 4.0f), 0});
        marker->GetTransform().SetLocalRotation(Quaternion::Euler(0, now * 90, 0));
    }
    if (TextMesh* label = _label.Get(); label && character) {
        if (auto* name = character->GetObject().GetComponentInChildren<NameLabel>(true)) {
            // Copied every frame, so a name set or changed after Build still reaches the label.
            label->Text = name->Text;
        }
    }
}

// Every value starts from the rest position, so a pose states only what differs and nothing
// carries over from the previous one. Angles are in degrees and t is the seconds spent in the
// pose. There is no blending: a new pose takes effect at once.
void CharacterFigure::ApplyPose(AnimationType pose, float t) {
    float bob = 0;
    float lean = 0;
    float roll = 0;
    float yaw = 0;
    float head = 0;
    float armL[3] = {0, 0, -8};
    float armR[3] = {0, 0, 8};
    float legL = 0;
    float legR = 0;
    switch (pose) {
        case AnimationType::run: {
            // One stride cycle lasts about 0.57 seconds. Each arm swings against the leg on its
            // side, and the absolute value makes the body rise twice a cycle, once for each step.
            const float s = std::sin(t * 11.0f);
            legL = 35 * s;
            legR = -35 * s;
            armL[0] = -40 * s;
            armR[0] = 40 * s;
            bob = 0.03f * std::abs(s);
            lean = 10;
            break;
        }
        case AnimationType::idleLadder:
        case AnimationType::climbUp:
        case AnimationType::climbDown:
        case AnimationType::climbRight:
        case AnimationType::climbLeft:
        case AnimationType::climbOnCap: {
            const bool moving = pose != AnimationType::idleLadder;
            // On idleLadder the swing is zero, which holds both arms at -155 and both legs at -35.
            // While climbing, a swing of 1 gives arms of -133 and -177 and legs of -60 and -10, so
            // the limbs reach in turn.
            const float s = moving ? std::sin(t * 10.0f) : 0.0f;
            armL[0] = -155 + 22 * s;
            armR[0] = -155 - 22 * s;
            armL[2] = -12;
            armR[2] = 12;
            legL = -35 - 25 * s;
            legR = -35 + 25 * s;
            roll = pose == AnimationType::climbRight  ? -10.0f
                   : pose == AnimationType::climbLeft ? 10.0f
                                                      : 0.0f;
            if (pose == AnimationType::climbOnCap) {
                lean = 25;
            }
            break;
        }
        case AnimationType::punchRight:
        case AnimationType::punchLeft: {
            const bool right = pose == AnimationType::punchRight;
            // The blow grows to full reach in 0.12 seconds and then stays there. At 0.06 seconds
            // the factor is 0.5: the striking arm is at -47.5 and the body has turned 12.5
            // degrees.
            const float jab = std::min(1.0f, t / 0.12f);
            float* hit = right ? armR : armL;
            float* guard = right ? armL : armR;
            hit[0] = -95 * jab;
            hit[2] = right ? 60.0f * jab : -60.0f * jab;
            guard[0] = -60;
            yaw = right ? 25.0f * jab : -25.0f * jab;
            break;
        }
        case AnimationType::fallStairsRight:
        case AnimationType::fallStairsLeft: {
            const float flail = std::sin(t * 16.0f);
            // The body tips over within 0.4 seconds, reaching 37.5 degrees halfway, and stays at
            // 75 while the limbs go on flailing.
            const float tip = std::min(1.0f, t / 0.4f);
            roll = (pose == AnimationType::fallStairsRight ? -75.0f : 75.0f) * tip;
            armL[0] = -150 + 30 * flail;
            armR[0] = -150 - 30 * flail;
            legL = 25 * flail;
            legR = -25 * flail;
            break;
        }
        case AnimationType::winDance:
        case AnimationType::happyOnLadder: {
            const float s = std::sin(t * 8.0f);
            armL[0] = -170;
            armR[0] = -170;
            // Both arms add the same swing, so they sway to one side together; at a swing of 1
            // they stand at -5 and 45.
            armL[2] = -25 + 20 * s;
            armR[2] = 25 + 20 * s;
            bob = 0.06f * std::abs(s);
            roll = 6 * s;
            if (pose == AnimationType::winDance) {
                // The twist runs at half the rate of the sway, and happyOnLadder goes without it,
                // so that figure keeps facing ahead.
                yaw = 20 * std::sin(t * 4.0f);
            }
            break;
        }
        case AnimationType::teaseEnemy:
            armL[2] = -50;
            armR[2] = 50;
            armL[0] = armR[0] = 20;
            roll = 8 * std::sin(t * 6.0f);
            break;
        case AnimationType::Lose2:
        case AnimationType::Lose4:
            // Hands on the head.
            armL[0] = armR[0] = -150;
            armL[2] = -55;
            armR[2] = 55;
            head = 20;
            lean = 10;
            break;
        case AnimationType::lose:
        case AnimationType::atLoss:
        case AnimationType::Lose1:
        case AnimationType::Lose3:
        case AnimationType::Lose5:
            // Slumped: head down, arms hanging in front.
            head = 30;
            lean = 22;
            armL[0] = armR[0] = -15;
            armL[2] = -3;
            armR[2] = 3;
            bob = -0.03f;
            break;
        // Poses without a case of their own also end here, with a slight bob as the only movement.
        case AnimationType::idle:
        case AnimationType::respawn:
        default:
            bob = 0.01f * std::sin(t * 2.5f);
            break;
    }
    if (SceneObject* hips = _hips.Get()) {
        // The 0.42 repeats the hip height given in Build, so the two must change together.
        hips->GetTransform().SetLocalPosition({0, 0.42f + bob, 0});
    }
    // Torso and legs hang from the hips, so yaw and roll carry the whole body, while lean bends
    // only the torso with the head and arms.
    Turn(_hips, 0, yaw, roll);
    Turn(_torso, lean);
    Turn(_head, head);
    Turn(_armLeft, armL[0], armL[1], armL[2]);
    Turn(_armRight, armR[0], armR[1], armR[2]);
    Turn(_legLeft, legL);
    Turn(_legRight, legR);
}
