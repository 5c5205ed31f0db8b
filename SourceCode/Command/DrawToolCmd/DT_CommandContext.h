#pragma once
// Bringing back the scene a drawing command was made in before it runs again during undo or redo. The
// project is the one given, or the open document's as the drawing tool manager knows it.

class AS_DopeSheetId;
class CAnimationSetObj;

// Makes the scene current (with the current-scene notification) when another scene is; nothing without a
// project or when the scene is gone.
void DT_RestoreSceneContext(AS_DopeSheetId const& scene, CAnimationSetObj* project = nullptr);
// The open document's project, or null.
CAnimationSetObj* DT_CurrentProject();
