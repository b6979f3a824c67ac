#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Random.h"
#include "platform/core/Vector3.h"

struct PlayerResourceType;
class Component;
class SceneObject;
class Transform;

// The game's static toolbox. Main thread only.
class CommonUtils {
public:
    CommonUtils() = delete;

    // An integer range as the configuration asset stores it (keys "Min", "Max").
    struct MinMax {
        int Min = 0;
        int Max = 0;

        constexpr MinMax() = default;
        constexpr MinMax(int min, int max) : Min(min), Max(max) {}

        // Both ends included.
        constexpr bool InRange(int value) const { return Min <= value && value <= Max; }
        // Uniform in [Min, Max), Max excluded; Min when Max <= Min. Draws from the global generator.
        int Random() const;

        bool operator==(const MinMax&) const = default;
    };

    // A float range as the configuration asset stores it (keys "Min", "Max").
    struct MinMaxFloat {
        float Min = 0;
        float Max = 0;

        constexpr MinMaxFloat() = default;
        constexpr MinMaxFloat(float min, float max) : Min(min), Max(max) {}

        // Both ends included.
        constexpr bool InRange(float value) const { return Min <= value && value <= Max; }
        // Uniform in [Min, Max], both ends included. Draws from the global generator.
        float Random() const;

        bool operator==(const MinMaxFloat&) const = default;
    };

    // One frame of movement of transform's world position toward moveTo, at most
    // moveSpeed × Time::DeltaTime() units (world units per second) and never past it. With
    // rotateSpeed > 0 it also turns toward the direction of travel by Time::DeltaTime() × rotateSpeed
    // of the way (clamped to 1); fixedYLook keeps that direction horizontal, so only yaw changes.
    // True when this step covered the whole remaining distance, and when already on the target.
    static bool MoveAndRotateToTargetSlowly(Transform& transform, const Vector3& moveTo, float moveSpeed,
                                            float rotateSpeed, bool fixedYLook);

    // Runs action (when set) after timeOut seconds of scaled time, as a routine of mb: it is never
    // run if mb is destroyed or deactivated first, nor started if mb's object is inactive now.
    static void Delay(Component& mb, float timeOut, std::function<void()> action);

    // Both ends included.
    static constexpr bool InRange(int value, int min, int max) { return min <= value && value <= max; }
    static constexpr bool InRange(float value, float min, float max) { return min <= value && value <= max; }

    // (value − min) / (max − min), not clamped. min == max divides by zero and yields ±inf (or NaN
    // when value == min too), as float division does; callers keep the bounds apart.
    static float NormalizedValue(int value, float min, float max);
    static float NormalizedValue(float value, float min, float max);

    // An element at a uniform random index, or T{} for an empty list. Draws from the selection
    // generator, not the global one.
    template <class T>
    static T SelectRandomElement(const std::vector<T>& list) {
        if (list.empty()) {
            return T{};
        }
        return list[static_cast<std::size_t>(_rnd.Range(0, static_cast<int>(list.size())))];
    }

    // count elements in random order, no element twice; all of them when fewer exist; empty when
    // count <= 0. Every element gets a random key and the list is stably sorted by key.
    template <class T>
    static std::vector<T> SelectRandomElement(const std::vector<T>& list, int count) {
        std::vector<T> selected;
        if (count <= 0 || list.empty()) {
            return selected;
        }
        std::vector<std::pair<int, std::size_t>> keyed;
        keyed.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            keyed.emplace_back(_rnd.Range(0, SelectionKeyLimit), i);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const std::size_t taken = std::min(keyed.size(), static_cast<std::size_t>(count));
        selected.reserve(taken);
        for (std::size_t i = 0; i < taken; ++i) {
            selected.push_back(list[keyed[i].second]);
        }
        return selected;
    }

    // Reseeds the selection generator (tests, `rungway sim --seed`); it starts from a clock seed.
    static void SeedSelection(std::uint64_t seed) { _rnd.Seed(seed); }
    // The selection's generator itself (a replay saves and restores its state).
    static RandomGenerator& SelectionGenerator() { return _rnd; }

    template <class T, class Items>
    static void Add(std::vector<T>& list, const Items& items) {
        list.insert(list.end(), std::begin(items), std::end(items));
    }

    // Moves the value under key to newKey, replacing whatever newKey held; nothing when key is
    // absent. Works for std::map and std::unordered_map. Keys are taken by value so that passing
    // a key that lives inside dict stays safe.
    template <class Map>
    static void UpdateDictionaryKey(Map& dict, typename Map::key_type key, typename Map::key_type newKey) {
        auto found = dict.find(key);
        if (found == dict.end()) {
            return;
        }
        typename Map::mapped_type value = std::move(found->second);
        dict.erase(found);
        dict.insert_or_assign(std::move(newKey), std::move(value));
    }

    static Vector3 UpdateVector(Vector3 vec, std::optional<float> x = std::nullopt,
                                std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);

    // The straight line from start to end (t clamped to [0, 1]) raised by a parabola of the given
    // height at t = 0.5 (t not clamped, so the rise turns negative outside [0, 1]).
    static Vector3 Parabola(const Vector3& start, const Vector3& end, float height, float t);

    // HTML-style hexadecimal colour: "RGB", "RGBA", "RRGGBB" or "RRGGBBAA", with or without a
    // leading '#', either letter case. Channels that the form leaves out stay at opaque white's.
    // A string in no such form gives opaque white; the second form then returns false.
    static Color ColorFromHex(std::string_view hex);
    static bool ColorFromHex(std::string_view hex, Color& color);

    // Whole seconds since 1970-01-01 00:00 UTC.
    static std::int32_t CurrentUnixTime();

    // No saw-tooth has been settled on yet: always 0.
    static float CalculateLinearSaw01(float interval, int peaksCount, float value);

    // Run Init() on every entity of the subtree, inactive ones included, in subtree order.
    static void InitEntity(SceneObject& objectToInit);
    // Gives every entity of the subtree, inactive ones included, custom id newId.
    static void SetIdToChildrens(SceneObject& parentObject, int newId);
    // Whether the first current touch lies over a UI element.
    static bool CheckTouchOverUI();

    // Large numbers with a K, M or B suffix and at most one decimal, rounded half away from zero:
    // 1260 gives "1.3K", 15000 "15K". Below 1000 (negative numbers included) the plain number with
    // its thousands grouped by '.'. The decimal mark is always a point, whatever the locale.
    static std::string ToHumanizeString(std::int64_t number);
    static std::string ToStringHumanize(std::int64_t number) { return ToHumanizeString(number); }
    static std::string ToStringHumanize(int number) { return ToHumanizeString(number); }
    // The humanised Count of resource.
    static std::string GetHumanizeString(const PlayerResourceType& resource);

private:
    static constexpr int SelectionKeyLimit = 999999;
    static inline RandomGenerator _rnd{Random::ClockSeed()};
};
