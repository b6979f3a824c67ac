/*
 * Animates a hand image, a click ripple and a trail between two points as a looping hint. Bus
 * messages set the points, the mode flags and an optional movement pattern; Update does nothing
 * until a move or start message sets _moveBetween. A cycle then runs through its phases in order:
 * wait, appear, press, move, pattern at the end, release, disappear. Each phase advances its own
 * progress and returns, so the following one begins a frame after that progress is complete.
 */
#include "services/TutorialFingerHintManager.h"

#include <algorithm>
#include <cmath>

#include "messages/TutorialMessages.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"

namespace Assets::Scripts::Manager {

using namespace Assets::Scripts::Interfaces;

namespace {

constexpr float Pi = 3.1415927f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void TutorialFingerHintManager::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<ISetTutorialHintStartPosition, ISetTutorialHintEndPosition, ITutorialHintSetMovePosition,
              IStartTutorialHintAnimation, ITutorialHintSetActive, ITutorialHintInfinityPattern>(this);
}

void TutorialFingerHintManager::Awake() {
    Init();
}

void TutorialFingerHintManager::Init() {
    // Keeps a repeated call from registering the listeners twice; OnDestroy clears the flag again.
    if (_isInited) {
        return;
    }
    TARV::AddAllInterfaceListeners(*this);
    _mainCamera = Camera::Main();
    _isInited = true;
}

void TutorialFingerHintManager::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
    _isInited = false;
}

void TutorialFingerHintManager::SetAlpha(UIImage* image, float alpha) {
    if (image) {
        image->Tint.a = alpha;
    }
}

void TutorialFingerHintManager::SetScale(UIImage* image, float scale) {
    if (image) {
        image->GetTransform().SetLocalScale({scale, scale, scale});
    }
}

// With a RectTransform the point is set in screen space and its z is dropped; otherwise the whole
// vector becomes the transform's position. HintPosition makes the same choice when reading back.
void TutorialFingerHintManager::SetHintPosition(const Vector3& screen) {
    if (auto* rect = GetObject().GetComponent<RectTransform>()) {
        rect->SetScreenPosition({screen.x, screen.y});
    } else {
        GetTransform().SetPosition(screen);
    }
}

Vector3 TutorialFingerHintManager::HintPosition() const {
    if (const auto* rect = GetObject().GetComponent<RectTransform>()) {
        const Vector2 p = rect->ScreenPosition();
        return {p.x, p.y, 0};
    }
    return GetTransform().Position();
}

void TutorialFingerHintManager::I_SetTutorialHintStartPosition(const TARVPayload& data) {
    if (auto* p = PayloadAs<PositionRecord>(data)) {
        _startPosition = p->Value;
    }
}

void TutorialFingerHintManager::I_SetTutorialHintEndPosition(const TARVPayload& data) {
    if (auto* p = PayloadAs<PositionRecord>(data)) {
        _endPosition = p->Value;
    }
}

void TutorialFingerHintManager::I_TutorialHintSetMovePosition(const TARVPayload& data) {
    auto* message = PayloadAs<TutorialHintSetMovePosition_Message>(data);
    if (!message) {
        return;
    }
    if (message->IsWorldCoordinate) {
        // World points need the camera; without one the request is skipped.
        Camera* camera = _mainCamera ? _mainCamera.Get() : Camera::Main();
        if (!camera) {
            return;
        }
        // Converted once, when the message arrives: a camera that moves afterwards does not shift
        // the stored screen points.
        _startPosition = camera->WorldToScreenPoint(message->Start);
        _endPosition = camera->WorldToScreenPoint(message->End);
    } else {
        _startPosition = message->Start;
        _endPosition = message->End;
    }
    _moveBetween = true;
    SetHintPosition(_startPosition);
    _isDrag = message->IsDragAnimation;
    AimTrail();
}

void TutorialFingerHintManager::I_StartTutorialHintAnimation(const TARVPayload& data) {
    auto* message = PayloadAs<StartTutorialHintAnimation_Message>(data);
    if (!message) {
        return;
    }
    _moveBetween = true;
    _isDrag = message->IsDragAnimation;
    _isHold = message->IsHoldAnimation;
    _isClick = message->IsClickAnimation;
    if (TrailImage) {
        // Hold and click hints hide the trail.
        TrailImage->GetObject().SetActive(!_isHold && !_isClick);
    }
    AimTrail();
}

void TutorialFingerHintManager::I_TutorialHintSetActive(const TARVPayload& data) {
    auto* message = PayloadAs<TutorialHintSetActive_Message>(data);
    if (!message) {
        return;
    }
    GetObject().SetActive(message->IsActive);
    if (!message->IsActive) {
        return;
    }
    // Activation restarts the cycle at the waiting phase with the hand and ripple transparent. The
    // points and mode flags keep their values.
    _currentDelayPosition = _currentFadeOutPosition = _currentStartPosition = 0;
    _currentMovePosition = _currentFinishPosition = _currentFadeInPosition = 0;
    SetAlpha(HandImage.Get(), 0);
    SetAlpha(ClickImage.Get(), 0);
    ResetTrail();
}

void TutorialFingerHintManager::I_TutorialHintInfinityPattern(const TARVPayload& data) {
    auto* message = PayloadAs<TutorialHintInfinityPattern_Message>(data);
    if (!message) {
        return;
    }
    _movingPattern = [this](float step) { return InfinitySymbol(step); };
    _moveByPatternAtStartPosition = message->MoveByPatternAtStartPosition;
    _moveByPatternAtEndPosition = message->MoveByPatternAtEndPosition;
    _currentPatternStep = 0;
    _patternRepeatCount = 0;
}

Vector3 TutorialFingerHintManager::InfinitySymbol(float t) const {
    float u = 0;
    float s = 1;
    if (t < 0.25f) {
        u = 4 * t;
    } else if (t < 0.5f) {
        u = 1 - 4 * (t - 0.25f);
        s = -1;
    } else if (t < 0.75f) {
        u = -4 * (t - 0.5f);
    } else {
        u = 4 * (t - 0.75f) - 1;
        s = -1;
    }
    return {u * InfinityXScale, s * std::sin(Pi * std::abs(u)) * InfinityYScale, 0};
}

void TutorialFingerHintManager::AimTrail() {
    if (!TrailImage) {
        return;
    }
    const Vector2 d{_startPosition.x - _endPosition.x, _startPosition.y - _endPosition.y};
    // Counter-clockwise from d to straight down; a zero d has no direction and keeps 0.
    const float a = d.SqrMagnitude() > 0 ? Vector2::SignedAngle(d, Vector2::Down()) : 0;
    // This works out to the direction of d itself, so the image's x axis points from the end back
    // to the start. For a move from (0, 0) to (100, 0), d is (-100, 0), a is 90 and the rotation
    // is -180.
    TrailImage->GetTransform().SetLocalEulerAngles({0, 0, -(a + 90)});
    ResetTrail();
}

void TutorialFingerHintManager::UpdateTrailMaterial(float size, float alpha) {
    if (!TrailImage) {
        return;
    }
    if (TrailMaterial) {
        if (size != -1) {
            TrailMaterial->SetFloat("_HintValue", Clamp01(size));
        }
        if (alpha != -1) {
            Color c = TrailMaterial->GetMainColor();
            c.a = std::clamp(alpha, 0.0f, TrailMaxAlphaValue);
            TrailMaterial->SetMainColor(c);
        }
    }
    // The image shows what the material says: the part still ahead of the hand, at its alpha.
    if (size != -1) {
        TrailImage->SetFillAmount(Clamp01(size));
    }
    if (alpha != -1) {
        TrailImage->Tint.a = std::clamp(alpha, 0.0f, TrailMaxAlphaValue);
    }
}

// Places the hint before advancing the step, so a lap begins with the offset for step 0. Callers
// must wrap the step at 1. Without a pattern the hint rests on the given point.
void TutorialFingerHintManager::PatternStep(const Vector3& at) {
    const Vector3 offset = _movingPattern ? _movingPattern(_currentPatternStep) : Vector3();
    SetHintPosition(at + offset);
    _currentPatternStep += Time::DeltaTime() * InfinitySpeed;
    ResetTrail();
}

void TutorialFingerHintManager::Update() {
    if (!_moveBetween) {
        return;
    }
    const float dt = Time::DeltaTime();
    const Vector3 S = _startPosition;
    const Vector3 E = _endPosition;
    UIImage* hand = HandImage.Get();
    UIImage* ripple = ClickImage.Get();

    // While this flag is set the pattern runs around the start point without end, because the
    // return keeps all later phases from being reached.
    if (_moveByPatternAtStartPosition) {
        PatternStep(S);
        SetAlpha(hand, 1);
        if (_currentPatternStep >= 1) {
            _currentPatternStep = 0;
        }
        return;
    }
    if (_currentDelayPosition < 1) {
        // Progress grows by frame time times speed until it reaches 1, so a speed of 0.5 makes a
        // phase last about two seconds.
        _currentDelayPosition += dt * DelayAnimationSpeed;
        SetHintPosition(S);
        SetAlpha(hand, 0);
        SetAlpha(ripple, 0);
        // Restores full size in case a restart cut a press short and left the hand shrunken.
        SetScale(hand, 1);
        return;
    }
    // Here the hand appears, its alpha rising with the counter; the phase using
    // _currentFadeInPosition makes it disappear, at the same speed setting.
    if (_currentFadeOutPosition < 1) {
        _currentFadeOutPosition += dt * FadeOutAnimatioSpeed;
        SetAlpha(hand, _currentFadeOutPosition);
        SetHintPosition(S);
        return;
    }
    if (_isDrag && _currentStartPosition < 1) {
        _currentStartPosition += dt * ClickAnimationSpeed;
        const float c = _currentStartPosition;
        // The hand shrinks from 1 to 0.75 while the ripple grows and fades. At c = 0.5 the hand's
        // scale is 0.875, the ripple's scale 1 and its alpha 0.75.
        SetScale(hand, 1 - 0.25f * Clamp01(c));
        if (ripple) {
            SetAlpha(ripple, (1 - c) * 1.5f);
            SetScale(ripple, 2 * c);
        }
        SetHintPosition(S);
        return;
    }
    if (_currentMovePosition < 1) {
        // A click completes the move in one step, so the hint jumps straight to the end point. The
        // clamp below keeps an overshooting last step from passing it.
        _currentMovePosition += _isClick ? 1 : dt * MoveAnimationSpeed;
        const float m = Clamp01(_currentMovePosition);
        const Vector3 position{S.x + (E.x - S.x) * m, S.y + (E.y - S.y) * m, 0};
        SetHintPosition(position);
        const float span = Vector3::Distance(E, S);
        // Start equal to end: no trail to draw and nothing to divide by.
        if (TrailImage && span > 0) {
            // The trail shortens and grows more opaque as the hand advances. With a span of 200,
            // the hand 50 along and a TrailAnimationSpeed of 2, alpha is 0.5 and the remaining
            // size 0.5.
            const float alpha = Vector3::Distance(S, position) * TrailAnimationSpeed / span;
            UpdateTrailMaterial(1 - alpha, alpha);
        }
        return;
    }
    // Runs InfinityRepeatCount laps around the end point before the closing phases; a lap ends
    // when the step reaches 1.
    if (_moveByPatternAtEndPosition && _patternRepeatCount < static_cast<float>(InfinityRepeatCount)) {
        PatternStep(E);
        if (_currentPatternStep >= 1) {
            _currentPatternStep = 0;
            _patternRepeatCount += 1;
        }
        return;
    }
    if (_isDrag && _currentFinishPosition < 1) {
        _currentFinishPosition += dt * ReleaseAnimationSpeed;
        const float f = _currentFinishPosition;
        // Reverses the press: the scale returns from 0.75 to 1 as f goes from 0 to 1.
        SetScale(hand, 1 - 0.25f * Clamp01(1 - f));
        SetHintPosition(E);
        UpdateTrailMaterial(f, 1 - f);
        return;
    }
    if (_currentFadeInPosition < 1) {
        _currentFadeInPosition += dt * FadeOutAnimatioSpeed;
        const float g = _currentFadeInPosition;
        SetAlpha(hand, 1 - g);
        SetHintPosition(E);
        // In a drag the release phase has already faded the trail.
        if (!_isDrag) {
            UpdateTrailMaterial(g, 1 - g);
        }
        return;
    }
    // Reached once the last phase is complete; the next frame starts again with the wait.
    _currentDelayPosition = _currentFadeOutPosition = _currentStartPosition = 0;
    _currentMovePosition = _currentFinishPosition = _currentFadeInPosition = 0;
}

}  // namespace Assets::Scripts::Manager
