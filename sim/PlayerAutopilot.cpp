#include "sim/PlayerAutopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bots/BotPathSearcher.h"
#include "characters/CharacterInventory.h"
#include "characters/LadderMove.h"
#include "game/DataManager.h"
#include "level/LevelGenerator.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace {

using Cell = LevelGenerator::LadderArrayElement::LadderCellEnum;

// Wrapped column difference in (-columns / 2, columns / 2].
int ColumnStep(int from, int to, int columns) {
    int d = to - from;
    if (columns > 0) {
        if (d > columns / 2) {
            d -= columns;
        } else if (d < -columns / 2) {
            d += columns;
        }
    }
    return d;
}

float RungHeight() {
    const DataConfigAsset* config = DataManager::BaseDataSO();
    return config ? config->LadderHeight : 0.5f;
}

}  // namespace

void PlayerAutopilot::Awake() {
    _move = GetComponent<LadderMove>();
    BotPathSearcher* searcher = GetComponent<BotPathSearcher>();
    if (!searcher) {
        searcher = &GetObject().AddComponent<BotPathSearcher>();
    }
    searcher->SetLadderMove(_move.Get());
    _searcher = searcher;
}

bool PlayerAutopilot::Request(const Vector2& direction) {
    ++_requests;
    return _move->SetMove(direction);
}

void PlayerAutopilot::Drive() {
    LadderMove* move = _move.Get();
    if (!move || !move->IsCanMove || !move->IsAlive() || !move->LevelGenerator) {
        return;
    }
    if (move->IsHorizontalMove()) {
        return;
    }
    MeetRivals();
    for (const Contact& contact : _contacts) {
        if (contact.Plan == Answer::Attack && Attacks) {
            if (Request(Vector2(static_cast<float>(contact.Side), 0))) {
                _verticalDirection = 0;
                return;
            }
        }
    }
    for (const Contact& contact : _contacts) {
        if (contact.Plan == Answer::Dodge && Dodge()) {
            return;
        }
    }
    if (Pausing(Time::DeltaTime())) {
        return;
    }
    const ::LevelGenerator* generator = move->LevelGenerator.Get();
    const Vector2Int pos = move->Position();
    Remember(pos);
    // A climb goes on to the middle of the rung: a sideways step from between two rungs lands
    // on a different row than the route meant.
    if (_verticalDirection != 0 && !NearRung()) {
        // Aimed at the rung itself, so a long frame stops on it rather than beyond.
        const float rung = RungHeight();
        const float cells = move->GetTransform().Position().y / rung;
        const float target = (_verticalDirection > 0 ? std::ceil(cells) : std::floor(cells)) * rung;
        if (Request(Vector2(0, target - move->GetTransform().Position().y))) {
            return;
        }
        _verticalDirection = 0;
    }
    if (move->PathBlocked) {
        move->PathBlocked = false;
        if (TrySideStep()) {
            return;
        }
    }
    // Straight up when the carried ladders close every gap on the way.
    const CharacterInventory* inventory = move->Inventory.Get();
    const int carried = inventory ? inventory->LaddersCount() : 0;
    if (Skill >= 0.5f && carried > 0 && GapsAbove() <= carried) {
        Climb(1);
        return;
    }
    if (TryRoute()) {
        return;
    }
    const bool ladderAbove = generator->GetElement({pos.x, pos.y + 1}).Cell == Cell::Ladder;
    if (carried > 0 || ladderAbove) {
        Climb(1);
        return;
    }
    // Nowhere to go from here: try the next column, alternating sides.
    if (!TrySideStep()) {
        Climb(-1);
    }
}

void PlayerAutopilot::Climb(int direction) {
    _verticalDirection = direction;
    Request(Vector2(0, static_cast<float>(direction)));
}

bool PlayerAutopilot::NearRung() const {
    const LadderMove* move = _move.Get();
    const float rung = RungHeight();
    if (rung <= 0) {
        return true;
    }
    const float cells = move->GetTransform().Position().y / rung;
    return std::fabs(cells - std::round(cells)) < 0.1f;
}

void PlayerAutopilot::Remember(const Vector2Int& cell) {
    if (!_recent.empty() && _recent.back() == cell) {
        return;
    }
    _recent.push_back(cell);
    if (_recent.size() > 12) {
        _recent.erase(_recent.begin());
    }
}

bool PlayerAutopilot::Visited(const Vector2Int& cell) const {
    // The current cell is the last one remembered; only the ones before it count.
    for (std::size_t i = 0; i + 1 < _recent.size(); ++i) {
        if (_recent[i] == cell) {
            return true;
        }
    }
    return false;
}

PlayerAutopilot::Answer PlayerAutopilot::ChooseAnswer(float skill, bool attacks, float draw) {
    const float attack = attacks ? skill * 0.7f : 0.0f;
    const float dodge = skill * 0.8f * (1.0f - attack);
    return draw < attack ? Answer::Attack : (draw < attack + dodge ? Answer::Dodge : Answer::None);
}

void PlayerAutopilot::MeetRivals() {
    LadderMove* move = _move.Get();
    const ::LevelGenerator* generator = move->LevelGenerator.Get();
    const Vector2Int pos = move->Position();
    std::vector<Contact> now;
    for (const Ref<LadderMove>& entry : move->ColidedEnemies()) {
        const LadderMove* rival = entry.Get();
        if (!rival || !rival->IsAlive()) {
            continue;
        }
        const int d = ColumnStep(pos.x, rival->Position().x, generator->Width());
        const float dy = std::fabs(rival->GetTransform().Position().y - move->GetTransform().Position().y);
        if ((d != 1 && d != -1) || dy >= 0.5f) {
            continue;
        }
        Contact contact{entry, d, Answer::None, 0.6f};
        const auto known = std::find_if(_contacts.begin(), _contacts.end(),
                                        [&entry](const Contact& c) { return c.Rival.Get() == entry.Get(); });
        if (known != _contacts.end()) {
            contact.Plan = known->Plan;
            contact.DodgeLeft = known->DodgeLeft - Time::DeltaTime();
            if (contact.Plan == Answer::Dodge && contact.DodgeLeft <= 0) {
                contact.Plan = Answer::None;
            }
        } else {
            // One draw per rival met, never one per frame.
            contact.Plan = ChooseAnswer(Skill, Attacks, _random.Value());
        }
        now.push_back(contact);
    }
    _contacts = std::move(now);
}

bool PlayerAutopilot::Dodge() {
    LadderMove* move = _move.Get();
    const ::LevelGenerator* generator = move->LevelGenerator.Get();
    const Vector2Int pos = move->Position();
    const CharacterInventory* inventory = move->Inventory.Get();
    const bool up = generator->GetElement({pos.x, pos.y + 1}).Cell == Cell::Ladder ||
                    (inventory && inventory->LaddersCount() > 0);
    if (up || pos.y > 0) {
        Climb(up ? 1 : -1);
        return true;
    }
    return false;
}

bool PlayerAutopilot::Pausing(float deltaTime) {
    // Stops of about a third of a second, as often as makes up the share of time a player of this
    // skill leaves the stick alone.
    constexpr float pause = 0.3f;
    const float share = (1.0f - Skill) * 0.5f;
    if (share <= 0.0f) {
        return false;
    }
    const float perSecond = share / (pause * (1.0f - share));
    if (_untilPause < 0) {
        _untilPause = -std::log(std::clamp(_random.Value(), 1e-6f, 1.0f)) / perSecond;
    }
    if (_pauseLeft > 0) {
        _pauseLeft -= deltaTime;
        return true;
    }
    _untilPause -= deltaTime;
    if (_untilPause <= 0) {
        _untilPause = -std::log(std::clamp(_random.Value(), 1e-6f, 1.0f)) / perSecond;
        _pauseLeft = _random.Range(0.5f * pause, 1.5f * pause);
        return true;
    }
    return false;
}

bool PlayerAutopilot::TrySideStep() {
    LadderMove* move = _move.Get();
    const ::LevelGenerator* generator = move->LevelGenerator.Get();
    const Vector2Int pos = move->Position();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int side = attempt == 0 ? _preferredSide : -_preferredSide;
        const Vector2Int next = generator->GetCorrectXLadderPosition(pos.x + side, pos.y);
        if (move->IsCanStandOnCell(next) && Request(Vector2(static_cast<float>(side), 0))) {
            _verticalDirection = 0;
            return true;
        }
    }
    _preferredSide = -_preferredSide;
    return false;
}

bool PlayerAutopilot::TryRoute() {
    LadderMove* move = _move.Get();
    BotPathSearcher* searcher = _searcher.Get();
    const ::LevelGenerator* generator = move->LevelGenerator.Get();
    if (!searcher) {
        return false;
    }
    const int columns = generator->Width();
    const int top = generator->Height() - 1;
    const Vector2Int pos = move->Position();
    // Keep to the chosen top while it stays reachable: the nearest top seen from the next column
    // may be another one, and switching would step back and forth.
    std::vector<Vector2Int> best;
    if (_hasTarget) {
        best = searcher->GetPath(_target);
    }
    if (best.empty()) {
        _hasTarget = false;
        // The nearest tops first: the route over the own column is usually the shortest.
        const int reach = columns < 12 ? columns / 2 : 6;
        for (int k = 0; k <= reach; ++k) {
            for (int sign : {1, -1}) {
                if (k == 0 && sign < 0) {
                    continue;
                }
                const Vector2Int target = generator->GetCorrectXLadderPosition(pos.x + sign * k, top);
                std::vector<Vector2Int> path = searcher->GetPath(target);
                if (!path.empty() && (best.empty() || path.size() < best.size())) {
                    best = std::move(path);
                    _target = target;
                    _hasTarget = true;
                }
            }
            // A farther top costs at least one more sideways step: stop once a route is as short
            // as any farther one could be.
            if (!best.empty() && static_cast<int>(best.size()) <= top - pos.y + k + 2) {
                break;
            }
        }
    }
    if (best.size() < 2) {
        return false;
    }
    const Vector2Int next = best[best.size() - 2];
    const int dx = ColumnStep(pos.x, next.x, columns);
    // Never straight back to the cell just left: a route that says so is taken as no route, and
    // the way up is tried instead.
    if (Visited(next)) {
        _hasTarget = false;
        return false;
    }
    if (dx != 0) {
        _verticalDirection = 0;
        return Request(Vector2(static_cast<float>(dx > 0 ? 1 : -1), 0));
    }
    Climb(next.y > pos.y ? 1 : -1);
    return true;
}

int PlayerAutopilot::GapsAbove() const {
    const LadderMove* move = _move.Get();
    const ::LevelGenerator* generator = move->LevelGenerator.Get();
    const Vector2Int pos = move->Position();
    int gaps = 0;
    for (int y = pos.y + 1; y < generator->Height(); ++y) {
        if (generator->GetElement({pos.x, y}).Cell != Cell::Ladder) {
            ++gaps;
        }
    }
    return gaps;
}
