#include "screens/settings/ControlsCardKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "screens/settings/ControlActions.h"

namespace {

using settings::ControlActions;
using Binding = qb::InputSystem::Binding;

std::string Keys(const Binding& b) {
    std::string out;
    for (qb::Key k : {b.key, b.altKey})
        if (k < qb::Key::Count)
            out += (out.empty() ? "" : " / ") + settings::KeyCaption(k);
    return out.empty() ? "-" : out;
}

} // namespace

void ControlsCardKeys::OnEnable() {
    auto* in = gameObject().engine().GetSystem<qb::InputSystem>();
    if (!in)
        return;
    auto binding = [&](const char* id) {
        for (const settings::ControlAction& a : ControlActions())
            if (std::string(a.id) == id)
                return settings::CurrentBinding(*in, a);
        return Binding{};
    };
    auto set = [](qb::Ref<qb::Text>& label, const std::string& text) {
        if (qb::Text* t = label.Get())
            t->text = text;
    };
    // The four walking keys read as one: "W A S D / Up Down Left Right".
    std::string first, second;
    for (const char* id : {"Forward", "Left", "Back", "Right"}) {
        const Binding b = binding(id);
        first += (first.empty() ? "" : " ") + settings::KeyCaption(b.key);
        second += (second.empty() ? "" : " ") + settings::KeyCaption(b.altKey);
    }
    if (second == "Up Left Down Right")
        second = "arrows";
    set(walk, second == "- - - -" ? first : first + " / " + second);
    set(jump, Keys(binding("Jump")));
    set(bite, Keys(binding("Bite")));
    set(carry, Keys(binding("Carry")));
    set(drive, Keys(binding("Drive")));
    set(sniff, Keys(binding("Sniff")));
}

QB_REFLECT(ControlsCardKeys, qb::Component,
           QB_FIELD(walk) QB_FIELD(jump) QB_FIELD(bite) QB_FIELD(carry) QB_FIELD(drive)
               QB_FIELD(sniff));
