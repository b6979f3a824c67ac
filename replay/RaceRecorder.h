#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "replay/ReplayFile.h"

class ReplayTape;

// Records every race played in the window: when a level starts being built (its stage 0) it keeps
// what the level is built from (the player record, the settings, the generators' states); when the
// level is ready it starts a tape; the frame after the race's result it hands the finished replay
// to OnRaceRecorded. A restart before the result drops the unfinished one.
class RaceRecorder : public Component,
                     public TARVListener,
                     public Assets::Scripts::Interfaces::ILoadingStage,
                     public Assets::Scripts::Interfaces::IRestartStage,
                     public Assets::Scripts::Interfaces::ILoadingComplete,
                     public Assets::Scripts::Interfaces::ILevelResult,
                     public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    std::string GameVersion;
    std::uint64_t DataHash = 0;
    std::function<void(const Replay&)> OnRaceRecorded;

    // Races handed on so far.
    int Recorded() const { return _recorded; }
    // Hands on the race under way as it stands (the window closes mid-race); false when none is.
    bool FinishNow();

    void I_LoadingStage(const TARVPayload& data) override;
    void I_RestartStage(const TARVPayload& data) override;
    void I_LoadingComplete(const TARVPayload& data) override;
    void I_LevelResult(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Snapshot();
    void HandOn();

    Ref<ReplayTape> _tape;
    Replay _replay;
    // 1 from the first stage of the build to the level being ready, 2 while the race runs, 3 from
    // its result to that frame's end, 4 to the next frame's end.
    int _phase = 0;
    int _recorded = 0;
};
