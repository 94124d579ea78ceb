#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Orvik::Testing
{

// How long a test that repeats an act (children forked, editors opened, drags, storms) goes on repeating it
// once it has done its least count: far enough inside every CTest time limit (300 s and more) and inside the
// 120 s a test may take on two busy cores, with room for the test's own start and end (a test may spend two
// budgets, one per host it starts), that a loaded machine makes the test run fewer rounds, never time out.
// The races these tests once met are made to happen on every run by fixtures of their own: the repeats are
// a net, and each of them takes cores the rest of a test run waits for.
constexpr std::chrono::seconds kRepeatBudget{5};

// The count a repeating test asks for: `full`, or as many fewer as ORVIK_EDITOR_STRESS_CYCLES asks for fewer
// than the editor stress test's 500 cycles (CI's sanitizer passes, where each round costs many times as
// much); never below `least`.
inline int RepeatCount(int full, int least = 1)
{
    const char* asked = std::getenv("ORVIK_EDITOR_STRESS_CYCLES");
    const long scaled = asked != nullptr ? static_cast<long>(full) * std::atoi(asked) / 500 : full;
    return static_cast<int>(std::clamp<long>(scaled, least, std::max(full, least)));
}

// The rounds of a repeating act: at least `least` of them, whatever they take (the least count that still
// tests something), then more up to `most` while the budget lasts. Says on the error stream how many ran, so
// that a run's log shows what a loaded machine cut short:
//
//     for (CRepeatBudget rounds("forked children", 25, 2000); rounds.Next();)
//         ...
class CRepeatBudget
{
public:
    CRepeatBudget(std::string what, int least, int most,
                  std::chrono::steady_clock::duration budget = kRepeatBudget)
        : m_what(std::move(what)), m_least(std::min(least, most)), m_most(most),
          m_end(std::chrono::steady_clock::now() + budget)
    {
    }
    ~CRepeatBudget() { Report(); }
    CRepeatBudget(const CRepeatBudget&) = delete;
    CRepeatBudget& operator=(const CRepeatBudget&) = delete;

    // Whether another round is to run; counts it as run.
    bool Next()
    {
        if (m_done >= m_most)
            return false;
        if (m_done >= m_least && std::chrono::steady_clock::now() >= m_end)
        {
            m_cut = true;
            return false;
        }
        ++m_done;
        return true;
    }

    // The rounds begun so far; the current one is Done() - 1.
    int Done() const { return m_done; }

    // Says how many rounds ran (once; the destructor does it otherwise). For a process that ends without
    // unwinding (_Exit).
    void Report()
    {
        if (m_reported)
            return;
        m_reported = true;
        std::fprintf(stderr, "%s: %d of %d%s\n", m_what.c_str(), m_done, m_most,
                     m_cut ? " (the time budget ran out)" : "");
        std::fflush(stderr);
    }

private:
    std::string m_what;
    int m_least;
    int m_most;
    std::chrono::steady_clock::time_point m_end;
    int m_done = 0;
    bool m_cut = false;
    bool m_reported = false;
};

} // namespace Orvik::Testing
