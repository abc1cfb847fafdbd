#pragma once
// The project's named layers (0..31) and tags, and the layer collision matrix.
#include "engine/core/NameId.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class LayerTable {
public:
    LayerTable();
    /// Layer number for a name, or -1 if no layer has that name.
    int NameToLayer(std::string_view name) const;
    /// The same with a name hashed once (a constant in game code): compares integers.
    int NameToLayer(NameId name) const;
    /// Name of a layer ("" if unnamed).
    const std::string& LayerToName(int layer) const;
    /// Name of a layer with its hash, to compare against NameId constants without touching
    /// the text (valid until the layer is renamed).
    NameId LayerId(int layer) const {
        return NameId::Prehashed(names_[layer & 31], hashes_[layer & 31]);
    }
    void SetName(int layer, std::string name);
    /// Mask with the bits of every named layer (unknown names are ignored).
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    /// Whether layers a and b collide (symmetric; all pairs collide by default).
    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool on);
    /// Mask of the layers that collide with `layer`.
    uint32_t CollisionMask(int layer) const { return matrix_[layer & 31]; }

    const std::vector<std::string>& tags() const { return tags_; }
    void AddTag(std::string tag);
    bool HasTag(std::string_view tag) const;

private:
    std::array<std::string, 32> names_;
    std::array<int, 32> hashes_{}; ///< HashName of each name, set with it
    std::array<uint32_t, 32> matrix_;
    std::vector<std::string> tags_;
};

/// Static facade (LayerMask.NameToLayer / GetMask) over the current engine's table.
struct LayerMask {
    static int NameToLayer(std::string_view name);
    static int NameToLayer(NameId name);
    static std::string LayerToName(int layer);
    /// The layer's name as an id, for comparing with NameId constants (no string compare).
    static NameId LayerId(int layer);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

} // namespace qb
