#pragma once
// The town workload's layout file, read by both town benchmarks.
//
// One object per line: a kind word, then numbers. Lines starting with '#' are comments.
// The file is read as it is; the benchmarks never regenerate it.
#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace townbench {

struct Box {
    std::array<float, 3> centre{};
    std::array<float, 3> half{};
};

struct Layout {
    Box ground;
    std::vector<Box> houses;
    std::vector<Box> triggers;
    std::vector<std::array<float, 3>> capsules;
    std::vector<std::array<float, 3>> agents;
    std::vector<std::array<float, 3>> nodes;
};

/// Reads the layout; on failure returns false and says why in `error`.
inline bool ReadLayout(const std::string& path, Layout& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    bool haveGround = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string kind;
        ls >> kind;
        auto bad = [&] {
            error = path + ":" + std::to_string(lineNo) + ": expected numbers after '" + kind + "'";
            return false;
        };
        if (kind == "ground" || kind == "house" || kind == "trigger") {
            Box b;
            if (!(ls >> b.centre[0] >> b.centre[1] >> b.centre[2] >> b.half[0] >> b.half[1] >>
                  b.half[2]))
                return bad();
            if (kind == "ground") {
                out.ground = b;
                haveGround = true;
            } else if (kind == "house") {
                out.houses.push_back(b);
            } else {
                out.triggers.push_back(b);
            }
        } else if (kind == "capsule" || kind == "agent" || kind == "node") {
            std::array<float, 3> p{};
            if (!(ls >> p[0] >> p[1] >> p[2]))
                return bad();
            (kind == "capsule" ? out.capsules
             : kind == "agent" ? out.agents
                               : out.nodes)
                .push_back(p);
        } else {
            error = path + ":" + std::to_string(lineNo) + ": unknown object kind '" + kind + "'";
            return false;
        }
    }
    if (!haveGround) {
        error = path + ": no ground line";
        return false;
    }
    return true;
}

/// Target sequence of agent k: a linear congruential generator seeded with 1000 + k,
/// each draw mapped to -95..95, x then z; points within 1 m of a house footprint are redrawn.
class AgentTargets {
public:
    AgentTargets(int k, const std::vector<Box>& houses)
        : s_(1000u + uint32_t(k)), houses_(&houses) {}

    std::array<float, 3> Next() {
        for (;;) {
            float x = Draw();
            float z = Draw();
            if (!NearHouse(x, z))
                return {x, 0.0f, z};
        }
    }

private:
    float Draw() {
        s_ = uint32_t((uint64_t(s_) * 1103515245ull + 12345ull) % 2147483648ull);
        double u = double(s_) / 2147483648.0;
        return float(-95.0 + 190.0 * u);
    }
    bool NearHouse(float x, float z) const {
        for (const Box& h : *houses_) {
            if (std::fabs(x - h.centre[0]) <= h.half[0] + 1.0f &&
                std::fabs(z - h.centre[2]) <= h.half[2] + 1.0f)
                return true;
        }
        return false;
    }

    uint32_t s_;
    const std::vector<Box>* houses_;
};

/// Doubles one kind of object (or all of them) for the growth checks: "capsules", "agents",
/// "props" (the turning objects) or "all". Each copy goes to the first free spot near its
/// original, so the two benchmarks build the same doubled town. False for an unknown kind.
inline bool DoubleLayout(Layout& l, const std::string& what) {
    const bool all = what == "all";
    if (!all && what != "capsules" && what != "agents" && what != "props")
        return false;
    // Near offsets first, then further out; the first free one wins.
    std::vector<std::array<float, 2>> offsets;
    for (float r : {1.5f, 3.0f, 4.5f, 6.0f, 9.0f, 12.0f})
        for (int k = 0; k < 8; ++k)
            offsets.push_back(
                {r * std::cos(0.785398f * float(k)), r * std::sin(0.785398f * float(k))});
    auto clearOfHouses = [&](float x, float z, float margin) {
        for (const Box& h : l.houses)
            if (std::fabs(x - h.centre[0]) <= h.half[0] + margin &&
                std::fabs(z - h.centre[2]) <= h.half[2] + margin)
                return false;
        return std::fabs(x) < 98.0f && std::fabs(z) < 98.0f;
    };
    auto doubled = [&](std::vector<std::array<float, 3>>& items, float spacing, float margin) {
        const size_t n = items.size();
        for (size_t i = 0; i < n; ++i) {
            for (const auto& o : offsets) {
                std::array<float, 3> p = {items[i][0] + o[0], items[i][1], items[i][2] + o[1]};
                bool free = clearOfHouses(p[0], p[2], margin);
                for (size_t j = 0; free && j < items.size(); ++j) {
                    float dx = p[0] - items[j][0], dz = p[2] - items[j][2];
                    free = dx * dx + dz * dz >= spacing * spacing;
                }
                if (free) {
                    items.push_back(p);
                    break;
                }
            }
        }
    };
    if (all || what == "capsules")
        doubled(l.capsules, 1.0f, 0.6f);
    if (all || what == "agents")
        doubled(l.agents, 1.5f, 1.5f);
    if (all || what == "props") {
        const size_t n = l.nodes.size();
        for (size_t i = 0; i < n; ++i)
            l.nodes.push_back({l.nodes[i][0], l.nodes[i][1] + 1.0f, l.nodes[i][2]});
    }
    return true;
}

/// Runs `step(i)` for the timed steps, out of line so that an instruction count can cover
/// exactly these steps: valgrind --tool=callgrind --toggle-collect='*RunTimedSteps*'.
template <class Step> [[gnu::noinline]] void RunTimedSteps(int first, int count, Step& step) {
    for (int i = first; i < first + count; ++i)
        step(i);
}

/// Default layout path: the shared bench folder beside the repository.
inline std::string DefaultLayoutPath() {
#ifdef TOWN_LAYOUT_DEFAULT
    return TOWN_LAYOUT_DEFAULT;
#else
    return "../shared/bench/town_layout.txt";
#endif
}

/// CPU time of the calling thread, in microseconds: a steadier figure than wall time on a
/// shared machine.
inline double ThreadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// Workload constants.
inline constexpr float kStep = 1.0f / 50.0f;
inline constexpr int kWarmupSteps = 100;
inline constexpr int kTimedSteps = 3000;
inline constexpr float kCapsuleRadius = 0.3f;
inline constexpr float kCapsuleCylinder = 1.0f;
inline constexpr float kPlayerSpeed = 3.0f;
inline constexpr float kPlayerOmega = 0.15f;
inline constexpr float kAgentSpeed = 1.5f;
inline constexpr float kAgentRadius = 0.5f;
inline constexpr float kAgentHeight = 2.0f;
inline constexpr float kArrivalDistance = 0.5f;
inline constexpr float kNodeTurn = 0.01f;

/// Reads the command line of both benchmarks: [layout-file] [--double KIND].
inline bool ReadArgs(int argc, char** argv, Layout& layout, std::string& error) {
    std::string path = DefaultLayoutPath(), kind;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--double" && i + 1 < argc)
            kind = argv[++i];
        else if (!a.empty() && a[0] != '-')
            path = a;
        else {
            error = "usage: [layout-file] [--double capsules|agents|props|all]";
            return false;
        }
    }
    if (!ReadLayout(path, layout, error))
        return false;
    if (!kind.empty() && !DoubleLayout(layout, kind)) {
        error = "--double takes capsules, agents, props or all, not '" + kind + "'";
        return false;
    }
    return true;
}

} // namespace townbench
