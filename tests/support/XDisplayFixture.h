#pragma once

// It includes gtest before Xlib, whose macros (None, Bool) gtest must not see.
#include "tests/support/DisplayTurn.h"

#include <cstdlib>
#include <optional>

namespace Orvik::Testing
{

// A test that shows windows on the display and drives them with XTest: a connection of its own, and the
// display's turn for the test's life. A fixture that derives from it adds its own steps in SetUpOnDisplay.
class CXDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
        {
            // The checks run these under a virtual display: there, a missing one is a fault.
            if (std::getenv("CI"))
                FAIL() << "DISPLAY is not set";
            GTEST_SKIP() << "no X display";
        }
        m_turn.emplace();
        m_display = XOpenDisplay(name);
        if (!m_display || !HasXTest(m_display))
            GTEST_SKIP() << "no display with XTest";
        SetUpOnDisplay();
    }

    // The fixture's own setting up, once the display is there; not called when the test skips or fails.
    virtual void SetUpOnDisplay() {}

    void TearDown() override
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_turn.reset();
    }

    Display* m_display = nullptr;

private:
    std::optional<CDisplayTurn> m_turn;
};

} // namespace Orvik::Testing
