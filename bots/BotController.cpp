/*
 * Steers one bot a frame at a time over the level's ladder grid. Steer first lets Overrule hold
 * the bot still or swap in a detour, then, when no detour is running, asks CheckPattern for a new
 * route, and finally hands LadderMove the direction to the next cell. The planners and PlanDetour
 * store a route with the goal first and the next cell last, so steering reads and pops the back.
 * _currentPattern records who owns the route held; setting it to NONE is what allows that same
 * pattern to plan again. _detourLeft above zero keeps the patterns from planning at all.
 */
#include "bots/BotController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bots/BotPathSearcher.h"
#include "bots/BotPatterns.h"
#include "bots/BotSensor.h"
#include "bots/GridDistance.h"
#include "characters/CharacterInventory.h"
#include "characters/LadderMove.h"
#include "game/DataManager.h"
#include "game/GameUtils.h"
#include "game/RacePause.h"
#include "level/LevelGenerator.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "utils/CommonUtils.h"

namespace {

const CommonUtils::MinMax& Range(CommonUtils::MinMax DataConfigAsset::*field) {
    // Static because a reference is returned: it must outlive the call when there is no
    // configuration.
    static const CommonUtils::MinMax none;
    const DataConfigAsset* config = DataManager::BaseDataSO();
    return config ? config->*field : none;
}

}  // namespace

void BotController::Wire(BotPatterns* botPatterns, LadderMove* ladderMove) {
    _botPatterns = botPatterns;
    _ladderMove = ladderMove;
}

void BotController::Awake() {
    if (!_botPatterns) {
        _botPatterns = GetComponent<BotPatterns>();
    }
    if (!_ladderMove) {
        _ladderMove = GetComponent<LadderMove>();
    }
    // A fallen bot decides nothing more.
    if (LadderMove* move = _ladderMove.Get()) {
        // The listener goes through a Ref and tests it when raised, so it does not rely on a raw
        // this that may be gone by then.
        Ref<BotController> self(this);
        move->OnDie.Add([self] {
            if (BotController* controller = self.Get()) {
                controller->GetScene().Destroy(*controller);
            }
        });
    }
}

void BotController::Start() {
    // Drawn from the configured range itself, not from _random, which is seeded only on the first
    // steering frame.
    _startSaveZone = Range(&DataConfigAsset::BotStartUpZone).Random();
}

// Gives 0 without a movement or a level, which makes every column fail the bounds test in
// IsLadder.
int BotController::ColumnCount() const {
    const LevelGenerator* generator = _ladderMove ? _ladderMove->LevelGenerator.Get() : nullptr;
    return generator ? static_cast<int>(generator->LadderParentList.size()) : 0;
}

int BotController::RowCount() const {
    const LevelGenerator* generator = _ladderMove ? _ladderMove->LevelGenerator.Get() : nullptr;
    return generator ? generator->Height() : 0;
}

// The bounds are tested before GetElement is reached, so callers may pass cells off the grid and
// get false. _ladderMove itself is not tested and must be set.
bool BotController::IsLadder(const Vector2Int& position) const {
    const LevelGenerator* generator = _ladderMove->LevelGenerator.Get();
    return generator && position.x >= 0 && position.x < ColumnCount() && position.y >= 0 &&
           position.y < RowCount() &&
           generator->GetElement(position).Cell == LevelGenerator::LadderArrayElement::LadderCellEnum::Ladder;
}

Vector2 BotController::GetDirection(const Vector2Int& start, const Vector2Int& finish, int columnCount) {
    // Across the seam the plain difference points the long way: with 12 columns, going from column
    // 11 to column 0 gives -11, which normalises to a step left, while the neighbour lies one step
    // right.
    if (finish.x == 0 && start.x == columnCount - 1) {
        return {1.0f, 0.0f};
    }
    if (start.x == 0 && finish.x == columnCount - 1) {
        return {-1.0f, 0.0f};
    }
    return Vector2(static_cast<float>(finish.x - start.x), static_cast<float>(finish.y - start.y))
        .Normalized();
}

float BotController::NextGap(float perSecond) {
    // Written as a negated test so that NaN also counts as no rate. An infinite gap stays infinite
    // however much frame time is subtracted, so that mistake never comes due.
    if (!(perSecond > 0.0f)) {
        return std::numeric_limits<float>::infinity();
    }
    // Exponential gaps: the mistakes come as a steady rate in game time, whatever the frame rate.
    const float u = std::clamp(_random.Value(), 1e-6f, 1.0f);
    // With a rate of 0.1 per second and u = 0.5 the gap is 0.693 / 0.1, about 6.9 seconds. The
    // lower clamp on u keeps the logarithm finite and caps a gap at about 13.8 / perSecond.
    return -std::log(u) / perSecond;
}

// Replaces the route held with a way up (climb) or a single step aside, and starts the detour
// clock. When nothing can be planned it returns false and leaves the old route and pattern
// untouched.
bool BotController::PlanDetour(LadderMove& move, bool climb) {
    const Vector2Int position = move.Position();
    std::vector<Vector2Int> route;
    if (climb) {
        BotPathSearcher* searcher = _botPatterns ? _botPatterns->PathSearcher() : nullptr;
        const int top = RowCount() - 1;
        // The top of the own column first, then those of the columns either side.
        for (int k = 0; searcher && route.empty() && k <= 8; ++k) {
            for (const int side : {1, -1}) {
                // At k = 0 both sides name the bot's own column, so only the first is searched.
                if (route.empty() && (k > 0 || side > 0)) {
                    route = searcher->GetPath(
                        {GameUtils::CheckPositionValue(position.x + side * k, ColumnCount()), top}, false);
                }
            }
        }
        const CharacterInventory* inventory = _botPatterns ? _botPatterns->Inventory() : nullptr;
        if (route.empty() && inventory && inventory->LaddersCount() > 0) {
            // Straight up: the carried ladders close the gaps on the way.
            for (int y = top; y > position.y; --y) {
                // Filled from the top down so that the back is the cell just above the bot: from
                // row 3 with top row 6 the route is 6, 5, 4.
                route.emplace_back(position.x, y);
            }
        }
        // Nothing to climb: the nearest pick-up, whose ladders close the gaps.
        if (route.empty() && (!_botPatterns || !PlanCollector(route))) {
            route.clear();
        }
    } else {
        // The random first side keeps the bot from favouring one direction; the other side is
        // tried only if the first cannot be stood on.
        const int first = _random.Value() < 0.5f ? 1 : -1;
        for (const int side : {first, -first}) {
            const Vector2Int next(GameUtils::CheckPositionValue(position.x + side, ColumnCount()),
                                  position.y);
            if (route.empty() && move.IsCanStandOnCell(next)) {
                route = {next, position};
            }
        }
        // With both sides closed the bot backs down one row, provided there is a ladder below.
        if (route.empty() && position.y > 0 && IsLadder({position.x, position.y - 1})) {
            route = {{position.x, position.y - 1}, position};
        }
    }
    if (route.empty()) {
        return false;
    }
    _movePositions = std::move(route);
    // The bot's own cell ends most of these routes. Left in, it would be the next cell to reach
    // and give no direction to move in.
    auto own = std::find(_movePositions.begin(), _movePositions.end(), position);
    if (own != _movePositions.end()) {
        _movePositions.erase(own);
    }
    // A block reported for the old route would make Steer drop the new one in this same frame.
    move.PathBlocked = false;
    _currentPattern = BotPatternType::NONE;
    _forcedClimb = climb;
    // A time limit for a detour that is never finished: 60 seconds for a climb, 1.5 seconds for a
    // step aside.
    _detourLeft = climb ? StallAfterSeconds * 6 : YieldAfterSeconds * 1.5f;
    return true;
}

// Runs the timers in a fixed order: reaction, hesitation, stall, block, then new mistakes. True
// means the bot is held this frame; false lets Steer go on, also right after a detour was planned,
// so that its first step is taken at once.
bool BotController::Overrule(LadderMove& move, float deltaTime) {
    const Vector2Int position = move.Position();
    const Vector3 world = move.GetTransform().Position();
    // Traits are read on the first steering frame, so values assigned after construction but
    // before then still count.
    if (!_began) {
        _began = true;
        _random.Seed(Traits.Seed);
        _reactionLeft = Traits.Reaction;
        _untilHesitation = NextGap(Traits.HesitationsPerSecond);
        _untilWrongTurn = NextGap(Traits.WrongTurnsPerSecond);
        _bestRow = position.y;
        _lastWorld = world;
    }
    if (_reactionLeft > 0) {
        _reactionLeft -= deltaTime;
        return true;
    }
    if (_hesitationLeft > 0) {
        _hesitationLeft -= deltaTime;
        // Kept current during the stop, so the next stillness test compares with the previous
        // frame and not with the place where the stop began.
        _lastWorld = world;
        return true;
    }
    // Measured against the highest row ever reached: climbing back to a row lost earlier is no
    // gain and does not reset the stall clock.
    if (position.y > _bestRow) {
        _bestRow = position.y;
        _sinceRowGain = 0;
    } else {
        _sinceRowGain += deltaTime;
    }
    // Still while it holds a route: it wants to move and cannot (a bot with nothing to do is not
    // blocked).
    const bool still =
        (world - _lastWorld).Magnitude() < 0.001f && !move.IsHorizontalMove() && !_movePositions.empty();
    _stillFor = still ? _stillFor + deltaTime : 0;
    _lastWorld = world;
    // A sideways move in progress is left to finish: no detour starts and the mistake countdowns
    // stand still meanwhile.
    if (move.IsHorizontalMove()) {
        return false;
    }
    if (_sinceRowGain >= StallAfterSeconds && !_forcedClimb) {
        // Reset before planning, so a failed search is repeated only after another full stall
        // period, not every frame.
        _sinceRowGain = 0;
        if (PlanDetour(move, true)) {
            return false;
        }
    }
    if (_stillFor >= YieldAfterSeconds) {
        _stillFor = 0;
        if (PlanDetour(move, false)) {
            return false;
        }
    }
    _untilHesitation -= deltaTime;
    if (_untilHesitation <= 0) {
        _untilHesitation = NextGap(Traits.HesitationsPerSecond);
        _hesitationLeft = _random.Range(Traits.Hesitation.Min, Traits.Hesitation.Max);
        return true;
    }
    _untilWrongTurn -= deltaTime;
    if (_untilWrongTurn <= 0) {
        _untilWrongTurn = NextGap(Traits.WrongTurnsPerSecond);
        // A wrong turn that falls due during a detour is dropped, since it would replace the yield
        // or climb; the next gap has already been drawn.
        if (_detourLeft <= 0) {
            PlanDetour(move, false);
        }
    }
    return false;
}

void BotController::Steer() {
    LadderMove* move = _ladderMove.Get();
    // A frozen race plans nothing: no route, no random draw.
    if (!move || !move->IsCanMove || RacePause::IsPaused()) {
        return;
    }
    if (Overrule(*move, Time::DeltaTime())) {
        return;
    }
    if (_detourLeft > 0) {
        _detourLeft -= Time::DeltaTime();
        // The detour ends when its route is used up, blocked or out of time; patterns may then
        // plan in this same frame.
        if (_movePositions.empty() || move->PathBlocked || _detourLeft <= 0) {
            _detourLeft = 0;
            _forcedClimb = false;
        }
    }
    const Vector2Int position = move->Position();
    std::vector<Vector2Int> route = _detourLeft > 0 ? std::vector<Vector2Int>{} : CheckPattern();
    if (!route.empty()) {
        _movePositions = std::move(route);
        move->PathBlocked = false;
        auto own = std::find(_movePositions.begin(), _movePositions.end(), position);
        if (own != _movePositions.end()) {
            _movePositions.erase(own);
        }
    }
    if (_movePositions.empty() || move->PathBlocked) {
        // Without this reset CheckPattern would take the pattern as still busy with its route and
        // return nothing for it.
        _currentPattern = BotPatternType::NONE;
        return;
    }
    const Vector2Int next = _movePositions.back();
    move->SetMove(GetDirection(position, next, ColumnCount()));
    // The position is read afresh after SetMove. A cell is popped once reached, and the following
    // one is steered for from the next frame.
    if (move->Position() == next) {
        _movePositions.pop_back();
    }
}

bool BotController::PlanAgressive(const Vector2Int& position, std::vector<Vector2Int>& route) {
    BotSensor* sensor = _botPatterns->Sensor();
    BotPathSearcher* searcher = _botPatterns->PathSearcher();
    if (!sensor || !searcher) {
        return false;
    }
    // Dead and destroyed rivals go first: they are never approached.
    sensor->FixCharactersList();
    // These pointers are used unchecked below, which relies on the list having just been pruned.
    std::vector<LadderMove*> rivals;
    for (const Ref<LadderMove>& rival : sensor->Characters()) {
        rivals.push_back(rival.Get());
    }
    std::stable_sort(rivals.begin(), rivals.end(), [&position](const LadderMove* a, const LadderMove* b) {
        return GridDistance(a->Position(), position) < GridDistance(b->Position(), position);
    });
    for (LadderMove* rival : rivals) {
        const Vector2Int enemy = rival->Position();
        // The goal of the search is the cell beside the rival: for a bot in column 3 and a rival
        // at (7, 5) it is (6, 5). The rival's own cell is then put in front of the route as the
        // last step.
        const Vector2Int approach =
            enemy.x > position.x ? Vector2Int(enemy.x - 1, enemy.y) : Vector2Int(enemy.x + 1, enemy.y);
        route = searcher->GetPath(approach, false);
        if (!route.empty()) {
            route.insert(route.begin(), enemy);
            return true;
        }
    }
    return false;
}

// Uses _botPatterns unchecked, so callers test it first.
bool BotController::PlanCollector(std::vector<Vector2Int>& route) {
    BotSensor* sensor = _botPatterns->Sensor();
    BotPathSearcher* searcher = _botPatterns->PathSearcher();
    Vector2Int pickup;
    if (!sensor || !searcher || !sensor->GetClosestLadderPosition(pickup)) {
        return false;
    }
    route = searcher->GetPath(pickup, false);
    return !route.empty();
}

// Looks for gaps directly above an existing ladder, picks one at random and routes to the ladder
// below it. For a gap at (4, 7) the search goes to (4, 6), and the gap is added in front as the
// final cell, because the searcher only walks on ladders.
bool BotController::PlanBuilder(const Vector2Int& position, std::vector<Vector2Int>& route) {
    const CharacterInventory* inventory = _botPatterns->Inventory();
    BotPathSearcher* searcher = _botPatterns->PathSearcher();
    if (!inventory || !searcher || inventory->LaddersCount() <= 0) {
        return false;
    }
    const CommonUtils::MinMax& horizontal = Range(&DataConfigAsset::BuilderHorizontalRange);
    const CommonUtils::MinMax& vertical = Range(&DataConfigAsset::BuilderVerticalRange);
    const int columns = ColumnCount();
    const int rows = RowCount();
    std::vector<Vector2Int> candidates;
    // Max is exclusive in both ranges: a range of 0 to 3 tries offsets 0, 1 and 2.
    for (int dx = horizontal.Min; dx < horizontal.Max; ++dx) {
        for (int dy = vertical.Min; dy < vertical.Max; ++dy) {
            // The column wraps once round the tower; rows never wrap, and a cell that is still
            // outside the grid is no candidate.
            const Vector2Int cell(GameUtils::CheckPositionValue(position.x + dx, columns), position.y + dy);
            // Row 0 is left out because a candidate needs a row beneath it.
            if (cell.x < 0 || cell.x >= columns || cell.y < 1 || cell.y >= rows) {
                continue;
            }
            if (!IsLadder(cell) && IsLadder({cell.x, cell.y - 1})) {
                candidates.push_back(cell);
            }
        }
    }
    if (candidates.empty()) {
        return false;
    }
    const Vector2Int chosen = CommonUtils::SelectRandomElement(candidates);
    route = searcher->GetPath({chosen.x, chosen.y - 1}, false);
    if (route.empty()) {
        return false;
    }
    route.insert(route.begin(), chosen);
    return true;
}

bool BotController::PlanSlow(const Vector2Int& position, std::vector<Vector2Int>& route) {
    BotPathSearcher* searcher = _botPatterns->PathSearcher();
    if (!searcher) {
        return false;
    }
    const int dx = Range(&DataConfigAsset::SlowBotSearchRangeHorizontal).Random();
    const int dy = Range(&DataConfigAsset::SlowBotSearchRangeVertical).Random();
    // The column wraps round the tower; the row is kept inside it, so a bot near the top is not
    // sent to the bottom.
    const int rows = RowCount();
    // In a level of 30 rows, row 28 with an offset of 5 is held at row 29. The upper bound falls
    // back to 0 without a level, as std::clamp needs it to be no lower than the lower one.
    const Vector2Int target(GameUtils::CheckPositionValue(position.x + dx, ColumnCount()),
                            std::clamp(position.y + dy, 0, rows > 0 ? rows - 1 : 0));
    route = searcher->GetPath(target, false);
    return !route.empty();
}

std::vector<Vector2Int> BotController::CheckPattern() {
    std::vector<Vector2Int> route;
    // A slow route is never interrupted by another pattern; Steer resets the pattern once the
    // route is used up or blocked.
    if (_currentPattern == BotPatternType::slow || BotPatternsTypes.empty() || !_botPatterns ||
        !_ladderMove) {
        return route;
    }
    const Vector2Int position = _ladderMove->Position();
    for (const BotPatternType type : BotPatternsTypes) {
        bool adopted = false;
        switch (type) {
            case BotPatternType::agressive:
                // Reaching the pattern already in charge ends the search: the route held stays,
                // and patterns later in the list get no turn.
                if (_currentPattern == type) {
                    return {};
                }
                adopted = PlanAgressive(position, route);
                break;
            case BotPatternType::passive:
                // Plans no route, and the loop goes on. The types after it no longer match the
                // current pattern, so they plan afresh.
                _currentPattern = BotPatternType::passive;
                break;
            case BotPatternType::collector:
                if (_currentPattern == type) {
                    return {};
                }
                adopted = PlanCollector(route);
                break;
            case BotPatternType::builder:
                if (_currentPattern == type) {
                    return {};
                }
                adopted = PlanBuilder(position, route);
                break;
            case BotPatternType::slow:
                adopted = PlanSlow(position, route);
                break;
            case BotPatternType::winerNoLadders:
                if (_currentPattern == type) {
                    return {};
                }
                if (BotPathSearcher* searcher = _botPatterns->PathSearcher()) {
                    route = searcher->GetPath({position.x, RowCount() - 1}, false);
                    adopted = !route.empty();
                }
                break;
            case BotPatternType::MoveUpOnStart:
                if (_currentPattern == type) {
                    return {};
                }
                if (position.y < _startSaveZone) {
                    route.clear();
                    // Goes one row past the zone and does not look at ladders: with a zone of 5
                    // and the bot in row 2 the route is 6, 5, 4, 3. Once the bot is at or above
                    // the zone this pattern gives way to the next in the list.
                    for (int y = _startSaveZone + 1; y > position.y; --y) {
                        route.emplace_back(position.x, y);
                    }
                    adopted = true;
                }
                break;
            default:
                break;
        }
        if (adopted) {
            _currentPattern = type;
            return route;
        }
        route.clear();
    }
    return route;
}
