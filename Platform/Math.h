#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rw {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline float Clamp(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// a + b held at the limits of a 32-bit integer instead of wrapping round; b is wide enough for the
// product of two such integers.
constexpr int SaturatingAdd(int a, std::int64_t b) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
// One colour channel between sRGB (as colours are written and seen) and linear light (as they mix).
template <class T> T LinearToSrgb(T linear) {
    return linear <= T(0.0031308) ? linear * T(12.92) : T(1.055) * std::pow(linear, 1 / T(2.4)) - T(0.055);
}
template <class T> T SrgbToLinear(T srgb) {
    return srgb <= T(0.04045) ? srgb / T(12.92) : std::pow((srgb + T(0.055)) / T(1.055), T(2.4));
}
// A coordinate seen in a mirror across its axis: the value the other way, a zero kept as it is. Twice
// gives back the same bits, and a place left out (0) stays the 0 it was.
template <class T> T Mirrored(T coordinate) {
    return coordinate == 0 ? coordinate : -coordinate;
}
} // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vector2, Vector2) = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }

    Vector3& operator+=(Vector3 o) {
        x += o.x, y += o.y, z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x, y -= o.y, z -= o.z;
        return *this;
    }
    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator*(float s, Vector3 a) { return a * s; }
    friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vector3, Vector3) = default;

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // A vector no longer than 1e-6 has no dependable direction and becomes zero, which callers can
    // test for, instead of being divided by almost nothing.
    Vector3 normalized() const {
        const float m = magnitude();
        return m > 1e-6f ? *this / m : zero();
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
};

// Rotation as a unit quaternion. Euler angles are in degrees and apply about Z, then X, then Y.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // The rotation that turns the x, y and z axes into these (orthonormal) ones: a rotation matrix's
    // columns.
    static Quaternion FromAxes(Vector3 x, Vector3 y, Vector3 z);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);

    Vector3 eulerAngles() const;
    // Negating the vector part undoes the rotation only at unit length.
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const;

    // The right-hand rotation is applied first: (a * b) * v equals a * (b * v) for unit
    // quaternions.
    friend Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // This is q v q^-1 multiplied out for a unit q, which saves two full products. For a quarter
    // turn about up applied to forward, t is (1.414, 0, 0) and the sum is (1, 0, 0), right.
    friend Vector3 operator*(Quaternion q, Vector3 v) {
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    }
    // Compares the numbers exactly, so q and -q differ here though they turn alike; Angle gives 0
    // for them.
    friend bool operator==(Quaternion, Quaternion) = default;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    friend bool operator==(Color, Color) = default;

    // Between red, green and blue and hue, saturation and value, each 0 to 1 (a hue of 1 is red again,
    // as 0). Alpha plays no part: HSVToRGB gives an opaque colour.
    static void RGBToHSV(Color rgb, float& h, float& s, float& v);
    static Color HSVToRGB(float h, float s, float v);
};

// Defined here, so that the picture painters built apart from the engine can use them too.
inline void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    const float high = std::max({rgb.r, rgb.g, rgb.b}), low = std::min({rgb.r, rgb.g, rgb.b});
    const float span = high - low;
    v = high;
    s = high > 0 ? span / high : 0;
    if (span <= 0) {
        h = 0;
        return;
    }
    float sixths;
    // The greatest channel picks the third of the hue circle, the other two the place within it.
    // Between red and blue the result is negative: (1, 0, 0.5) gives -0.5, so h is -0.083 and is
    // moved to 0.917.
    if (high == rgb.r)
        sixths = (rgb.g - rgb.b) / span;
    else if (high == rgb.g)
        sixths = 2 + (rgb.b - rgb.r) / span;
    else
        sixths = 4 + (rgb.r - rgb.g) / span;
    h = sixths / 6;
    if (h < 0) h += 1;
}

inline Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0) return {v, v, v, 1};
    // The hue is brought into one turn: 1.25 counts as 0.25, so sixths is 1.5, sector 1 and f 0.5;
    // with s and v at 1 the colour is (0.5, 1, 0).
    const float sixths = (h - std::floor(h)) * 6;
    // A hue just below 0 can round up to 6 here, which % 6 makes red again.
    const int sector = static_cast<int>(sixths) % 6;
    const float f = sixths - std::floor(sixths);
    // p is the lowest channel, while q falls and t rises as f goes through the sector.
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        return {v, t, p, 1};
    case 1:
        return {q, v, p, 1};
    case 2:
        return {p, v, t, 1};
    case 3:
        return {p, q, v, 1};
    case 4:
        return {t, p, v, 1};
    default:
        return {v, p, q, 1};
    }
}

} // namespace rw
