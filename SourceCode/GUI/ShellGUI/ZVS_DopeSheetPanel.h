#pragma once
// The exposure sheet's row of the panel table: the window "DopeSheetWindow" (id 6), one per document, made
// by the shell with the other panels.
class WUI_PanelTable;

void ZVS_AddDopeSheetRow(WUI_PanelTable& table);
