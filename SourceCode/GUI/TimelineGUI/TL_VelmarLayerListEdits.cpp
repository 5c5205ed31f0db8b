// The edits and menus of the bound list are made of the timeline's commands and its window's
// gestures. Until those exist here, every one of them is unavailable: the availability tests answer no and
// the operations change nothing, so no control of the timeline can start an edit that is not there.

#include "TL_VelmarLayerList.h"

void TL_VelmarLayerList::DeleteSelectionContent(bool) {}
void TL_VelmarLayerList::OnAdvancedColorPickerClosed(CM_SingleVersionColor const&) {}
void TL_VelmarLayerList::OnColorTypeChange(bool) {}
