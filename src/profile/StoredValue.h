#pragma once
// Class-level properties over stored settings: read with a default, write through.
//   PlayerPrefsKey::PlayerLevel = 3;   int level = PlayerPrefsKey::PlayerLevel;
#include "engine/core/Settings.h"

#include <algorithm>
#include <string>

template <class T> class StoredValue;

template <> class StoredValue<int> {
public:
    constexpr StoredValue(const char* key, int def, int lo = INT32_MIN, int hi = INT32_MAX)
        : key_(key), def_(def), lo_(lo), hi_(hi) {}
    int get() const { return qb::Settings::GetInt(key_, def_); }
    /// Stores the value clamped to the property's bounds (none for most keys).
    void set(int v) const { qb::Settings::SetInt(key_, std::clamp(v, lo_, hi_)); }
    operator int() const { return get(); }
    const StoredValue& operator=(int v) const {
        set(v);
        return *this;
    }
    const char* key() const { return key_; }

private:
    const char* key_;
    int def_, lo_, hi_;
};

template <> class StoredValue<float> {
public:
    constexpr StoredValue(const char* key, float def) : key_(key), def_(def) {}
    float get() const { return qb::Settings::GetFloat(key_, def_); }
    void set(float v) const { qb::Settings::SetFloat(key_, v); }
    operator float() const { return get(); }
    const StoredValue& operator=(float v) const {
        set(v);
        return *this;
    }
    const char* key() const { return key_; }

private:
    const char* key_;
    float def_;
};
