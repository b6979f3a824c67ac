#pragma once

#include <vector>

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Animator;
class Button;
class UIImage;
class RectTransform;
class Text;

// The loading screen's look: its cover follows the screen's animation (fades in while covering,
// holds, fades out on the reveal); it stays up from boot until the first reveal. A hidden cover
// takes no pointer.
class LoadingCoverView : public Component {
public:
    Ref<UIImage> Cover;
    Ref<SceneObject> Content;

protected:
    void Update() override;

private:
    bool _revealedOnce = false;
};

// The loading bar: UpdateLoadingProgress fills it.
class LoadingProgressView : public Component,
                            public TARVListener,
                            public Assets::Scripts::Interfaces::IUpdateLoadingProgress {
public:
    Ref<UIImage> Bar;

    void I_UpdateLoadingProgress(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

// "LEVEL n" from the player record, each time the main screen opens.
class LevelLabel : public Component {
public:
    Ref<Text> Label;

protected:
    void OnEnable() override;
    // Worded again when the language changes.
    void LateUpdate() override;

private:
    int _generation = -1;
};

// The HUD's controls follow the player's hand. They are built with the stick on the left, as a
// left-handed player holds it; for the default right-handed player each listed element is mirrored
// about the screen's vertical centre line (anchors and offsets), the stick to the right. Read each
// time the HUD opens.
class MirroredControls : public Component {
public:
    std::vector<Ref<RectTransform>> Controls;

    bool Mirrored() const { return _mirrored; }

protected:
    void OnEnable() override;

private:
    void SetMirrored(bool mirrored);

    bool _mirrored = false;
};

// Shows Panel when Open is clicked and hides it when Close is clicked (or Open again), and when
// the screen itself hides, so the next visit starts with it closed. A keyboard or gamepad user
// (something had the focus) gets the focus on the panel's first button, and back on Open after.
class PanelSwitch : public Component {
public:
    Ref<SceneObject> Panel;
    Ref<Button> Open;
    Ref<Button> Close;

    void SetOpen(bool open);
    bool IsOpen() const;

protected:
    void Start() override;
    void OnDisable() override;
};
