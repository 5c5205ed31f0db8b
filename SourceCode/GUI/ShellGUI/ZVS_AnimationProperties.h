#pragma once
// The one change of a project's frame rate and camera size that the Animation Properties command makes,
// through the project's undoable command.
class WUI_DocumentInterface;

// Changes the document's project to the three values as one undoable step labelled "Change Animation
// Properties"; false when nothing was changed.
bool ZVS_ChangeAnimationProperties(WUI_DocumentInterface& document, int frameRate, int cameraWidth,
                                   int cameraHeight);
