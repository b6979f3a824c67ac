/*
 * Implements range draws, movement by frames, delayed actions, vector and curve arithmetic,
 * hexadecimal colours and the clock. The functions hold no state between calls: movement reads the
 * frame time from Time and keeps its progress in the transform, range draws advance the global
 * generator, and a delay lives on as a routine of the component it was given. A caller therefore
 * repeats the movement call once a frame until it returns true.
 */
#include "utils/CommonUtils.h"

#include <chrono>

#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace {

// Parameters are copied into the coroutine frame, so the routine owns its action.
Routine DelayRoutine(float timeOut, std::function<void()> action) {
    co_await WaitSeconds{timeOut};
    // Calling an empty std::function throws, so an unset action just lets the routine end.
    if (action) {
        action();
    }
}

// Gives -1 for any other character, so callers test for a negative result before they combine
// digits. 'c' gives 2 + 10 = 12.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

int CommonUtils::MinMax::Random() const {
    // The leading :: is needed, because inside this method plain Random names the method itself.
    // Int arguments pick the overload that excludes Max.
    return ::Random::Range(Min, Max);
}

float CommonUtils::MinMaxFloat::Random() const {
    return ::Random::Range(Min, Max);
}

bool CommonUtils::MoveAndRotateToTargetSlowly(Transform& transform, const Vector3& moveTo, float moveSpeed,
                                              float rotateSpeed, bool fixedYLook) {
    const float frameTime = Time::DeltaTime();
    const Vector3 position = transform.Position();
    const Vector3 toTarget = moveTo - position;
    const float dist = toTarget.Magnitude();
    // Divided here rather than Normalized(), whose 1e-5 floor would leave a sub-1e-5 remainder
    // with a zero step that never arrives.
    Vector3 dir = dist > 0.0f ? toTarget / dist : Vector3::Zero();

    Vector3 step = dir * (frameTime * moveSpeed);
    // On the target both this and dist are 0, so the final comparison gives true without any
    // movement.
    float stepLength = step.Magnitude();
    if (stepLength > dist) {
        // The exact remaining vector, so that the step's length is dist itself and the end test
        // below holds without rounding getting in the way.
        step = toTarget;
        stepLength = dist;
    }
    const Vector3 newPosition = position + step;
    transform.SetPosition(newPosition);

    if (fixedYLook) {
        // Uses the new position's own height, so the y difference is exactly zero. With the target
        // straight above or below, the result is the zero vector and the turn is skipped.
        dir = (Vector3(moveTo.x, newPosition.y, moveTo.z) - newPosition).Normalized();
    }
    if (rotateSpeed > 0.0f && dir.Magnitude() > 0.01f) {
        // Slerp starts from the current rotation at every call, so the turn slows as it closes in:
        // a fraction of 0.5 leaves 45° of 90°, then 22.5°.
        const Quaternion look = Quaternion::LookRotation(dir, Vector3::Up());
        transform.SetRotation(
            Quaternion::Slerp(transform.Rotation(), look, Mathf::Clamp01(frameTime * rotateSpeed)));
    }
    return stepLength == dist;
}

void CommonUtils::Delay(Component& mb, float timeOut, std::function<void()> action) {
    // The routine outlives this call, so whatever action captures by reference or pointer has to
    // stay valid until it runs.
    mb.StartRoutine(DelayRoutine(timeOut, std::move(action)));
}

float CommonUtils::NormalizedValue(int value, float min, float max) {
    // Without the cast this overload would call itself forever.
    return NormalizedValue(static_cast<float>(value), min, max);
}

float CommonUtils::NormalizedValue(float value, float min, float max) {
    return (value - min) / (max - min);
}

Vector3 CommonUtils::UpdateVector(Vector3 vec, std::optional<float> x, std::optional<float> y,
                                  std::optional<float> z) {
    // Tests for presence, not for a non-zero value, so a given 0 is written.
    if (x) {
        vec.x = *x;
    }
    if (y) {
        vec.y = *y;
    }
    if (z) {
        vec.z = *z;
    }
    return vec;
}

Vector3 CommonUtils::Parabola(const Vector3& start, const Vector3& end, float height, float t) {
    // 4h(t − t²) is 0 at both ends and peaks at t = 0.5 with 4h × 0.25 = h.
    const float rise = 4.0f * height * t - 4.0f * height * t * t;
    return Vector3::Lerp(start, end, t) + Vector3(0.0f, rise, 0.0f);
}

Color CommonUtils::ColorFromHex(std::string_view hex) {
    Color color;
    // The returned flag can be ignored, since a failed parse leaves color white.
    ColorFromHex(hex, color);
    return color;
}

bool CommonUtils::ColorFromHex(std::string_view hex, Color& color) {
    // Set before any check, so every early return leaves white. The channels gather in values and
    // reach color together at the end, never half read.
    color = Color::White();
    if (!hex.empty() && hex.front() == '#') {
        hex.remove_prefix(1);
    }
    const std::size_t length = hex.size();
    if (length != 3 && length != 4 && length != 6 && length != 8) {
        return false;
    }
    const bool shortForm = length <= 4;
    const std::size_t channels = shortForm ? length : length / 2;
    // Filled with 1 so that alpha stays opaque when three channels are given.
    float values[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < channels; ++i) {
        int byte = 0;
        if (shortForm) {
            const int digit = HexDigit(hex[i]);
            if (digit < 0) {
                return false;
            }
            // "F" stands for "FF", "8" for "88".
            byte = digit * 17;
        } else {
            const int high = HexDigit(hex[2 * i]);
            const int low = HexDigit(hex[2 * i + 1]);
            if (high < 0 || low < 0) {
                return false;
            }
            byte = high * 16 + low;
        }
        // Dividing by 255 maps FF to exactly 1; "80" is 8 × 16 + 0 = 128, about 0.502.
        values[i] = static_cast<float>(byte) / 255.0f;
    }
    color = Color(values[0], values[1], values[2], values[3]);
    return true;
}

std::int32_t CommonUtils::CurrentUnixTime() {
    // The system clock counts from the Unix epoch in UTC; duration_cast drops the fraction.
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

float CommonUtils::CalculateLinearSaw01(float, int, float) {
    return 0.0f;
}
