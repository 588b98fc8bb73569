// Start-up, the event loop and its dispatch.
#pragma once

// Builds the rule set, the application title and all four windows.
void Startup();
// The top of a pass: the main window's polling step, then the tileset window's.
void PollStep();
// The rest of a pass: waits for one event, dispatches it, reclaims memory.
void WaitAndDispatch();
// Passes without end; only the end action leaves.
[[noreturn]] void RunLoop();
