#pragma once

namespace shell {

// Every duration of the shared controls, in one place so tests can shrink them. Under reduced
// motion the animation durations (not the snack's display time) become 0.
struct ControlTimings
{
    int snackDisplayMs = 4000;
    int toggleSlideMs = 220;
    int chipChangeMs = 150;
    int stepSwapMs = 220;
    int arrowFadeMs = 200;
    int haloCycleMs = 2400;
    int spinnerTurnMs = 1000;
};

ControlTimings &controlTimings();

} // namespace shell
