/*
 * Measures a race by sampling the session once per frame. Begin takes the baselines, Observe
 * compares each frame with them until it returns true, and End writes the totals; Begin and End
 * append to lists, so each is called once per watch. Results go straight into the caller's record,
 * which is held by reference and must outlive the watch. An event gets the time of the Observe
 * call that notices it, so times are no finer than a frame.
 */
#include "sim/RaceWatch.h"

#include <algorithm>

#include "bots/BotController.h"
#include "characters/LadderMove.h"
#include "game/DataManager.h"
#include "outcome/FinishController.h"
#include "outcome/ResourceManager.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "sim/RaceSession.h"

using Assets::Scripts::Manager::ResourceManager;

namespace {

// Seconds the game has run, from its own clock.
float Now() {
    return static_cast<float>(Time::TimeSinceStartup());
}

int CommittedCoins() {
    return ResourceManager::GetResourceCountByType(ResourceManager::ResourceType::Coins, false);
}

std::string PatternList(const LadderMove& bot) {
    std::string text;
    // A bot without a controller gives an empty text; two patterns A and B give "A+B".
    if (const BotController* controller = bot.GetComponent<BotController>()) {
        for (const BotPatternType type : controller->BotPatternsTypes) {
            text += (text.empty() ? "" : "+") + std::string(BotPatternName(type));
        }
    }
    return text;
}

// 1-based arrival of character on the cap, 0 when it has not arrived.
int ArrivalOf(const FinishController* finish, const LadderMove& character) {
    if (!finish) {
        return 0;
    }
    const auto& winners = finish->Winners();
    for (std::size_t i = 0; i < winners.size(); ++i) {
        // Matched by the identity of the scene object, not by value. The position in the list is
        // the place: index 0 is place 1.
        if (winners[i].WinnerTransform.Get() == &character.GetObject()) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace

void RaceWatch::Begin() {
    _start = Now();
    // Coins and ratings may already be there from earlier races, so only what is added to these
    // baselines counts for this one.
    _coinsBefore = CommittedCoins();
    _ratingsBefore = _session.Ratings().size();
    for (LadderMove* bot : _session.Bots()) {
        BotWatch watch;
        watch.Move = bot;
        watch.Cell = bot->Position();
        watch.LastRow = bot->Position().y;
        watch.Record.Patterns = PatternList(*bot);
        _bots.push_back(std::move(watch));
    }
    _player = _session.Player();
}

void RaceWatch::WatchPlayer() {
    // Row and height are refreshed only while he is alive, so at a fall they still hold the last
    // frame before it, even if the character is gone by then.
    if (const LadderMove* player = _player.Get(); player && player->IsAlive()) {
        _lastRow = player->Position().y;
        _lastHeight = player->GetTransform().Position().y;
    } else if (!_record.Fell && _record.Place == 0) {
        _record.Fell = true;
        _record.FallRow = _lastRow;
        _record.FallHeight = _lastHeight;
    }
    const FinishController* finish = _session.Finish();
    // Fall and place exclude each other and the first one seen stays: a player with a place is not
    // marked as fallen later, and a fallen one gets no place.
    if (finish && _record.Place == 0 && !_record.Fell && finish->PlayerPlace() > 0) {
        _record.Place = finish->PlayerPlace();
    }
}

void RaceWatch::WatchBot(BotWatch& bot, float frameTime, float elapsed) {
    if (bot.Record.End != BotRecord::Outcome::Climbing) {
        return;
    }
    const LadderMove* move = bot.Move.Get();
    if (move) {
        // Arrival is tested before the fall, so a bot among the winners counts as finished even if
        // it is gone or no longer alive in a later frame.
        if (const int place = ArrivalOf(_session.Finish(), *move); place > 0) {
            bot.Record.End = BotRecord::Outcome::Finished;
            bot.Record.Time = elapsed;
            bot.Record.Place = place;
            return;
        }
    }
    if (!move || !move->IsAlive()) {
        bot.Record.End = BotRecord::Outcome::Fell;
        bot.Record.Time = elapsed;
        bot.Record.Row = bot.LastRow;
        ++_record.BotsFell;
        return;
    }
    bot.LastRow = move->Position().y;
    // Idle adds up over still frames in a row: 50 frames of 0.02 s make 1 second. One frame of
    // movement, or of not being free to move, sets Idle back to 0 while IdleMax keeps the longest
    // stretch.
    if (move->IsCanMove && move->Position() == bot.Cell && !move->IsHorizontalMove()) {
        bot.Idle += frameTime;
        bot.Record.IdleMax = std::max(bot.Record.IdleMax, bot.Idle);
    } else {
        bot.Idle = 0;
    }
    bot.Cell = move->Position();
}

bool RaceWatch::PlayerDone(float elapsed) {
    const FinishController* finish = _session.Finish();
    // With 3 ratings at Begin, a fourth has to arrive, and the finish must no longer be climbing.
    // The first frame where both hold is stamped; a negative _outcomeAt means not yet.
    const bool paid = _session.Ratings().size() > _ratingsBefore && !(finish && finish->IsClimbing());
    if (paid && _outcomeAt < 0) {
        _outcomeAt = elapsed;
    }
    return _outcomeAt >= 0;
}

bool RaceWatch::BotsDone() const {
    // True for a race without bots, which then ends with the player's outcome alone.
    return std::all_of(_bots.begin(), _bots.end(),
                       [](const BotWatch& bot) { return bot.Record.End != BotRecord::Outcome::Climbing; });
}

bool RaceWatch::Observe(float frameTime, float limitSeconds) {
    const float elapsed = Now() - _start;
    WatchPlayer();
    const FinishController* finish = _session.Finish();
    const std::size_t finishers = finish ? finish->Winners().size() : 0;
    // Winners new since the last frame get this frame's time. If the count goes from 1 to 3, two
    // equal times are added; a fourth winner adds none.
    while (_record.PodiumTimes.size() < std::min<std::size_t>(finishers, 3)) {
        _record.PodiumTimes.push_back(elapsed);
    }
    for (BotWatch& bot : _bots) {
        WatchBot(bot, frameTime, elapsed);
    }
    // Asked in every frame, before the bots are, because the call also stamps the player's time;
    // bots may climb on long after it.
    const bool playerDone = PlayerDone(elapsed);
    if (playerDone && BotsDone()) {
        _record.RaceEnd = elapsed;
        return true;
    }
    // Tested after completion, so a race that is done in the very frame that passes the limit is
    // not marked as timed out.
    if (elapsed > limitSeconds) {
        _record.RaceEnd = elapsed;
        _record.TimedOut = true;
        return true;
    }
    return false;
}

void RaceWatch::End() {
    const float elapsed = Now() - _start;
    // A player without a paid outcome gets the time up to this call as his race length.
    _record.RaceLength = _outcomeAt >= 0 ? _outcomeAt : elapsed;
    _record.Coins = CommittedCoins() - _coinsBefore;
    if (const PlayerSaveDataObject* saved = DataManager::PlayerData()) {
        _record.Points = saved->CurrentPoints;
        _record.Rating = saved->CurrentRating;
    }
    for (const BotWatch& bot : _bots) {
        _record.BotRecords.push_back(bot.Record);
    }
}
