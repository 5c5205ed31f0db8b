#pragma once
// The timeline's row of the panel table: the window "TimeLineWindow" (id 10), one per document, bound to the
// document's project while it is open.
class MainApplication;
class WUI_PanelTable;

void ZVS_AddTimelineRow(WUI_PanelTable& table);
// The interactive playback started or stopped: the timeline plays the scene's sound with it.
void ZVS_TimelinePlaybackChanged(MainApplication const& application, bool started);
