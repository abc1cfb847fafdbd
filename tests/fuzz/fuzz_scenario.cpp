// Fuzzes the scenario parser and runner: the input is a script run against the game, at
// most 240 frames. Lines that would touch files outside the run (a settings file, a
// screenshot) are dropped, so a fuzzing run never writes to the disk.
#include "FuzzSupport.h"
#include "app/Scenario.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(qb::fuzz::Text(data, size));
    std::string script, line;
    while (std::getline(in, line))
        if (line.find("prefs-file") == std::string::npos &&
            line.find("screenshot") == std::string::npos)
            script += line + "\n";
    auto engine = qb::fuzz::QuietEngine();
    qb::Engine& e = *engine;
    qb::ScenarioRunner runner(e, [&e] { e.scenes().LoadSceneNow("Yard"); });
    runner.LoadText("fuzz.scn", script);
    for (int frames = 0; frames < 240 && runner.Pump(); ++frames)
        e.StepFrame();
    return 0;
}
