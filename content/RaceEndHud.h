#pragma once

#include <string>
#include <vector>

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class InGameRating;
class LevelGenerator;
class SceneObject;
class Text;

// The HUD once the player's race is over: when he reaches the top row or falls, the controls and the
// live placing go away (there is nothing left to steer), and a fall says what happened on a banner
// ("Knocked off by Mei!" or "You fell!", with the row he fell from) until the end screen opens.
// The race phase is read from the view switches: the finish and fail views end the race, the
// gameplay view and every global destroy start the next one.
class RaceEndHud : public Component,
                   public TARVListener,
                   public Assets::Scripts::Interfaces::ISetCameraTargetController,
                   public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    enum class Phase { Racing, Finished, Fell };

    // Hidden while the race is over.
    std::vector<Ref<SceneObject>> Controls;
    Ref<SceneObject> Banner;
    Ref<Text> Headline;
    Ref<Text> Detail;
    // The headline's size; a long name shrinks it to the banner's width.
    float HeadlineFontSize = 80;

    Phase CurrentPhase() const { return _phase; }

    // The banner's lines for a fall from row (0-based) of a tower of rows, knocked off by knocker
    // (empty when nobody did).
    static std::string FallHeadline(const std::string& knocker);
    static std::string FallDetail(int row, int rows);

    void I_SetCameraTargetController(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;

private:
    void Enter(Phase phase);
    void FindRaceParts();
    void Apply();

    Phase _phase = Phase::Racing;
    Ref<InGameRating> _placing;
    Ref<LevelGenerator> _generator;
};
