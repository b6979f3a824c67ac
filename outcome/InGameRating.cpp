/*
 * Ranks the player and the living bots, then shows the result as crowns and HUD lines. Each step
 * builds its field afresh, but two lists outlive it: the arrivals, which fix the order at the top,
 * and the crowns last shown, which let the next step clear those left behind. Arrivals must be
 * updated before the final sort, which reads each character's place in that list. Until SetPlayer
 * supplies a player, a step does nothing.
 */
#include "outcome/InGameRating.h"

#include <algorithm>
#include <string>

#include "bots/BotSpawner.h"
#include "bus/TarvWrapper.h"
#include "characters/CrownScript.h"
#include "characters/LadderMove.h"
#include "platform/core/Color.h"
#include "platform/scene/SceneObject.h"
#include "utils/StringTable.h"

using Assets::Scripts::Utils::TarvWrapper;

namespace {

constexpr Color kHighlight(0.495f, 0.957f, 0.125f, 1.0f);

// SetActive is called only when the state would change, since this runs for each character on
// every step. A character without a crown is passed over.
void ShowCrown(CrownScript* crown, bool shown) {
    if (crown && crown->GetObject().ActiveSelf() != shown) {
        crown->GetObject().SetActive(shown);
    }
}

}  // namespace

void InGameRating::SetPlayer(LadderMove* player) {
    _player = player;
}

void InGameRating::UpdateRating() {
    LadderMove* player = _player.Get();
    if (!player) {
        return;
    }
    // Heights are read once per character rather than at every comparison.
    struct Standing {
        float Height;
        LadderMove* Character;
        // Place in the order of arrival at the top row; past every arrival while still climbing.
        std::size_t Arrival;
    };
    std::vector<Standing> standings;
    const auto enter = [&standings](LadderMove* character) {
        standings.push_back({character->GetTransform().Position().y, character, 0});
    };
    // Bots enter before the player and the sorts below are stable, so at equal height the player
    // ranks behind the bot.
    if (BotSpawner* spawner = _botSpawner.Get()) {
        for (const Ref<LadderMove>& bot : spawner->bots) {
            if (LadderMove* character = bot.Get()) {
                enter(character);
            }
        }
    }
    enter(player);
    // Arrivals of this frame join in height order: the higher one stands on the cap first.
    std::erase_if(_arrivals, [](const Ref<LadderMove>& a) { return !a; });
    std::vector<Standing> arrived;
    for (const Standing& standing : standings) {
        if (standing.Character->ReachedTopRow() &&
            std::none_of(_arrivals.begin(), _arrivals.end(),
                         [&standing](const Ref<LadderMove>& a) { return a == standing.Character; })) {
            arrived.push_back(standing);
        }
    }
    std::stable_sort(arrived.begin(), arrived.end(),
                     [](const Standing& a, const Standing& b) { return a.Height > b.Height; });
    for (const Standing& standing : arrived) {
        _arrivals.emplace_back(standing.Character);
    }
    // A climber is not found, so his index equals the list's size: with two arrivals recorded they
    // hold 0 and 1 and each climber gets 2, which leaves height to decide among the climbers.
    for (Standing& standing : standings) {
        const auto found =
            std::find_if(_arrivals.begin(), _arrivals.end(),
                         [&standing](const Ref<LadderMove>& a) { return a == standing.Character; });
        standing.Arrival = static_cast<std::size_t>(found - _arrivals.begin());
    }
    std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
        return a.Arrival != b.Arrival ? a.Arrival < b.Arrival : a.Height > b.Height;
    });
    std::vector<LadderMove*> field;
    field.reserve(standings.size());
    for (const Standing& standing : standings) {
        field.push_back(standing.Character);
    }
    // A finisher no longer moves but still holds his place.
    const auto inRace = [](const LadderMove* c) { return c->IsCanMove || c->ReachedTopRow(); };
    // Leaving before crowns and texts are touched keeps the last standings on screen.
    if (std::none_of(field.begin(), field.end(), inRace)) {
        return;
    }

    std::vector<Ref<CrownScript>> shown;
    int p = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        LadderMove* character = field[i];
        const bool crowned = i <= 2 && inRace(character);
        ShowCrown(character->Crown(), crowned);
        if (crowned && character->Crown()) {
            shown.push_back(character->Crown());
        }
        if (character == player) {
            p = static_cast<int>(i);
        }
    }
    // The loop above reaches only characters still in the field, so last step's crowns are checked
    // here, before the old list is replaced.
    for (const Ref<CrownScript>& crown : _shownCrowns) {
        CrownScript* old = crown.Get();
        if (old && std::none_of(shown.begin(), shown.end(),
                                [old](const Ref<CrownScript>& c) { return c.Get() == old; })) {
            ShowCrown(old, false);
        }
    }
    _shownCrowns = std::move(shown);

    const int n = static_cast<int>(field.size());
    auto line = [&](int index) -> std::string {
        if (index < 0 || index >= n) {
            return "";
        }
        const LadderMove* character = field[static_cast<std::size_t>(index)];
        return StringTable::Format(
            "PlacingLine", {std::to_string(index + 1),
                            character == player ? StringTable::Get("You") : character->GetObject().Name});
    };
    std::vector<std::string> lines;
    int highlighted = 0;
    if (p == 0) {
        lines = {line(0), line(1)};
        if (n >= 3) {
            lines.push_back(line(2));
        } else if (n == 2) {
            lines.push_back("");
        }
        if (n == 1) {
            lines = {line(0), ""};
        }
        highlighted = 0;
    } else if (p == n - 1) {
        lines = {n >= 3 ? line(p - 2) : "", line(p - 1), line(p)};
        highlighted = 2;
    } else {
        lines = {line(p - 1), line(p), line(p + 1)};
        highlighted = 1;
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int id = static_cast<int>(k);
        TarvWrapper::SetColor(TARV::Entity::UITextInGameRatingCounter,
                              id == highlighted ? kHighlight : Color::White(), id);
        TarvWrapper::SetText(TARV::Entity::UITextInGameRatingCounter, lines[k], id);
    }
}
