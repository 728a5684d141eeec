#pragma once
// The bookkeeping of the builder batteries: every case ends sound, refused
// cleanly (false, the output left bit-identical) or as a fault, and each
// operation's tally is printed as one row of the battery's table. A sound
// result is judged again as a user may place it (moved far, scaled up or
// down: every coordinate rounded again), where faces folded onto each other
// or touching within rounding cross.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/editing/union_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

namespace battery {

// How many random cases a battery runs: its suite size, or the number in the
// environment variable QUILLON_BATTERY_CASES for a longer run by hand.
inline int Cases(int suiteSize)
{
    const char* s = std::getenv("QUILLON_BATTERY_CASES");
    const int n = s ? std::atoi(s) : 0;
    return n > 0 ? n : suiteSize;
}

// The first seed of a battery, moved by QUILLON_BATTERY_SEED for a run by hand.
inline unsigned Seed(unsigned suiteSeed)
{
    const char* s = std::getenv("QUILLON_BATTERY_SEED");
    return s ? unsigned(std::strtoul(s, nullptr, 10)) : suiteSeed;
}

enum class Shape { Closed, Open };

// How many placements each sound result is judged at, drawn one after
// another from the battery's own stream (a fault names its placement): two,
// or the number in QUILLON_BATTERY_PLACEMENTS for a longer run by hand.
inline int Placements()
{
    const char* s = std::getenv("QUILLON_BATTERY_PLACEMENTS");
    const int n = s ? std::atoi(s) : 0;
    return n > 0 ? n : 2;
}

// What the referee finds wrong with a sound result placed as a user may place
// it (moved far, scaled up or down) at Placements() placements drawn from
// `placing`; empty when it stays sound.
inline std::string PlacedAtRandom(const gomb::TMeshBase& out, std::mt19937& placing, Shape shape = Shape::Closed)
{
    std::vector<referee::Placement> placements;
    for (int k = 0, n = Placements(); k < n; ++k)
        placements.push_back(referee::RandomPlacement(placing));
    return referee::PlacedFault(out, placements, shape == Shape::Closed);
}

class Tally {
public:
    explicit Tally(std::string operation) : m_op(std::move(operation)) {}
    ~Tally()
    {
        std::printf("[ battery  ] %-28s cases %4d  sound %4d  refused %4d  faults %d\n", m_op.c_str(), m_cases,
                    m_sound, m_refused, m_faults);
    }
    // Whether sound results are judged placed too (off only where a known
    // fault is still open, named beside it).
    bool judgePlaced = true;

    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;

    // Judges one result: built true must be sound (closed or open as the builder
    // makes it), built false must leave the output as before.
    void Judge(const std::string& name, bool built, const gomb::TMeshBase& out, const gomb::TMeshBase& before,
               Shape shape = Shape::Closed)
    {
        ++m_cases;
        if (!built) {
            if (unionfix::SameMesh(out, before)) {
                ++m_refused;
                // QUILLON_BATTERY_SHOW names each refusal, for a run by hand.
                if (std::getenv("QUILLON_BATTERY_SHOW"))
                    std::printf("[ refused  ] %s %s\n", m_op.c_str(), name.c_str());
                return;
            }
            ++m_faults;
            ADD_FAILURE() << m_op << " " << name << ": refused but changed its output";
            return;
        }
        const referee::Verdict v = referee::Judge(out);
        if (!(shape == Shape::Closed ? v.SoundClosed() : v.SoundOpen())) {
            ++m_faults;
            ADD_FAILURE() << m_op << " " << name << ": " << v.Describe();
            return;
        }
        const std::string placed = judgePlaced ? PlacedAtRandom(out, m_placing, shape) : "";
        if (!placed.empty()) {
            ++m_faults;
            ADD_FAILURE() << m_op << " " << name << ", " << placed;
            return;
        }
        ++m_sound;
    }
    // A case the builder must build.
    void JudgeBuilt(const std::string& name, bool built, const gomb::TMeshBase& out, const gomb::TMeshBase& before,
                    Shape shape = Shape::Closed)
    {
        EXPECT_TRUE(built) << m_op << " " << name << " was refused";
        Judge(name, built, out, before, shape);
    }

private:
    std::mt19937 m_placing{Seed(8080)};
    std::string m_op;
    int m_cases = 0, m_sound = 0, m_refused = 0, m_faults = 0;
};

} // namespace battery
