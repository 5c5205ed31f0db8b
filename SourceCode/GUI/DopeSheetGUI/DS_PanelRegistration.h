#pragma once
// The exposure sheet's side panels that forms name, for the form loader to make: the cells panel.

void DopeSheetGUIRegisterPanels();
