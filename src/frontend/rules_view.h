// The rules list view: its set-up, the list-view column helpers, the rebuild
// from RegelList and the rebuild put off until the list is next looked at.
#pragma once

#include <string>

#include "platform/gui/gui.h"

extern Gadget reglement;

// Creates `reglement` in the main window with its four headed columns.
void SetUpReglement(Gadget parent);
// Rebuilds every row from RegelList; no row is selected afterwards.
void UpdateReglement();
// Asks for UpdateReglement once the list is next looked at: a load asks after
// every rule it appends, and nobody can see the list before the load is over.
void RequestReglementUpdate();
// Runs the rebuild asked for, if any; before anything reads the list.
void SettleReglement();

void AddListBoxColumn(Gadget ListBox, int ColumnNr, int Width);
void SetListBoxHeading(Gadget ListBox, int ColumnNr, const std::string& HeadingText, int Style);
void SetListBoxColumnWidth(Gadget ListBox, int ColumnNr, int Width);
void ModifyListBoxItem(Gadget ListBox, int RowNr, int ColumnNr, const std::string& Text);
std::string GetListBoxItemText(Gadget ListBox, int RowNr, int ColumnNr);
void SetListBoxExtendedStyle(Gadget ListBox, int Style);
