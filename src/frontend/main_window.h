// The main window: its menu, path rows, rules list and action buttons.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"

extern Gadget mainwindow;
extern Gadget HelpMenu;
extern Gadget PicFile, SearchPic;
extern Gadget ConvertToFile, ConvertTo;
extern Gadget UseTileSetFile, UseTileSet;
extern Gadget editregel, importreglement, Convert;
extern int32_t ReglementStateSaver;

inline constexpr int kMenuAbout = 100;
inline constexpr int kMenuHelp = 101;

void BuildMainWindow();
void MainPollingStep();

// Actions.
void ImageRequesterAction();
void MapRequesterAction();
void ImportAction();
void ConvertAction();
void AboutNotice();
void OpenHelpFile();

// The filter of the image requesters (source image and tileset).
const char* ImageFilter();
