// Program entry: the toolkit first, then the front end's start-up and loop.
#include "frontend/app.h"
#include "platform/gui/gui.h"

int main(int argc, char** argv) {
  if (!InitToolkit(argc, argv)) return 1;
  Startup();
  RunLoop();
}
