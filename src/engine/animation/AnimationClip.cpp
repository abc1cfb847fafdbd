/*
 * Turns JSON into checked keyframe curves and samples them onto a transform tree. Load and Parse
 * both hand the parsed JSON to FromJson, which throws at the first problem and names its place as
 * a JSON pointer. The checks there are what playback leans on: Evaluate divides by the gap between
 * two key times, and Animation wraps its time by the length. SampleAt then looks up each curve's
 * target and writes the evaluated value to it.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace qb {

// Finds the two keys around `time` and blends between them. With keys (0, 0) and (8, 360) on one
// axis, time 2 gives f = 0.25 and the value 90. A curve without keys gives zero.
Vec3 ClipCurve::Evaluate(float time) const {
    if (keys.empty())
        return Vec3(0);
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // First key later than `time`. The two returns above rule out both ends, so `hi` is neither
    // begin() nor end() and `hi - 1` is a real key.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const ClipKey& k) { return t < k.time; });
    auto lo = hi - 1;
    // The divisor is above zero because FromJson demands strictly rising key times.
    const float f = (time - lo->time) / (hi->time - lo->time);
    return lo->value + (hi->value - lo->value) * f;
}

void AnimationClip::SampleAt(Transform& root, float time) const {
    // Keys beyond `length` are never reached: with length 5 and a last key at 8, the curve stops
    // at its value for 5.
    const float t = std::clamp(time, 0.0f, length);
    // Curves are applied in file order, so of two curves with the same target and property the
    // later one wins. Properties without a curve keep their values.
    for (const auto& c : curves) {
        Transform* target = c.path.empty() ? &root : root.Find(c.path);
        if (!target)
            continue; // a missing child is skipped, as a removed prop would be
        const Vec3 v = c.Evaluate(t);
        switch (c.property) {
        case ClipProperty::Position:
            target->SetLocalPosition(v);
            break;
        case ClipProperty::Rotation:
            target->SetLocalEulerAngles(v);
            break;
        case ClipProperty::Scale:
            target->SetLocalScale(v);
            break;
        }
    }
}

namespace {

// `at` is the JSON pointer of the faulty value; an empty one means the whole document.
[[noreturn]] void Fail(const std::string& at, const std::string& what) {
    throw ContentError(at, what);
}

Vec3 ReadVec3(const Json& j, const std::string& at) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number())
        Fail(at, "expected an array of 3 numbers");
    Vec3 v{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    // A JSON number may be too large for a float and become infinite, so the check follows the
    // conversion.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        Fail(at, "expected finite numbers");
    return v;
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, std::string name) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    if (!j.is_object())
        Fail("", "expected an animation clip object with \"curves\"");
    // Unknown keys are errors, so a misspelt "lenght" is reported instead of quietly falling back
    // to the default. "comment" is accepted and ignored.
    for (auto& [key, value] : j.items())
        if (key != "length" && key != "loop" && key != "curves" && key != "comment")
            Fail("/" + key, "unknown key '" + key + "' (a clip has length, loop, curves)");
    auto curves = j.find("curves");
    if (curves == j.end() || !curves->is_array() || curves->empty())
        Fail("/curves", "expected an array \"curves\" with at least one curve");
    // Latest key time over all curves, used as the length when the file gives none.
    float lastKey = 0;
    for (size_t i = 0; i < curves->size(); ++i) {
        const Json& c = (*curves)[i];
        const std::string at = "/curves/" + std::to_string(i);
        if (!c.is_object())
            Fail(at, "expected a curve object with path, property and keys");
        for (auto& [key, value] : c.items())
            if (key != "path" && key != "property" && key != "keys" && key != "comment")
                Fail(at + "/" + key,
                     "unknown key '" + key + "' (a curve has path, property, keys)");
        ClipCurve curve;
        // Without "path" the curve keeps its empty path, which SampleAt takes as the animated
        // object itself.
        if (auto p = c.find("path"); p != c.end()) {
            if (!p->is_string())
                Fail(at + "/path", "expected a string (a child path, \"\" for the object itself)");
            curve.path = p->get<std::string>();
        }
        auto prop = c.find("property");
        if (prop == c.end() || !prop->is_string())
            Fail(at + "/property", "expected \"position\", \"rotation\" or \"scale\"");
        const std::string p = prop->get<std::string>();
        if (p == "position")
            curve.property = ClipProperty::Position;
        else if (p == "rotation")
            curve.property = ClipProperty::Rotation;
        else if (p == "scale")
            curve.property = ClipProperty::Scale;
        else
            Fail(at + "/property",
                 "expected \"position\", \"rotation\" or \"scale\", not '" + p + "'");
        auto keys = c.find("keys");
        if (keys == c.end() || !keys->is_array() || keys->empty())
            Fail(at + "/keys", "expected an array of keys [time, [x, y, z]]");
        for (size_t k = 0; k < keys->size(); ++k) {
            const Json& key = (*keys)[k];
            const std::string kat = at + "/keys/" + std::to_string(k);
            if (!key.is_array() || key.size() != 2 || !key[0].is_number())
                Fail(kat, "expected a key [time, [x, y, z]]");
            ClipKey ck;
            ck.time = key[0].get<float>();
            if (!std::isfinite(ck.time) || ck.time < 0)
                Fail(kat + "/0", "expected a time of 0 or more seconds");
            // Equal times are refused too: for times 0, 2, 2 in the first curve the error points
            // to /curves/0/keys/2/0.
            if (!curve.keys.empty() && ck.time <= curve.keys.back().time)
                Fail(kat + "/0", "key times must rise from key to key");
            ck.value = ReadVec3(key[1], kat + "/1");
            curve.keys.push_back(ck);
        }
        lastKey = std::max(lastKey, curve.keys.back().time);
        clip->curves.push_back(std::move(curve));
    }
    // A clip whose only keys are at time 0 gets length 0 here, so it passes the check below only
    // if the file states a length.
    clip->length = lastKey;
    if (auto l = j.find("length"); l != j.end()) {
        if (!l->is_number())
            Fail("/length", "expected a number of seconds");
        clip->length = l->get<float>();
    }
    // Written as a negated comparison so that NaN fails as well.
    if (!(clip->length > 0) || !std::isfinite(clip->length))
        Fail("/length", "expected a clip length above 0 seconds");
    if (auto l = j.find("loop"); l != j.end()) {
        if (!l->is_boolean())
            Fail("/loop", "expected true or false");
        clip->loop = l->get<bool>();
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const std::string& text,
                                                    const std::string& name, std::string& error) {
    return BuildContent<AnimationClip>(
        *ParseContentText(name, text), [&](const Json& j) { return FromJson(j, name); }, error);
}

// Needs a current engine, since the asset cache belongs to its resources; without one there is no
// clip and no message from here.
std::shared_ptr<AnimationClip> AnimationClip::Load(std::string_view path) {
    Engine* engine = Engine::Current();
    if (!engine)
        return nullptr;
    // A bad path is reported once per engine (the shared asset cache remembers it).
    return engine->resources().LoadAssetLogged<AnimationClip>(
        "Animation", path, ".json", "animation clip",
        [&](const std::string& file, std::string& error) {
            // The clip is named after the resource path the caller used, not after the file that
            // was read.
            return BuildContent<AnimationClip>(
                *ParseContentFile(file),
                [&](const Json& j) { return FromJson(j, std::string(path)); }, error);
        });
}

} // namespace qb
