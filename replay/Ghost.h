#pragma once

#include <string>
#include <vector>

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class SceneObject;
class StartController;

// The player's best run of the level, climbing beside him: when a race starts and the folder holds
// best-level-L.rwr with positions (and the Ghost setting is on), a translucent figure like the
// player's follows the recorded positions against race time, and hides when they end or at the
// race's result. It is a look only: no collider, no LadderMove, nothing a bot or the physics can
// see, and it reads no generator, so the race runs the same with it or without.
class Ghost : public Component,
              public TARVListener,
              public Assets::Scripts::Interfaces::ILevelResult,
              public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    // Where the window keeps its replays.
    std::string Folder;
    // How opaque the figure is.
    static constexpr float Alpha = 0.4f;

    // The figure, once shown in a race (null before).
    SceneObject* Figure() const { return _figure.Get(); }
    bool Showing() const;
    // Race time since the start tap, as the recording counts it.
    double RaceTime() const { return _time; }
    // The recorded position at race time t (held at the last one after the run's end).
    static Vector3 At(const std::vector<Vector3>& positions, double t);

    void I_LevelResult(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Begin();
    void Hide();
    void Tint();

    Ref<SceneObject> _figure;
    std::vector<Vector3> _positions;
    double _time = 0;
    // 0: waiting for a start tap, 1: following, 2: this race is done (until the start is undone).
    int _phase = 0;
};
