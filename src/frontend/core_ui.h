// The front end's side of the core's interfaces: the rules view, message
// boxes, the tileset window's size controls and the progress window.
#pragma once

// Connects the core to the windows; after they are built.
void ConnectCoreToWindows();
