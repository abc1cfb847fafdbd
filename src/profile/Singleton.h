#pragma once
// Singleton<T>: a scene component of which the game wants exactly one, reachable anywhere.
//
// Instance finds the service in the loaded scenes or creates "(singleton) T" that survives
// scene changes. Once a service of this base has been destroyed (its OnDestroy was not
// replaced), the application is taken to be quitting and Instance returns nullptr with a
// warning. One lock per service type guards lookup and creation.
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <atomic>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <string>

template <class T> class Singleton : public qb::Component {
public:
    static T* Instance() {
        if (applicationIsQuitting) {
            qb::Log::Warning(
                "[Singleton] Instance '" + TypeName() +
                "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard lock(_lock);
        if (!_instance) {
            qb::Engine* engine = qb::Engine::Current();
            auto all = engine->FindObjectsOfType<T>();
            _instance = all.empty() ? nullptr : all.front();
            if (all.size() > 1) {
                qb::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 "
                    "singleton! Reopenning the scene might fix it.");
                return _instance.Get();
            }
            if (!_instance) {
                qb::GameObject* go = engine->CreateObject("");
                T* made = go->AddComponent<T>();
                _instance = made;
                go->SetName("(singleton) " + TypeName());
                engine->DontDestroyOnLoad(go);
            }
        }
        return _instance.Get();
    }

    /// The base's destroy hook: from now on the application counts as quitting.
    void OnDestroy() override { applicationIsQuitting = true; }

    /// Clears the class-level state (a new application run; tests).
    static void ResetForNewRun() {
        std::lock_guard lock(_lock);
        _instance.Reset();
        applicationIsQuitting = false;
    }

    static std::string TypeName() {
        if (const qb::TypeInfo* t = qb::TypeRegistry::Find(std::type_index(typeid(T))))
            return t->name;
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> n(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && n ? n.get() : typeid(T).name();
    }

    static inline qb::Ref<T> _instance;
    static inline std::mutex _lock;
    static inline std::atomic<bool> applicationIsQuitting{false};
};
