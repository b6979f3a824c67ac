#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector2Int.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class BotPathSearcher;
class LadderMove;

// Plays a character for the simulator and the tests, never for the game: every frame it makes
// the movement request a person holding the stick would make (LadderMove::SetMove). It climbs the
// shortest ladder route to the top row, goes straight up through gaps when the ladders it carries
// cover them, steps aside when a rival blocks the column, and knocks a rival beside it off.
// Skill in [0, 1]: a weak player often stops for a moment, seldom attacks and seldom dodges; a
// strong one keeps moving, uses his ladders, knocks a rival beside him off or climbs out of his
// reach. Its own generator keeps runs reproducible, and every draw is made per stretch of game
// time or per rival met, never per frame, so a race plays alike at any frame rate.
class PlayerAutopilot : public Component {
public:
    float Skill = 0.7f;
    // Knocks rivals off when it can; tests that script the order of arrival turn it off.
    bool Attacks = true;

    void SetSeed(std::uint64_t seed) { _random.Seed(seed); }
    // Requests made so far (a held stick counts once per frame).
    int Requests() const { return _requests; }

    // One frame's decision; what Update does.
    void Drive();

    // How it answers a rival met beside it at its height, for a draw in [0, 1]: a strong player
    // strikes first or climbs out of reach (Dodge) far more often than a weak one.
    enum class Answer { None, Attack, Dodge };
    static Answer ChooseAnswer(float skill, bool attacks, float draw);

protected:
    void Awake() override;
    void Update() override { Drive(); }

private:
    struct Contact {
        Ref<LadderMove> Rival;
        int Side = 0;
        Answer Plan = Answer::None;
        // Seconds the dodge may still take: out of reach, the route takes over again.
        float DodgeLeft = 0;
    };

    bool Request(const Vector2& direction);
    // Rivals beside it at its height; each new one is answered once (attack, dodge or nothing).
    void MeetRivals();
    bool Pausing(float deltaTime);
    bool Dodge();
    bool TrySideStep();
    bool TryRoute();
    int GapsAbove() const;
    void Climb(int direction);
    bool NearRung() const;
    void Remember(const Vector2Int& cell);
    bool Visited(const Vector2Int& cell) const;

    Ref<LadderMove> _move;
    Ref<BotPathSearcher> _searcher;
    RandomGenerator _random{1};
    int _requests = 0;
    int _preferredSide = 1;
    Vector2Int _target;
    bool _hasTarget = false;
    // The last cells stood on, oldest first.
    std::vector<Vector2Int> _recent;
    // The climb under way (1 up, -1 down, 0 none), carried on to the middle of the rung.
    int _verticalDirection = 0;
    std::vector<Contact> _contacts;
    float _pauseLeft = 0;
    float _untilPause = -1;
};
