// The rule editor window: colour sliders, text fields, check box and preview.
#pragma once

#include "platform/gui/gui.h"

extern Gadget CreateRegelWindow;
extern Gadget CRW_ShowColor;
extern Gadget CRW_SliderRed, CRW_SliderGreen, CRW_SliderBlue;
extern Gadget CRW_TextRed, CRW_TextGreen, CRW_TextBlue;
extern Gadget CRW_ForAll, CRW_Cancel, CRW_Save;

void BuildRuleEditor();
// Before every gadget action: the preview becomes the drawing target.
void SelectPreviewTarget();

void ShowRuleEditor();
void HideRuleEditor();
void SliderRedAction();
void SliderGreenAction();
void SliderBlueAction();
void TextRedAction();
void TextGreenAction();
void TextBlueAction();
void CancelRuleAction();
void SaveRuleAction();
