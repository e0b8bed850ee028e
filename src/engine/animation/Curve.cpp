/*
 * Eases the progress between two keys and reads the easing from JSON. KeyCurve::Sample calls Apply
 * with the share of the segment that has passed and blends the two key values by the answer. Apply
 * relies on FromJson having clamped the x control points.
 */
#include "engine/animation/Curve.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace Engine {

float CurveShape::Apply(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (kind) {
        case Kind::Linear: return t;
        case Kind::Stepped: return 0;
        case Kind::Bezier: break;
    }
    // Solve x(s) = t for the curve parameter s (Newton, bisection as fallback),
    // then answer y(s). End points are (0,0) and (1,1).
    const float x1 = bezier[0], y1 = bezier[1], x2 = bezier[2], y2 = bezier[3];
    auto bx = [&](float s) {
        float u = 1 - s;
        return 3 * u * u * s * x1 + 3 * u * s * s * x2 + s * s * s;
    };
    auto dbx = [&](float s) {
        float u = 1 - s;
        return 3 * u * u * x1 + 6 * u * s * (x2 - x1) + 3 * s * s * (1 - x2);
    };
    float s = t;
    for (int i = 0; i < 8; ++i) {
        float err = bx(s) - t;
        if (std::fabs(err) < 1e-6f) break;
        float d = dbx(s);
        // A nearly flat slope would make the step below blow up, and a step can also leave [0, 1].
        // Both end the loop early, and the test after it decides whether bisection is needed.
        if (std::fabs(d) < 1e-6f) break;
        s -= err / d;
        if (s < 0 || s > 1) break;
    }
    if (s < 0 || s > 1 || std::fabs(bx(s) - t) > 1e-4f) {
        // Halving finds s only if x(s) never falls as s grows, which holds while x1 and x2 lie in
        // [0, 1].
        float lo = 0, hi = 1;
        s = t;
        for (int i = 0; i < 40; ++i) {
            s = (lo + hi) / 2;
            if (bx(s) < t) lo = s; else hi = s;
        }
    }
    float u = 1 - s;
    // The y control points are not clamped to [0, 1], so the answer may overshoot. With [0.5, 1,
    // 0.5, 1] and t = 0.5, s is 0.5 and the answer is 0.375 + 0.375 + 0.125 = 0.875.
    return 3 * u * u * s * y1 + 3 * u * s * s * y2 + s * s * s;
}

// Writes to error only on a failure and does not clear it otherwise, so pass an empty string to
// tell the two apart.
CurveShape CurveShape::FromJson(const nlohmann::ordered_json& value, std::string* error) {
    CurveShape shape;
    if (value.is_null()) return shape;
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (s == "linear") return shape;
        if (s == "stepped") { shape.kind = Kind::Stepped; return shape; }
        if (error) *error = "unknown curve \"" + s + "\"";
        return shape;
    }
    if (value.is_array() && value.size() == 4) {
        for (size_t i = 0; i < 4; ++i) {
            if (!value[i].is_number()) {
                if (error) *error = "curve values must be numbers";
                return CurveShape{};
            }
            const double d = value[i].get<double>();
            if (!std::isfinite(d) || std::fabs(d) > 1e6) {
                if (error) *error = "curve values must be finite numbers";
                return CurveShape{};
            }
            shape.bezier[i] = static_cast<float>(d);
        }
        // x control points outside [0, 1] would make the curve go back in time.
        shape.bezier[0] = std::fmin(1.0f, std::fmax(0.0f, shape.bezier[0]));
        shape.bezier[2] = std::fmin(1.0f, std::fmax(0.0f, shape.bezier[2]));
        shape.kind = Kind::Bezier;
        return shape;
    }
    if (error) *error = "curve must be \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]";
    return shape;
}

}  // namespace Engine
