#pragma once
// The receiver of the timeline's menu, tool-bar and shortcut actions: the named command target "TimeLine".
// Each action slot forwards to the timeline's layer list, its tracks view or the window; its update slot
// (On<Name> becomes OnUpdate<Name>) sets the action's enabled state, check and text from the layer list, the
// global cell iterator or the project. Besides the timeline it drives it keeps the exposure sheet's import
// and scan operations, which work on the global cell iterator and so serve the timeline's frame menus as
// they are. The scene-planning tool manager reaches its select, deselect and delete commands through
// TL_TimelineCommHandlerQTIntr.

#include "TL_Menu.h"
#include "TL_TimelineCommHandlerQTIntr.h"

#include <memory>

class CAnimationSetObj;
class CDopeSheetObj;
class DS_DopeSheetViewImpl;
class DS_ImageImportOperations;
class GUT_CmdUI;
class TL_VelmarTimeline;

class TL_TimelineCommandHandlerQT : public TL_CommandHandlerQT, public TL_TimelineCommHandlerQTIntr
{
    Q_OBJECT
public:
    TL_TimelineCommandHandlerQT();
    ~TL_TimelineCommandHandlerQT() override;

    // Not owned.
    // The timeline's own edit commands come here too.
    void SetTimeline(TL_VelmarTimeline* timeline);
    TL_VelmarTimeline* GetTimeline() const { return m_timeline; }
    void SetDopeSheet(CDopeSheetObj*) {}

    bool IsDeletePossible() override;

public slots:
    void OnSelectAll() override;
    void OnDeselectAll() override;
    void OnUpdateDeselectAll(GUT_CmdUI* ui) override;
    void OnDelete() override;
    void OnUpdateDelete(GUT_CmdUI* ui);
    void OnCut();
    void OnUpdateCut(GUT_CmdUI* ui);
    void OnCopy();
    void OnUpdateCopy(GUT_CmdUI* ui);
    void OnCutSpecial();
    void OnUpdateCutSpecial(GUT_CmdUI* ui);
    void OnPaste();
    void OnUpdatePaste(GUT_CmdUI* ui);
    void OnPasteSpecial();
    void OnUpdatePasteSpecial(GUT_CmdUI* ui);
    void OnPasteSpecialAgain();
    void OnUpdatePasteSpecialAgain(GUT_CmdUI* ui);
    void OnZoomIn();
    void OnUpdateZoomIn(GUT_CmdUI* ui);
    void OnZoomOut();
    void OnUpdateZoomOut(GUT_CmdUI* ui);
    void OnAddExposureKeyframe();
    void OnUpdateAddExposureKeyframe(GUT_CmdUI* ui);
    void OnRemoveExposureKeyframe();
    void OnUpdateRemoveExposureKeyframe(GUT_CmdUI* ui);
    void OnUniformLeftKeyframe();
    void OnUniformRightKeyframe();
    void OnSetConstantKeyframe();
    void OnUpdateSetConstantKeyframe(GUT_CmdUI* ui);
    void OnSetNonConstantKeyframe();
    void OnUpdateSetNonConstantKeyframe(GUT_CmdUI* ui);
    void OnEaseInOutKeyframe();
    void OnUpdateEaseInOutKeyframe(GUT_CmdUI* ui);
    void OnToggleConstantZ();
    void OnUpdateToggleConstantZ(GUT_CmdUI* ui);
    void OnAddDefaultKeyframe();
    void OnUpdateAddDefaultKeyframe(GUT_CmdUI* ui);
    void OnRemoveAllKeyframes();
    void OnUpdateRemoveAllKeyframes(GUT_CmdUI* ui);
    void OnResetSelectedElement();
    void OnUpdateResetSelectedElement(GUT_CmdUI* ui);
    void OnDuplicateDrawing();
    void OnUpdateDuplicateDrawing(GUT_CmdUI* ui);
    void OnInsertCells();
    void OnUpdateInsertCells(GUT_CmdUI* ui);

    void OnSelectChildren();
    void OnUpdateSelectChildren(GUT_CmdUI* ui);
    void OnSelectChilds();
    void OnUpdateSelectChilds(GUT_CmdUI* ui);
    void OnSelectParent();
    void OnUpdateSelectParent(GUT_CmdUI* ui);
    void OnSelectChild();
    void OnUpdateSelectChild(GUT_CmdUI* ui);
    void OnSelectNextChild();
    void OnUpdateSelectNextChild(GUT_CmdUI* ui);
    void OnSelectPreviousChild();
    void OnUpdateSelectPreviousChild(GUT_CmdUI* ui);
    void OnCenterSelectedLevel();
    void OnUpdateCenterSelectedLevel(GUT_CmdUI* ui);
    void OnCollapseExpand();
    void OnUpdateCollapseExpand(GUT_CmdUI* ui);

    void OnDopeSheetAddElement();
    void OnUpdateDopeSheetAddElement(GUT_CmdUI* ui);
    void OnAddVectorElement();
    void OnAddNoteVectorElement();
    void OnAddImageElement();
    void OnAddSoundElement();
    void OnAddPegElement();
    void OnAddPegReparent();
    void OnAddSkeletonElement();
    void OnAddBoneElement();
    void OnUpdateAddBoneElement(GUT_CmdUI* ui);
    void OnAddCameraElement();
    void OnAddMediaElement();
    void OnUpdateAddMediaElement(GUT_CmdUI* ui);
    void OnAddColorFxElement();
    void OnAddClipFxElement();
    void OnAddDropShadowFxElement();
    void OnDopeSheetDeleteElement();
    void OnUpdateDopeSheetDeleteElement(GUT_CmdUI* ui);
    void OnCloneColumn();
    void OnUpdateCloneColumn(GUT_CmdUI* ui);
    void OnDuplicateColumn();
    void OnUpdateDuplicateColumn(GUT_CmdUI* ui);
    void OnAttachToNextObject();
    void OnUpdateAttachToNextObject(GUT_CmdUI* ui);
    void OnDetachFromParent();
    void OnUpdateDetachFromParent(GUT_CmdUI* ui);
    void OnElementBringToFront();
    void OnUpdateElementBringToFront(GUT_CmdUI* ui);
    void OnElementBringForward();
    void OnUpdateElementBringForward(GUT_CmdUI* ui);
    void OnElementSendBackward();
    void OnUpdateElementSendBackward(GUT_CmdUI* ui);
    void OnElementSendToBack();
    void OnUpdateElementSendToBack(GUT_CmdUI* ui);
    void OnSetAsNoteLevel();
    void OnUpdateSetAsNoteLevel(GUT_CmdUI* ui);
    void OnUnsetAsNoteLevel();
    void OnUpdateUnsetAsNoteLevel(GUT_CmdUI* ui);
    void OnShowAllNoteLevels();
    void OnHideAllNoteLevels();
    void OnLock();
    void OnUnlock();
    void OnLockAll();
    void OnUnlockAll();
    void OnLockOthers();

    void OnDopeSheetRenameElement();
    void OnUpdateDopeSheetRenameElement(GUT_CmdUI* ui);
    void OnInsertLevelAnnotation();
    void OnUpdateInsertLevelAnnotation(GUT_CmdUI* ui);

    void OnSetExposureTo1();
    void OnUpdateSetExposureTo1(GUT_CmdUI* ui);
    void OnSetExposureTo2();
    void OnUpdateSetExposureTo2(GUT_CmdUI* ui);
    void OnSetExposureTo3();
    void OnUpdateSetExposureTo3(GUT_CmdUI* ui);
    void OnSetExposure();
    void OnUpdateSetExposure(GUT_CmdUI* ui);
    void OnAddExposure();
    void OnUpdateAddExposure(GUT_CmdUI* ui);
    void OnRemoveExposure();
    void OnUpdateRemoveExposure(GUT_CmdUI* ui);
    void OnInsertBlankFrame();
    void OnUpdateInsertBlankFrame(GUT_CmdUI* ui);
    void OnRemoveBlankFrame();
    void OnUpdateRemoveBlankFrame(GUT_CmdUI* ui);
    void OnCreateCycle();
    void OnUpdateCreateCycle(GUT_CmdUI* ui);
    void OnCreateAdvancedCycle();
    void OnUpdateCreateAdvancedCycle(GUT_CmdUI* ui);
    void OnExtendExposure();
    void OnUpdateExtendExposure(GUT_CmdUI* ui);
    void OnChangeBarStartFrame();
    void OnUpdateChangeBarStartFrame(GUT_CmdUI* ui);
    void OnChangeDuration();
    void OnUpdateChangeDuration(GUT_CmdUI* ui);
    void OnChangeNumberOfLoops();
    void OnUpdateChangeNumberOfLoops(GUT_CmdUI* ui);

    void OnChangeElementColor();
    void OnUpdateChangeElementColor(GUT_CmdUI* ui);
    void OnDefaultElementColor();
    void OnUpdateDefaultElementColor(GUT_CmdUI* ui);
    void OnChangeElementBkColor();
    void OnUpdateChangeElementBkColor(GUT_CmdUI* ui);
    void OnShowAll();
    void OnHideAll();
    void OnUpdateHideAll(GUT_CmdUI* ui);
    void OnShowHide();
    void OnUpdateShowHide(GUT_CmdUI* ui);
    void OnShowEffectParameters();
    void OnUpdateShowEffectParameters(GUT_CmdUI* ui);
    void OnShowAllEffectsParameters();
    void OnHideAllEffectsParameters();

    void OnFileImport();
    void OnUpdateFileImport(GUT_CmdUI* ui);
    void OnEditSound();
    void OnUpdateEditSound(GUT_CmdUI* ui);
    void OnModifyLipsync();
    void OnUpdateModifyLipsync(GUT_CmdUI* ui);
    void OnRecordSound();
    void OnUpdateRecordSound(GUT_CmdUI* ui);
    void OnShowSoundWaveforms();
    void OnUpdateShowSoundWaveforms(GUT_CmdUI* ui);
    void OnSoundPlayback();
    void OnUpdateSoundPlayback(GUT_CmdUI* ui);
    void OnSoundScrubbing();
    void OnUpdateSoundScrubbing(GUT_CmdUI* ui);

    void OnImportSound();
    void OnUpdateImportSound(GUT_CmdUI* ui);
    void OnImportFromPlugin();
    void OnUpdateImportFromPlugin(GUT_CmdUI* ui);
    void OnImportMovie();
    void OnUpdateImportMovie(GUT_CmdUI* ui);
    void OnVectorizeBitmapLevel();
    void OnUpdateVectorizeBitmapLevel(GUT_CmdUI* ui);
    void OnDopeSheetImportImages();
    void OnUpdateDopeSheetImportImages(GUT_CmdUI* ui);
    void OnDopeSheetImportImagesWithKeying();
    void OnUpdateDopeSheetImportImagesWithKeying(GUT_CmdUI* ui);
    void OnFile_TWAIN_Acquire();
    void OnUpdateFile_TWAIN_Acquire(GUT_CmdUI* ui);
    void OnFile_TWAIN_AcquireAndVectorize();
    void OnUpdateFile_TWAIN_AcquireAndVectorize(GUT_CmdUI* ui);
    void OnFile_TWAIN_SelectSource();
    void OnUpdateFile_TWAIN_SelectSource(GUT_CmdUI* ui);

    void OnChangeCurrentFrame();
    void OnUpdateChangeCurrentFrame(GUT_CmdUI* ui);
    void OnChangePlaybackStartFrame();
    void OnUpdateChangePlaybackStartFrame(GUT_CmdUI* ui);
    void OnChangePlaybackEndFrame();
    void OnUpdateChangePlaybackEndFrame(GUT_CmdUI* ui);
    void OnPlaybackRangeFree();
    void OnUpdatePlaybackRangeFree(GUT_CmdUI* ui);
    void OnPlaybackRangeAutomaticFit();
    void OnUpdatePlaybackRangeAutomaticFit(GUT_CmdUI* ui);

private:
    // The rules of the stacking-order commands: one movable layer with a neighbour at its level.
    bool CanBringForward() const;
    bool CanSendBackward() const;
    void SetExposureIfPossible(int frames);
    bool CanEditSound() const;
    static bool CurrentLevelHasTransform();
    // The exposure sheet's operations, made when first used; they never build a window of their own.
    DS_DopeSheetViewImpl& SheetOperations();
    DS_ImageImportOperations* ImageImports();

    TL_VelmarTimeline* m_timeline = nullptr;
    std::unique_ptr<DS_DopeSheetViewImpl> m_sheetOperations;
    std::unique_ptr<DS_ImageImportOperations> m_imageImports;
    CAnimationSetObj* m_imageImportsProject = nullptr;
    TL_VelmarTimeline* m_imageImportsWindow = nullptr;
};
