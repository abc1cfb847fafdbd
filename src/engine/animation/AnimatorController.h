#pragma once
// AnimatorController: the state machines an Animator runs, read from a content file.
//
// A controller is the resource content/resources/PATH.json (for example "Animators/Dog"),
// shared by every Animator that names it; per-object state (parameter values, current
// states, behaviour instances) lives in the Animator. File format:
//
//   { "parameters": [ { "name": "Move",  "type": "bool", "default": false },
//                     { "name": "Speed", "type": "float" },
//                     { "name": "IDInt", "type": "int", "default": 0 },
//                     { "name": "Jump",  "type": "trigger" } ],
//     "layers": [ { "name": "Base Layer", "stateMachine": MACHINE } ] }
//
//   MACHINE = { "defaultState": "Idle",               // a state or sub-machine of this machine;
//                                                     //   default: the first state
//               "states": [ STATE, … ],
//               "stateMachines": [ { "name": "Attack", …MACHINE… }, … ],
//               "anyStateTransitions": [ TRANSITION, … ],   // from every state of the layer
//               "entryTransitions": [ TRANSITION, … ],      // conditions only: where entering
//                                                           //   this machine leads first
//               "exitTransitions": [ TRANSITION, … ],       // conditions only: where "Exit"
//                                                           //   from this machine leads
//               "behaviours": [ BEHAVIOUR, … ] }            // see StateMachineBehaviour.h
//
//   STATE = { "name": "Idle", "tag": "Idle",
//             "length": 1.0,        // seconds at speed 1 (> 0; default 1)
//             "speed": 1.0,         // state playback speed (>= 0; default 1)
//             "loop": true,         // default false
//             "rootMotion": { "velocity": [0, 0, 1.5],        // units/s in the object's frame
//                             "angularVelocity": [0, 30, 0] },// Euler degrees/s
//             "transitions": [ TRANSITION, … ],
//             "behaviours": [ BEHAVIOUR, … ] }
//
//   TRANSITION = { "to": "Walk",            // a state or sub-machine name of the machine the
//                                           //   transition is written in, a dotted path from the
//                                           //   layer's root ("Attack.Bite"), or "Exit"
//                  "conditions": [ { "parameter": "Move", "mode": "If" },
//                                  { "parameter": "Speed", "mode": "Greater", "threshold": 0.1 } ],
//                  "hasExitTime": false, "exitTime": 1.0,  // normalised time of the source state
//                  "duration": 0.1,         // crossfade in seconds (animator time); default 0
//                  "offset": 0.0,           // normalised time the destination starts at
//                  "canTransitionToSelf": false }  // Any State transitions only
//
//   Condition modes: If / IfNot (bool; If also for triggers), Greater / Less (float, int),
//   Equals / NotEqual (int). All conditions of a transition must hold. A transition needs at
//   least one condition or an exit time. Unknown keys are errors, so typos surface at load.
//
// A malformed file is rejected whole with one message naming the file, the JSON location
// and what was expected; nothing of it is used.
#include "engine/core/FieldTraits.h"
#include "engine/core/Math.h"
#include "engine/core/NameId.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

/// The one name hash of the animator: state names, full paths, tags and parameter names all
/// go through it (CRC-32 of the UTF-8 bytes, as a signed int; "" hashes to 0): the same as
/// HashName, so a NameId constant's hash() is what the animator compares.
int AnimatorStringToHash(std::string_view name);

enum class AnimatorParameterType { Bool, Float, Int, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameterDef {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0; ///< bool/trigger: 0 or 1; int: the whole number
};

struct AnimatorConditionDef {
    int parameter = -1; ///< index into AnimatorController::parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

/// Where a transition leads: a state, the entry of a sub-machine, or the exit of the
/// machine that holds the source state.
struct AnimatorTarget {
    enum class Kind { State, Machine, Exit } kind = Kind::State;
    int index = -1; ///< state or machine index within the layer
};

struct AnimatorTransitionDef {
    AnimatorTarget to;
    std::vector<AnimatorConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    float offset = 0;
    bool canTransitionToSelf = false;
    int machine = 0; ///< machine the transition is written in
};

/// A behaviour as written in the file: its registered class and the field values to give
/// every instance.
struct AnimatorBehaviourDef {
    std::string type;
    std::shared_ptr<const Json> fields; ///< an object of field values; null for none
    std::string where;                  ///< JSON pointer, for messages when instances are made
};

struct AnimatorStateDef {
    std::string name;
    std::string fullPath; ///< "Base Layer.Attack.Bite"
    std::string tag;
    int nameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    float length = 1;
    float speed = 1;
    bool loop = false;
    Vec3 rootVelocity{0};
    Vec3 rootAngularVelocity{0}; ///< Euler degrees per second
    int machine = 0;
    std::vector<AnimatorTransitionDef> transitions;
    std::vector<AnimatorBehaviourDef> behaviours;
};

struct AnimatorMachineDef {
    std::string name;
    std::string fullPath;
    int parent = -1; ///< -1 for the layer's root machine (index 0)
    AnimatorTarget defaultTarget;
    std::vector<int> states;
    std::vector<int> machines;
    std::vector<AnimatorTransitionDef> entryTransitions;
    std::vector<AnimatorTransitionDef> exitTransitions;
    std::vector<AnimatorBehaviourDef> behaviours;
};

struct AnimatorLayerDef {
    std::string name;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorMachineDef> machines; ///< [0] is the root
    /// Every Any State transition of the layer, root machine first, in file order.
    std::vector<AnimatorTransitionDef> anyStateTransitions;
};

class AnimatorController {
public:
    /// Reads a controller; throws ContentError (JSON pointer + what was expected).
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, std::string name);
    /// Reads a controller from text; on failure returns nullptr and sets `error` to one
    /// message "NAME: at /json/pointer: what was expected".
    static std::shared_ptr<AnimatorController> Parse(const std::string& text,
                                                     const std::string& name, std::string& error);
    /// Loads (once per engine) the controller at resource path `path` through the current
    /// engine's Resources. Logs one error per bad path and returns nullptr.
    static std::shared_ptr<AnimatorController> Load(std::string_view path);

    std::string name;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;

    int FindParameter(int nameHash) const;
    int FindParameter(std::string_view name) const {
        return FindParameter(AnimatorStringToHash(name));
    }
    /// State of layer `layer` whose short name or full path hashes to `hash`, or -1.
    int FindState(int layer, int hash) const;
    /// "" when the controller has a parameter `name` of kind `type`; otherwise what is
    /// wrong, for a content error (behaviours check the parameter names in their fields).
    std::string CheckParameter(NameId name, AnimatorParameterType type) const;
};

} // namespace qb
