// Stream output for the math value types. It lives here so their headers need only <iosfwd>.
#include <cstdio>
#include <ostream>

#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace {

// Values that print as zero print as "0.00", never "-0.00".
double Printable(float value) {
    return Mathf::Abs(value) < 0.005f ? 0.0 : value;
}

std::ostream& WriteTuple(std::ostream& os, const float* values, int count) {
    os << '(';
    for (int i = 0; i < count; ++i) {
        // Room for FLT_MAX written out in full.
        char text[64];
        std::snprintf(text, sizeof(text), i == 0 ? "%.2f" : ", %.2f", Printable(values[i]));
        os << text;
    }
    return os << ')';
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    const float values[] = {v.x, v.y};
    return WriteTuple(os, values, 2);
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    const float values[] = {v.x, v.y, v.z};
    return WriteTuple(os, values, 3);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    const float values[] = {q.x, q.y, q.z, q.w};
    return WriteTuple(os, values, 4);
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
    const float values[] = {c.r, c.g, c.b, c.a};
    return WriteTuple(os, values, 4);
}
