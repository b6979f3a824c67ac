#pragma once

#include <functional>
#include <memory>

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class UIImage;
class Material;
class Camera;

namespace Assets::Scripts::Manager {

// The tutorial's hand: fades in at the start point, optionally presses, slides to the end point
// leaving a trail, optionally releases, fades out and starts again; it can also trace a figure-eight
// at either point. Positions are screen pixels (the hint's element is placed there). Driven by the
// tutorial hint messages; its object's activation shows and hides it.
class TutorialFingerHintManager : public Component,
                                  public TARVListener,
                                  public Interfaces::ISetTutorialHintStartPosition,
                                  public Interfaces::ISetTutorialHintEndPosition,
                                  public Interfaces::ITutorialHintSetMovePosition,
                                  public Interfaces::IStartTutorialHintAnimation,
                                  public Interfaces::ITutorialHintSetActive,
                                  public Interfaces::ITutorialHintInfinityPattern {
public:
    Ref<UIImage> HandImage;
    Ref<UIImage> ClickImage;
    Ref<UIImage> TrailImage;
    // The trail's look: "_HintValue" (how much of it shows) and its colour; mirrored onto TrailImage.
    std::shared_ptr<Material> TrailMaterial;
    float TrailMaxAlphaValue = 0.8f;
    float FadeOutAnimatioSpeed = 4;
    float ClickAnimationSpeed = 4;
    float MoveAnimationSpeed = 1;
    float ReleaseAnimationSpeed = 4;
    float FadeInAnimationSpeed = 4;
    float DelayAnimationSpeed = 2;
    float TrailAnimationSpeed = 1;
    float InfinityXScale = 60;
    float InfinityYScale = 40;
    float InfinitySpeed = 1;
    int InfinityRepeatCount = 2;

    void Init();

    void I_SetTutorialHintStartPosition(const TARVPayload& data) override;
    void I_SetTutorialHintEndPosition(const TARVPayload& data) override;
    void I_TutorialHintSetMovePosition(const TARVPayload& data) override;
    void I_StartTutorialHintAnimation(const TARVPayload& data) override;
    void I_TutorialHintSetActive(const TARVPayload& data) override;
    void I_TutorialHintInfinityPattern(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

    Vector3 InfinitySymbol(float step) const;
    void UpdateTrailMaterial(float size, float alpha);

    Vector3 HintPosition() const;
    bool Running() const { return _moveBetween; }
    int PatternRepeatCount() const { return static_cast<int>(_patternRepeatCount); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetHintPosition(const Vector3& screen);
    void AimTrail();
    void ResetTrail() { UpdateTrailMaterial(1, 0); }
    void PatternStep(const Vector3& at);
    static void SetAlpha(UIImage* image, float alpha);
    static void SetScale(UIImage* image, float scale);

    Ref<Camera> _mainCamera;
    bool _moveBetween = false;
    bool _isDrag = false;
    bool _isHold = false;
    bool _isClick = false;
    bool _moveByPatternAtStartPosition = false;
    bool _moveByPatternAtEndPosition = false;
    Vector3 _startPosition;
    Vector3 _endPosition;
    std::function<Vector3(float)> _movingPattern;
    float _currentPatternStep = 0;
    float _patternRepeatCount = 0;
    bool _isInited = false;
    float _currentDelayPosition = 0;
    float _currentFadeOutPosition = 0;
    float _currentStartPosition = 0;
    float _currentMovePosition = 0;
    float _currentFinishPosition = 0;
    float _currentFadeInPosition = 0;
};

}  // namespace Assets::Scripts::Manager
