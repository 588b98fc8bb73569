// The tileset window: tileset path and how the tile size is found.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"

extern Gadget LoadTilesetWindow;
extern Gadget LTW_TilesetPath, LTW_SearchTilesetPath;
extern Gadget LTW_AutoGetHeight, LTW_TakeThisHeight;
extern Gadget LTW_ThisHeightLabel, LTW_ThisHeight, LTW_ThisWidthLabel, LTW_ThisWidth;
extern Gadget LTW_Cancel, LTW_Save;
extern int32_t LTW_StateSaver;

void BuildTilesetWindow();
void TilesetPollingStep();

void ShowTilesetWindow();
void HideTilesetWindow();
void TilesetRequesterAction();
void TilesetCancelAction();
void TilesetSaveAction();
