// The rule editor: built from its table; the channel handlers, Cancel and Save.
#include "frontend/rule_editor.h"

#include <string>

#include "core/rules.h"
#include "frontend/control_table.h"
#include "frontend/main_window.h"
#include "frontend/rules_view.h"
#include "platform/base/text.h"
#include "platform/gui/dialogs.h"

// Edits the colour of the rule selected in the main window's list. Each channel has a slider and a
// text field; a change in one is carried to the other, then to the remaining channels if the check
// box is on, and finally to the preview. Save takes its numbers from the text fields, writes them
// into RegelList and rebuilds the list. Drawing goes to the current graphics target, so
// SelectPreviewTarget has to run before a channel handler, as the event dispatch does.
Gadget CreateRegelWindow;
Gadget CRW_ShowColor;
Gadget CRW_SliderRed, CRW_SliderGreen, CRW_SliderBlue;
Gadget CRW_TextRed, CRW_TextGreen, CRW_TextBlue;
Gadget CRW_ForAll, CRW_Cancel, CRW_Save;

namespace {

using Kind = ControlRow::Kind;

// Holds the addresses of the global handles, not their values, because the table exists before the
// window's gadgets are created.
struct Channel {
  Gadget* slider;
  Gadget* text;
};
// Red, green, blue: also the order in which following channels are taken.
const Channel kChannels[3] = {
    {&CRW_SliderRed, &CRW_TextRed},
    {&CRW_SliderGreen, &CRW_TextGreen},
    {&CRW_SliderBlue, &CRW_TextBlue},
};

// Selects the new canvas first, since the drawing calls name no target. Black matches the sliders
// and fields, which all start at 0.
void StartBlack(Gadget canvas) {
  SetGraphics(CanvasGraphics(canvas));
  SetClsColor(0, 0, 0);
  Cls();
  Flip(0);
}

void SetUpSlider(Gadget slider) {
  SetSliderRange(slider, 0, 255);
  SetSliderValue(slider, 0);
}

void SetUpTextField(Gadget field) { SetGadgetText(field, "0"); }

const ControlRow kRows[] = {
    {&CRW_ShowColor, Kind::Canvas, "", 5, 5, 75, 95, 0, StartBlack},
    {nullptr, Kind::Label, "Rot:", 85, 25, 50, 20, LABEL_PLAIN},
    {nullptr, Kind::Label, "Grün:", 85, 50, 50, 20, LABEL_PLAIN},
    {nullptr, Kind::Label, "Blau:", 85, 75, 50, 20, LABEL_PLAIN},
    {&CRW_SliderRed, Kind::Slider, "", 140, 25, 150, 20, SLIDER_HORIZONTAL | SLIDER_TRACKBAR, SetUpSlider},
    {&CRW_SliderGreen, Kind::Slider, "", 140, 50, 150, 20, SLIDER_HORIZONTAL | SLIDER_TRACKBAR, SetUpSlider},
    {&CRW_SliderBlue, Kind::Slider, "", 140, 75, 150, 20, SLIDER_HORIZONTAL | SLIDER_TRACKBAR, SetUpSlider},
    {&CRW_TextRed, Kind::TextField, "", 300, 25, 50, 20, 0, SetUpTextField},
    {&CRW_TextGreen, Kind::TextField, "", 300, 50, 50, 20, 0, SetUpTextField},
    {&CRW_TextBlue, Kind::TextField, "", 300, 75, 50, 20, 0, SetUpTextField},
    {&CRW_ForAll, Kind::Button, "Für alle gleich", 140, 5, 210, 20, BUTTON_CHECKBOX},
    {&CRW_Cancel, Kind::Button, "Abbrechen", 5, 110, 174, 20, BUTTON_PUSH},
    {&CRW_Save, Kind::Button, "Speichern", 180, 110, 174, 20, BUTTON_PUSH},
};

void RedrawPreview() {
  SetClsColor(SliderValue(CRW_SliderRed), SliderValue(CRW_SliderGreen),
              SliderValue(CRW_SliderBlue));
  Cls();
  Flip(0);
}

// While "Für alle gleich" is on, the other channels take `value`: their
// sliders clamp it and their fields show the clamped position.
void CoupleFollowingChannels(int own, int value) {
  // With the box on and red moved to 120, own is 0, so the loop skips red and sets green and blue
  // to 120.
  if (ButtonState(CRW_ForAll) == 0) return;
  for (int c = 0; c < 3; ++c) {
    if (c == own) continue;
    SetSliderValue(*kChannels[c].slider, value);
    // Reads the slider back instead of using value: 300 puts the slider at 255, and the field
    // shows 255.
    SetGadgetText(*kChannels[c].text, IntToText(SliderValue(*kChannels[c].slider)));
  }
}

void SliderHandler(int own) {
  const Channel& channel = kChannels[own];
  SetGadgetText(*channel.text, IntToText(SliderValue(*channel.slider)));
  CoupleFollowingChannels(own, SliderValue(*channel.slider));
  RedrawPreview();
}

// The reverse of SliderHandler: the field drives the slider. The field itself is not rewritten, so
// the handler does not disturb what is being typed.
void TextHandler(int own) {
  const Channel& channel = kChannels[own];
  SetSliderValue(*channel.slider, TextToInt(GadgetText(*channel.text)));
  CoupleFollowingChannels(own, TextToInt(GadgetText(*channel.text)));
  RedrawPreview();
}

void ResetEditor() {
  for (const Channel& channel : kChannels) SetGadgetText(*channel.text, "0");
  for (const Channel& channel : kChannels) SetSliderValue(*channel.slider, 0);
}

bool AnyFieldEmpty() {
  for (const Channel& channel : kChannels) {
    if (GadgetText(*channel.text).empty()) return true;
  }
  return false;
}

}  // namespace

void BuildRuleEditor() {
  CreateRegelWindow = CreateWindow("Regel Bearbeiten/Definieren", 0, 0, 360, 160, mainwindow,
                                   WINDOW_TITLEBAR | WINDOW_TOOL | WINDOW_HIDDEN | WINDOW_CENTER);
  for (const ControlRow& row : kRows) CreateControl(row, CreateRegelWindow);
}

void SelectPreviewTarget() { SetGraphics(CanvasGraphics(CRW_ShowColor)); }

void ShowRuleEditor() { ShowGadget(CreateRegelWindow); }
void HideRuleEditor() { HideGadget(CreateRegelWindow); }

void SliderRedAction() { SliderHandler(0); }
void SliderGreenAction() { SliderHandler(1); }
void SliderBlueAction() { SliderHandler(2); }
void TextRedAction() { TextHandler(0); }
void TextGreenAction() { TextHandler(1); }
void TextBlueAction() { TextHandler(2); }

void CancelRuleAction() {
  HideGadget(CreateRegelWindow);
  ResetEditor();
}

void SaveRuleAction() {
  // Both early returns leave the window open with its entries kept.
  if (AnyFieldEmpty()) {
    Notify("Füllen sie alle Felder aus!", 0);
    return;
  }
  // The list can lose its selection while the editor stays open (a click
  // below the rows, a rebuild by a tileset load or an import).
  const int selected = SelectedGadgetItem(reglement);
  if (selected < 0) {
    Notify("Wählen sie zuerst eine Regel in der Liste aus!", 0);
    return;
  }
  // Copied before the loop, because UpdateReglement clears the rows this text comes from and
  // leaves none selected.
  const std::string Ausgwtile = GadgetItemText(reglement, selected);
  for (TRegel& Ausgwrule : RegelList) {
    // Column 0 holds the tile number as text, so the numbers are compared as text: tile 7 matches
    // the row "7". The loop has no break, so every rule with that tile gets the new colour.
    if (IntToText(Ausgwrule.Tile) != Ausgwtile) continue;
    Ausgwrule.Red = TextToInt(GadgetText(CRW_TextRed));
    Ausgwrule.Green = TextToInt(GadgetText(CRW_TextGreen));
    Ausgwrule.Blue = TextToInt(GadgetText(CRW_TextBlue));
    // Only reads RegelList, so the loop over it can go on after the rebuild.
    UpdateReglement();
  }
  HideGadget(CreateRegelWindow);
  ResetEditor();
}
