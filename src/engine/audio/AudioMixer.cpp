/*
 * Reads mixer files into a tree of volume groups, computes their gains, and connects mixers and
 * groups to content fields. FromJson validates as it builds and throws at the first fault; Parse
 * and Load run it through BuildContent with the caller's error string. Groups are built first and
 * exposed parameters are then bound to them by name, so SetFloat, GetFloat and ClearFloat act
 * directly on a group's volume. The mixer owns its groups, while groups point back to parent and
 * mixer weakly, which avoids an ownership cycle.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qb {

// ---- Gains ------------------------------------------------------------------------------------

float AudioMixer::DbToGain(float db) {
    // Written as a negated comparison so that NaN also gives silence.
    if (!(db > kMinDb))
        return 0.0f;
    // 0 dB gives 1, -20 dB gives 0.1, and anything above 20 dB is held at a gain of 10.
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
    // Catches zero, negative and NaN gains before the logarithm. Above this, 0.5 gives about -6 dB
    // and 100 would be 40 dB, clamped to 20.
    if (!(gain > 0))
        return kMinDb;
    return std::clamp(20.0f * std::log10(gain), kMinDb, kMaxDb);
}

void AudioMixerGroup::SetVolumeDb(float db) {
    // NaN and infinity are ignored and the old volume stays; clamp alone would let NaN through.
    if (std::isfinite(db))
        volumeDb_ = std::clamp(db, AudioMixer::kMinDb, AudioMixer::kMaxDb);
}

// Adding decibels multiplies gains: a group at -6 dB under one at -4 dB plays at -10 dB, about
// 0.316. The sum is not capped, so two groups at +20 dB give a gain of 100. If the parent no
// longer exists, the walk ends there.
float AudioMixerGroup::Gain() const {
    float db = volumeDb_;
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        // The floor has to mean silence, not just a low number: -80 under a child at +20 would add
        // up to -60 dB, which is still a gain of 0.001.
        if (p->volumeDb_ <= AudioMixer::kMinDb)
            return 0.0f;
        db += p->volumeDb_;
    }
    // Each group at -80 dB silences everything below it, whatever the others add.
    return volumeDb_ <= AudioMixer::kMinDb ? 0.0f : std::pow(10.0f, db / 20.0f);
}

// ---- Parameters -------------------------------------------------------------------------------

bool AudioMixer::SetFloat(std::string_view exposedName, float db) {
    for (auto& e : exposed_)
        if (e.name == exposedName) {
            // SetVolumeDb would skip such a value without telling anyone, so it is caught here to
            // return false.
            if (!std::isfinite(db)) {
                Log::Warning("AudioMixer '" + name_ + "': parameter '" + e.name +
                             "' needs a number of decibels");
                return false;
            }
            e.group->SetVolumeDb(db);
            return true;
        }
    // Unknown names are remembered, so a game setting one every frame logs it once per mixer.
    if (std::find(warned_.begin(), warned_.end(), exposedName) == warned_.end()) {
        warned_.emplace_back(exposedName);
        Log::Warning("AudioMixer '" + name_ + "': no exposed parameter '" +
                     std::string(exposedName) + "'");
    }
    return false;
}

bool AudioMixer::GetFloat(std::string_view exposedName, float& db) const {
    for (auto& e : exposed_)
        if (e.name == exposedName) {
            // Reads the group itself, so the result shows clamping and direct SetVolumeDb calls:
            // after setting 50 this gives 20. When no name matches, `db` is left untouched.
            db = e.group->volumeDb();
            return true;
        }
    return false;
}

bool AudioMixer::ClearFloat(std::string_view exposedName) {
    for (auto& e : exposed_)
        if (e.name == exposedName) {
            // The content value was range-checked on reading, so it needs no clamp. Parameters
            // exposing the same group share one volume, so clearing one resets it for both.
            e.group->volumeDb_ = e.group->contentDb_;
            return true;
        }
    return false;
}

// Names are unique within a mixer, so the first match is the only one. The comparison is
// case-sensitive.
std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view groupName) const {
    for (auto& g : groups_)
        if (g->name() == groupName)
            return g;
    return nullptr;
}

// Plain substring search on the full path: "Sound" finds Master/Sound and also
// Master/Sound/Effects. An empty `subPath` matches every group. Results keep the order of groups_,
// parents first.
std::vector<std::shared_ptr<AudioMixerGroup>>
AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (auto& g : groups_) {
        std::string path = g->name();
        for (auto p = g->parent(); p; p = p->parent())
            path = p->name() + "/" + path;
        if (path.find(subPath) != std::string::npos)
            out.push_back(g);
    }
    return out;
}

// ---- Reading ------------------------------------------------------------------------------------

namespace {

// `at` is the JSON pointer of the faulty value, empty for the whole file. Being noreturn, it lets
// the checks below go on without an else.
[[noreturn]] void Fail(const std::string& at, const std::string& what) {
    throw ContentError(at, what);
}

// Reads one group and then, recursively, its children. `names` and `out` are shared by the whole
// tree. A null `parent` marks the root. `make` is passed in because this free function cannot
// reach the private members of AudioMixerGroup.
void ReadGroup(const Json& j, const std::string& at, const std::shared_ptr<AudioMixer>& mixer,
               const std::shared_ptr<AudioMixerGroup>& parent, std::set<std::string>& names,
               std::vector<std::shared_ptr<AudioMixerGroup>>& out, int depth,
               const std::function<std::shared_ptr<AudioMixerGroup>(
                   std::string, float, std::shared_ptr<AudioMixerGroup>)>& make) {
    // Master is depth 0, so a group at depth 16 is still read and one at 17 is refused. This also
    // bounds the recursion.
    if (depth > 16)
        Fail(at, "mixer groups nest too deeply (more than 16 levels)");
    if (!j.is_object())
        Fail(at, "expected a group object");
    std::string name = "Master";
    float db = 0;
    for (auto& [key, value] : j.items()) {
        const std::string kat = at + "/" + key;
        if (key == "comment")
            continue;
        if (key == "name") {
            if (!parent)
                Fail(kat, "the root group is always called Master; leave out its name");
            // LoadGroup splits "MIXER_PATH:GROUP" at the last colon, so a group with a colon in
            // its name could not be addressed.
            if (!value.is_string() || value.get<std::string>().empty() ||
                value.get<std::string>().find(':') != std::string::npos)
                Fail(kat, "expected a group name (a non-empty string without ':')");
            name = value.get<std::string>();
        } else if (key == "volume") {
            // The finite test also catches a JSON number too large for a float.
            if (!value.is_number() || !std::isfinite(value.get<float>()))
                Fail(kat, "expected a volume in decibels");
            db = value.get<float>();
            // Out-of-range volumes are errors in content, whereas SetVolumeDb clamps them at run
            // time.
            if (db < AudioMixer::kMinDb || db > AudioMixer::kMaxDb)
                Fail(kat, "expected a volume from -80 to 20 dB");
        } else if (key != "children") {
            Fail(kat, "unknown key '" + key + "' (a group has name, volume, children)");
        }
    }
    // Without this check a nameless child would keep the default "Master" and be reported as a
    // duplicate instead.
    if (parent && !j.contains("name"))
        Fail(at, "expected a \"name\" for the group");
    // Uniqueness covers the whole tree, not just siblings, because FindGroup and the exposed
    // parameters go by name alone. The root is inserted first, so no child can be called Master.
    if (!names.insert(name).second)
        Fail(at + (parent ? "/name" : ""), "the group name '" + name + "' is used twice");
    auto g = make(name, db, parent);
    // Added before its children are read, which puts Master at index 0 and every parent ahead of
    // its children.
    out.push_back(g);
    // Children wait until the key loop is done, because they need this group as their parent and
    // its keys may come in any order.
    if (auto ch = j.find("children"); ch != j.end()) {
        if (!ch->is_array())
            Fail(at + "/children", "expected an array of groups");
        for (size_t i = 0; i < ch->size(); ++i)
            ReadGroup((*ch)[i], at + "/children/" + std::to_string(i), mixer, g, names, out,
                      depth + 1, make);
    }
}

} // namespace

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const Json& j, std::string name) {
    auto mixer = std::make_shared<AudioMixer>();
    mixer->name_ = std::move(name);
    if (!j.is_object())
        Fail("", "expected a mixer object with \"master\"");
    // Unknown keys are refused, so a misspelt "exposed" is reported rather than silently ignored.
    for (auto& [key, value] : j.items())
        if (key != "master" && key != "exposed" && key != "comment")
            Fail("/" + key, "unknown key '" + key + "' (a mixer has master, exposed)");
    auto master = j.find("master");
    if (master == j.end())
        Fail("", "expected a \"master\" group");
    std::set<std::string> names;
    // Defined inside a member of AudioMixer, which is a friend of the group class, so it may set
    // the private fields. Both volumes start equal; only volumeDb_ moves later, and ClearFloat
    // copies contentDb_ back.
    auto make = [&](std::string n, float db, std::shared_ptr<AudioMixerGroup> parent) {
        auto g = std::make_shared<AudioMixerGroup>();
        g->name_ = std::move(n);
        g->volumeDb_ = g->contentDb_ = db;
        g->parent_ = parent;
        g->mixer_ = mixer;
        return g;
    };
    // Must run before the exposed parameters are read, since they look up their groups with
    // FindGroup.
    ReadGroup(*master, "/master", mixer, nullptr, names, mixer->groups_, 0, make);
    if (auto ex = j.find("exposed"); ex != j.end()) {
        if (!ex->is_object())
            Fail("/exposed", "expected an object of parameter names to group names");
        for (auto& [param, group] : ex->items()) {
            const std::string at = "/exposed/" + param;
            if (!group.is_string())
                Fail(at, "expected the name of a group");
            auto g = mixer->FindGroup(group.get<std::string>());
            if (!g)
                Fail(at, "no group named '" + group.get<std::string>() + "'");
            mixer->exposed_.push_back({param, g});
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Parse(const std::string& text, const std::string& name,
                                              std::string& error) {
    return BuildContent<AudioMixer>(
        *ParseContentText(name, text), [&](const Json& j) { return FromJson(j, name); }, error);
}

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view path, std::string& error) {
    Engine* engine = Engine::Current();
    if (!engine) {
        error = "no engine is running";
        return nullptr;
    }
    // The mixer is named by its full resource path, not the last segment as clips are, so the name
    // that ToString writes can be loaded again.
    return engine->resources().LoadAssetReported<AudioMixer>(
        path, ".json", "audio mixer",
        [&](const std::string& file, std::string& why) {
            return BuildContent<AudioMixer>(
                *ParseContentFile(file),
                [&](const Json& j) { return FromJson(j, std::string(path)); }, why);
        },
        error);
}

// ---- Field traits -------------------------------------------------------------------------------

void FieldTraits<std::shared_ptr<AudioMixer>>::FromJson(std::shared_ptr<AudioMixer>& v,
                                                        const Json& j, LoadContext& c) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return;
    }
    if (!j.is_string())
        c.Fail("expected the resource path of an audio mixer (a string) or null");
    std::string error;
    v = AudioMixer::Load(j.get<std::string>(), error);
    if (!v)
        c.Fail(error);
}

std::string
FieldTraits<std::shared_ptr<AudioMixer>>::ToString(const std::shared_ptr<AudioMixer>& v) {
    return v ? v->name() : "null";
}

bool FieldTraits<std::shared_ptr<AudioMixer>>::FromString(std::shared_ptr<AudioMixer>& v,
                                                          std::string_view s, const PathResolver&) {
    const std::string path = Unquote(s);
    if (path.empty() || path == "null") {
        v.reset();
        return true;
    }
    std::string error;
    // A failed load returns false with `v` unchanged; the message is not passed on.
    auto m = AudioMixer::Load(path, error);
    if (!m)
        return false;
    v = std::move(m);
    return true;
}

namespace {
/// "Mixers/Game:Sound" → the Sound group of mixer Mixers/Game; "Mixers/Game" → its Master.
std::shared_ptr<AudioMixerGroup> LoadGroup(const std::string& text, std::string& error) {
    // "Mixers/Game:Sound" splits at index 11 into "Mixers/Game" and "Sound". Without a colon,
    // substr with npos takes the whole text as the path.
    const size_t colon = text.rfind(':');
    const std::string path = text.substr(0, colon);
    const std::string group = colon == std::string::npos ? "Master" : text.substr(colon + 1);
    auto mixer = AudioMixer::Load(path, error);
    if (!mixer)
        return nullptr;
    // The returned group holds its mixer only weakly. Something else must keep the mixer alive, or
    // parent() and audioMixer() return null and Gain() loses the groups above. An empty name after
    // the colon finds nothing, as group names are never empty.
    auto g = mixer->FindGroup(group);
    if (!g)
        error = "audio mixer '" + path + "' has no group '" + group + "'";
    return g;
}
} // namespace

void FieldTraits<std::shared_ptr<AudioMixerGroup>>::FromJson(std::shared_ptr<AudioMixerGroup>& v,
                                                             const Json& j, LoadContext& c) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return;
    }
    if (!j.is_string())
        c.Fail("expected a mixer group as \"MIXER_PATH:GROUP\" (a string) or null");
    std::string error;
    v = LoadGroup(j.get<std::string>(), error);
    if (!v)
        c.Fail(error);
}

std::string
FieldTraits<std::shared_ptr<AudioMixerGroup>>::ToString(const std::shared_ptr<AudioMixerGroup>& v) {
    if (!v)
        return "null";
    auto m = v->audioMixer();
    // Gives back the form LoadGroup reads, with Master written out: "Mixers/Game:Master". The "?"
    // stands in when the mixer is gone.
    return (m ? m->name() : std::string("?")) + ":" + v->name();
}

bool FieldTraits<std::shared_ptr<AudioMixerGroup>>::FromString(std::shared_ptr<AudioMixerGroup>& v,
                                                               std::string_view s,
                                                               const PathResolver&) {
    const std::string text = Unquote(s);
    if (text.empty() || text == "null") {
        v.reset();
        return true;
    }
    std::string error;
    // As with mixers, the old group stays in `v` unless the new one was found.
    auto g = LoadGroup(text, error);
    if (!g)
        return false;
    v = std::move(g);
    return true;
}

} // namespace qb
