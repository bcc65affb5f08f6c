#pragma once

namespace inspline {

// What runs at a plan position: its entry when the plan advances into it, its handling of the
// line controller's complete lines, and its step on every sequencer tick. Each may be absent.
struct Station {
    void (*enter)() = nullptr;
    void (*lines)() = nullptr;
    void (*tick)() = nullptr;
};

} // namespace inspline
