#pragma once

#include "characters/AnimationType.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class SceneObject;
class Transform;
class TextMesh;

// A character's body: a low-poly figure about 0.9 tall made of primitives, posed each frame from
// the character's animation state (idle, run, climbing, punches, falls, finish and loss poses).
// The player's figure has a floating marker over its head as well as its own colour. It also
// dresses the template's crown point with a crown and shows the name label's text.
class CharacterFigure : public Component {
public:
    // Builds the figure under root; isPlayer picks the player's colour and marker. Called while
    // the template is built.
    static CharacterFigure& Build(SceneObject& root, bool isPlayer);

    bool IsPlayer() const { return _isPlayer; }
    // A figure with no character of its own (a ghost) shows HeldPose instead.
    bool HoldsPose = false;
    AnimationType HeldPose = AnimationType::idle;
    // The pose shown on the last frame.
    AnimationType Pose() const { return _pose; }
    // Seconds into the current pose.
    float PoseTime() const { return _poseTime; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void ApplyPose(AnimationType pose, float t);
    void ChooseColour();

    bool _isPlayer = false;
    AnimationType _pose = AnimationType::idle;
    float _poseTime = 0;
    Ref<SceneObject> _hips;
    Ref<SceneObject> _torso;
    Ref<SceneObject> _head;
    Ref<SceneObject> _armLeft;
    Ref<SceneObject> _armRight;
    Ref<SceneObject> _legLeft;
    Ref<SceneObject> _legRight;
    Ref<SceneObject> _marker;
    Ref<TextMesh> _label;
};
