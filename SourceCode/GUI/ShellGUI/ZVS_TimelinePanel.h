#pragma once
// The timeline's row of the panel table: the window "TimeLineWindow" (id 10), one per document, bound to the
// document's project while it is open.
class WUI_PanelTable;

void ZVS_AddTimelineRow(WUI_PanelTable& table);
