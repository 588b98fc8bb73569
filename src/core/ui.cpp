// The user-interface interfaces the core is connected to.
#include "core/ui.h"

namespace {
CoreUi connected;
}

void ConnectUi(const CoreUi& ui) { connected = ui; }
const CoreUi& Ui() { return connected; }
