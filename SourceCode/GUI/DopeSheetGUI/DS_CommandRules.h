#pragma once
// When each of the exposure-sheet window's commands is enabled, checked, and what its menu text reads: one
// rule per update handler, all in one table, read from the controller's predicates and the global selection
// at the moment the handler runs.

class DS_DopeSheetViewImpl;
class GUT_CmdUI;

namespace DS_CommandRules
{

// The update handlers, named after their slots without "OnUpdate".
enum Rule : int
{
    eInsertCells,
    eDopeSheetAddUnNamedCell,
    eInsertBlankFrame,
    eRemoveBlankFrame,
    eClear,
    eInsertCellAndDrawing,
    eRemoveCellAndDrawing,
    eDopeSheetEmptyCell,
    eDopeSheetRenameCell,
    eEditCell,
    eLockDrawing,
    eFrameDeepCopy,
    eSetExposure,
    eExtendExposure,
    eAddExposure,
    eRemoveExposure,
    eCreateCycle,
    eCreateAdvancedCycle,
    eMediaExtend,
    eDopeSheetDeleteElement,
    eDopeSheetRenameElement,
    eCloneColumn,
    eInsertLevelAnnotation,
    eInsertCellAnnotation,
    eImportSound,
    eSelectSound,
    eSelectSoundRange,
    eRemoveSound,
    eEditSound,
    ePlaySound,
    ePlayOneSound,
    eStopSound,
    eActiveLipSync,
    eRecomputeLipSync,
    eApplyLipsync,
    eLipSyncMouth,
    eDopeSheetImportImages,
    eImportMovie,
    eImportFromPlugin,
    eTWAINAcquire,
    eMenuTWAINAcquire,
    eVectorizeBitmapLevel,
    eImportAndVectorizeTextureOnly,
    eImportAndVectorizeToPanel,
    eImportAndVectorize,
    eTWAINAcquireAndVectorize,
    eSendSelectionToSLT,
    eDopeSheetShowBmp,
    eUpdateallthumbnails,
    eDopeSheetExposureWithText,
    eDopeSheetShowLevelName,
    eToggleAnnotation,
    eHideAllOthers,
    eHideThisElement,
    eShowAllElements,
    eElementBringToFront,
    eElementBringForward,
    eElementSendToBack,
    eElementSendBackward,
    eRuleCount
};

// Sets the state of the command; without a controller every command is disabled.
void Apply(Rule rule, DS_DopeSheetViewImpl const* controller, GUT_CmdUI& ui);
// The update handler's name, for messages.
char const* Name(Rule rule);

} // namespace DS_CommandRules
