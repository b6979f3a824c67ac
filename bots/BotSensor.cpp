/*
 * Trigger contacts feed two lists, other characters and ladder pickups, which bot code queries.
 * Entering appends and leaving erases, while the two purge methods drop entries whose object went
 * away without an exit contact. The nearest-pickup query purges before it sorts, because its
 * comparison dereferences the stored references.
 */
#include "bots/BotSensor.h"

#include <algorithm>

#include "bots/GridDistance.h"
#include "characters/LadderMove.h"
#include "level/LadderTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

// A reference that is already set wins over the parent lookup. With no parent it stays empty, and
// distances are then measured from a default Vector2Int.
void BotSensor::Awake() {
    if (!LadderMove) {
        if (const Transform* parent = GetTransform().Parent()) {
            LadderMove = parent->GetObject().GetComponent<::LadderMove>();
        }
    }
}

bool BotSensor::IsOwnBody(const ::LadderMove& character) const {
    return &character.GetTransform() == GetTransform().Parent();
}

void BotSensor::OnTriggerEnter(Collider& other) {
    SceneObject& body = other.GetObject();
    if (::LadderMove* character = body.GetComponent<::LadderMove>()) {
        // The bot's own character is not listed, but control still falls through to the pickup
        // test below.
        if (!IsOwnBody(*character)) {
            _characters.emplace_back(character);
            return;
        }
    }
    if (LadderTrigger* item = body.GetComponent<LadderTrigger>()) {
        _ladderItems.emplace_back(item);
    }
}

void BotSensor::OnTriggerExit(Collider& other) {
    SceneObject& body = other.GetObject();
    if (::LadderMove* character = body.GetComponent<::LadderMove>()) {
        if (!IsOwnBody(*character)) {
            // Erases one matching entry per exit, so a body listed twice stays listed once.
            auto found = std::find(_characters.begin(), _characters.end(), character);
            if (found != _characters.end()) {
                _characters.erase(found);
            }
            return;
        }
    }
    if (LadderTrigger* item = body.GetComponent<LadderTrigger>()) {
        auto found = std::find(_ladderItems.begin(), _ladderItems.end(), item);
        if (found != _ladderItems.end()) {
            _ladderItems.erase(found);
        }
    }
}

void BotSensor::FixCharactersList() {
    // Walking backwards means an erase shifts just the entries already checked.
    for (std::size_t i = _characters.size(); i-- > 0;) {
        const ::LadderMove* character = _characters[i].Get();
        if (!character || character->IsPendingDestroy() || character->GetObject().IsPendingDestroy() ||
            !character->IsAlive()) {
            _characters.erase(_characters.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void BotSensor::FixLadderList() {
    for (std::size_t i = _ladderItems.size(); i-- > 0;) {
        const LadderTrigger* item = _ladderItems[i].Get();
        if (!item || item->IsTaken() || item->GetObject().IsPendingDestroy()) {
            _ladderItems.erase(_ladderItems.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool BotSensor::GetClosestLadderPosition(Vector2Int& position) {
    FixLadderList();
    if (_ladderItems.empty()) {
        position = Vector2Int(0, 0);
        return false;
    }
    const Vector2Int own = LadderMove ? LadderMove->Position() : Vector2Int();
    // Sorts the member list itself, so LadderItems() shows this order afterwards and equally
    // distant pickups keep their previous order.
    std::stable_sort(_ladderItems.begin(), _ladderItems.end(),
                     [&own](const Ref<LadderTrigger>& a, const Ref<LadderTrigger>& b) {
                         return GridDistance(a->Position, own) < GridDistance(b->Position, own);
                     });
    position = _ladderItems.front()->Position;
    return true;
}
