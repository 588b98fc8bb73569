// screens OUTDIR: starts the program offscreen and saves a PNG of each of its
// four windows as the user sees it (menu bar and status bar included; the
// window manager's frame is not part of the picture), for a reviewer to look at.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/rules.h"
#include "frontend/app.h"
#include "frontend/main_window.h"
#include "frontend/progress_window.h"
#include "frontend/rule_editor.h"
#include "frontend/tileset_window.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_qt.h"

namespace fs = std::filesystem;

namespace {

// Work posted while work is done (a list's delayed layout after its rows
// arrived) takes a few rounds, as the loop's waiting gives it.
void SettleScreen() {
  for (int round = 0; round < 5; ++round) ProcessToolkitEvents();
}

bool Save(Gadget window, const fs::path& file) {
  SettleScreen();
  const bool saved = WidgetOf(window)->grab().save(QString::fromStdString(file.string()), "PNG");
  std::printf("%s %s\n", saved ? "wrote" : "cannot write", file.c_str());
  return saved;
}

bool SaveShown(Gadget window, const fs::path& file) {
  ShowGadget(window);
  const bool saved = Save(window, file);
  HideGadget(window);
  return saved;
}

// A few rules of the kinds the list shows: defined, not defined, negative.
void AddSampleRules() {
  CreateRule(0, 255, 255, 255);
  CreateRule(1, 0, 128, 0);
  CreateRule(2, 256, 256, 256);
  CreateRule(-7, -1, 300, 12);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);  // before the toolkit changes folder
  std::error_code error;
  fs::create_directories(out, error);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!InitToolkit(argc, argv)) return 1;
  Startup();
  PollStep();

  bool saved = Save(mainwindow, out / "main.png");
  saved &= SaveShown(CreateRegelWindow, out / "rule-editor.png");
  saved &= SaveShown(LoadTilesetWindow, out / "tileset.png");
  saved &= SaveShown(ConvertWindow, out / "progress.png");
  AddSampleRules();
  PollStep();
  saved &= Save(mainwindow, out / "main-with-rules.png");
  return saved ? 0 : 1;
}
