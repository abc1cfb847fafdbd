/*
 * Builds an engine for each test from a definition whose empty content root falls back to the test
 * content, then opens a log capture on it. Tests add named objects and step whole frames through
 * it.
 */
#pragma once
// Shared test fixture: a headless engine with an in-memory store and one empty scene.
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

namespace qb::test {

struct EngineFixture : ::testing::Test {
    explicit EngineFixture(EngineDef def = {}) : engine(WithContent(def)), capture(engine.log()) {
        engine.scenes().CreateScene("Test");
    }
    static EngineDef WithContent(EngineDef d) {
        if (d.contentRoot.empty())
            d.contentRoot = QB_TEST_CONTENT;
        return d;
    }
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = engine.CreateObject(name);
        if (parent)
            go->transform().SetParent(&parent->transform(), false);
        return go;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.StepFrame();
    }
    // Must stay declared before capture: members initialize in declaration order, and capture is
    // built from this engine's log.
    Engine engine;
    LogCapture capture;
};

} // namespace qb::test
