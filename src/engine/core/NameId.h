#pragma once
// Names that are hashed once instead of every time they are used.
//
// NameId: a name and its hash. Declared as a constant in code (`inline constexpr NameId
// kRun{"Run"};`) it is hashed by the compiler, so a per-frame lookup compares integers and a
// misspelt constant is a compile error. It keeps a view of the name for messages.
// HashedName: a name read from content or typed in a script; it owns its text and is hashed
// when it is set (at load), never at use.
//
// The hash is CRC-32, the one the animator uses for state names, tags and parameters, and
// the layer table for layer names. Equality compares hashes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace qb {

namespace detail {
constexpr std::array<uint32_t, 256> MakeNameCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
inline constexpr std::array<uint32_t, 256> kNameCrcTable = MakeNameCrcTable();
} // namespace detail

/// CRC-32 of `name` as a signed int; the empty name hashes to 0.
constexpr int HashName(std::string_view name) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : name)
        c = detail::kNameCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

class NameId {
public:
    constexpr NameId() = default;
    /// `name` must outlive the id: a string literal, or a string its owner keeps.
    constexpr explicit NameId(std::string_view name) : name_(name), hash_(HashName(name)) {}
    /// An id whose hash is already known (the owner hashed `name` earlier).
    static constexpr NameId Prehashed(std::string_view name, int hash) {
        NameId id;
        id.name_ = name;
        id.hash_ = hash;
        return id;
    }

    constexpr int hash() const { return hash_; }
    constexpr std::string_view name() const { return name_; }
    constexpr bool empty() const { return name_.empty(); }

    friend constexpr bool operator==(const NameId& a, const NameId& b) {
        return a.hash_ == b.hash_;
    }

private:
    std::string_view name_;
    int hash_ = 0;
};

/// A name that owns its text, hashed whenever it is set.
class HashedName {
public:
    HashedName() = default;
    HashedName(std::string name) : name_(std::move(name)), hash_(HashName(name_)) {}
    HashedName(const char* name) : HashedName(std::string(name)) {}
    HashedName(const HashedName&) = default;
    HashedName& operator=(const HashedName&) = default;

    const std::string& str() const { return name_; }
    int hash() const { return hash_; }
    bool empty() const { return name_.empty(); }
    /// A view for lookups; valid while this name is neither changed nor destroyed.
    NameId id() const { return NameId::Prehashed(name_, hash_); }
    operator NameId() const { return id(); }

    friend bool operator==(const HashedName& a, const HashedName& b) { return a.hash_ == b.hash_; }
    friend bool operator==(const HashedName& a, const NameId& b) { return a.hash_ == b.hash(); }

private:
    std::string name_;
    int hash_ = 0;
};

} // namespace qb
