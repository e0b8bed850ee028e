#pragma once
// Keyframe curves shared by keyframe clips and skeletal timelines: each key
// says how the value goes on to the next one (linear, stepped or a cubic
// Bezier in the CSS cubic-bezier sense).
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

struct CurveShape {
    enum class Kind { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    std::array<float, 4> bezier{0, 0, 1, 1};  // cx1, cy1, cx2, cy2

    // Eased progress within a segment, t in [0, 1].
    float Apply(float t) const;
    // "linear" / "stepped" / [cx1, cy1, cx2, cy2]; anything else is linear and
    // sets `error` to a short reason.
    static CurveShape FromJson(const nlohmann::ordered_json& value, std::string* error = nullptr);
};

// Index of the segment holding `time` in increasing key times: the last key
// whose time <= time (0 when before the first key).
template <class Key>
size_t FindSegment(const std::vector<Key>& keys, float time) {
    size_t lo = 0, hi = keys.size();
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (keys[mid].time <= time) lo = mid; else hi = mid;
    }
    return lo;
}

// Keys with N floats each, sampled with each key's curve shape.
template <int N>
struct KeyCurve {
    struct Key {
        float time = 0;
        std::array<float, N> value{};
        CurveShape shape;
    };
    std::vector<Key> keys;

    std::array<float, N> Sample(float time) const {
        if (keys.empty()) return {};
        if (time <= keys.front().time) return keys.front().value;
        if (time >= keys.back().time) return keys.back().value;
        size_t i = FindSegment(keys, time);
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        float span = b.time - a.time;
        float t = span > 0 ? (time - a.time) / span : 1.0f;
        float u = a.shape.Apply(t);
        std::array<float, N> out;
        for (int k = 0; k < N; ++k) out[k] = a.value[k] + (b.value[k] - a.value[k]) * u;
        return out;
    }
    float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }
};

}  // namespace Engine
