#pragma once

namespace luia {

// The whole native start-up: configures the shell, builds the configuration
// and runs the window until the process ends. Never returns: exit code 0 when
// the last window closes, 101 after any start-up failure.
[[noreturn]] void start_application();

}  // namespace luia
