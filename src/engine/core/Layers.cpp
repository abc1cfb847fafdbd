/*
 * Keeps 32 layers with their names, name hashes and collision bits, plus a list of tags. The
 * constructor fills in defaults, and a rename updates text and hash together so that both kinds of
 * lookup agree. Layer numbers wrap into 0..31 instead of being rejected. The static functions at
 * the end use the current engine's table, so an engine must be current.
 */
#include "engine/core/Layers.h"

#include "engine/core/Engine.h"

namespace qb {

LayerTable::LayerTable() {
    matrix_.fill(0xffffffffu);
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    tags_ = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
             "MainCamera", "Player",  "GameController"};
    for (int i = 0; i < 32; ++i)
        hashes_[size_t(i)] = HashName(names_[size_t(i)]);
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this test an empty name would match layer 3.
    if (name.empty())
        return -1;
    for (int i = 0; i < 32; ++i)
        if (names_[i] == name)
            return i;
    return -1;
}

int LayerTable::NameToLayer(NameId name) const {
    if (name.hash() == 0)
        return -1;
    for (int i = 0; i < 32; ++i)
        if (hashes_[size_t(i)] == name.hash())
            return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    return names_[layer & 31];
}

void LayerTable::SetName(int layer, std::string name) {
    names_[layer & 31] = std::move(name);
    // Hashes the stored copy, because name has been moved from.
    hashes_[layer & 31] = HashName(names_[layer & 31]);
}

uint32_t LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Skips the -1 of an unknown name, which is no valid shift. Default and UI give 1 | 32 =
        // 33.
        if (l >= 0)
            m |= 1u << l;
    }
    return m;
}

bool LayerTable::Collides(int a, int b) const {
    return (matrix_[a & 31] >> (b & 31)) & 1u;
}

void LayerTable::SetCollides(int a, int b, bool on) {
    a &= 31;
    b &= 31;
    // Both rows change because Collides reads only row a: switching off 4 and 5 clears bit 5 of
    // row 4 and bit 4 of row 5.
    if (on) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

void LayerTable::AddTag(std::string tag) {
    if (!HasTag(tag))
        tags_.push_back(std::move(tag));
}

bool LayerTable::HasTag(std::string_view tag) const {
    for (auto& t : tags_)
        if (t == tag)
            return true;
    return false;
}

int LayerMask::NameToLayer(std::string_view name) {
    return Engine::Current()->layers().NameToLayer(name);
}
int LayerMask::NameToLayer(NameId name) {
    return Engine::Current()->layers().NameToLayer(name);
}
NameId LayerMask::LayerId(int layer) {
    return Engine::Current()->layers().LayerId(layer);
}
std::string LayerMask::LayerToName(int layer) {
    return Engine::Current()->layers().LayerToName(layer);
}
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    return Engine::Current()->layers().GetMask(names);
}

} // namespace qb
