#pragma once
// The exposure-sheet window: a main window holding the grid, the element list and the tool bar, owning the
// controller, and the command target "DopeSheetView" of the exposure sheet's actions.
#include "DS_DopeSheetViewImpl.h"
#include "GUT_PasteRedirector.h"

#include <QMainWindow>

#include <memory>

class AS_DrawingKey;
class CAnimationSetObj;
class DS_ImageImportOperations;
class DS_StaticLightTableControl;
class GUT_CmdUI;

class CDopeSheetView : public QMainWindow,
                       public GUT_PasteStrategyInterface,
                       public DS_DopeSheetViewImpl::Window
{
    Q_OBJECT
public:
    explicit CDopeSheetView(QWidget* parent);
    // The window around a controller of the caller's.
    CDopeSheetView(QWidget* parent, std::unique_ptr<DS_DopeSheetViewImpl> controller);
    ~CDopeSheetView() override;

    DS_DopeSheetViewImpl* GetController() const { return m_controller.get(); }
    bool IsDoDrag() const;
    // The drawing view's static light table, edited through the strip under the grid.
    void SetLightTableCtrl(DS_StaticLightTableControl* control);
    void Add2Slt(AS_DrawingKey const& key);
    void UpdateSelection_deferred(bool force) override;
    QMainWindow* MainWindow() override { return this; }

    // Scenes of the project.
    QString GetSceneName(int index) const;
    int GetCurrentScene() const;
    int GetNumberOfScenes() const;
    void SetCurrentScene(int index);

    // The global next and previous column commands.
    void NextLevel();
    void PreviousLevel();
    // Whether those two would move: there is a column after (before) the current one.
    bool CanStepLevel(bool next) const;

    bool updatePasteStrategy(GUT_CmdUI* ui) override;
    void pasteStrategy() override;

public slots:
    void copy();
    void cut();
    void paste();
    void updateCopy(GUT_CmdUI* ui);
    void updateCut(GUT_CmdUI* ui);
    void updatePaste(GUT_CmdUI* ui);
    void OnHideZVTListBox();
    void OnUpdateHideZVTListBox(GUT_CmdUI* ui);
    void OnHideStaticLigthTable();
    void OnUpdateHideStaticLigthTable(GUT_CmdUI* ui);
    void OnSendSelectionToSLT();
    void OnUpdateSendSelectionToSLT(GUT_CmdUI* ui);
    void OnShowSceneList();
    void OnShowContextMenu();
    void OnTimer();
    void DoUpdateSelection_deferred();

    // The sheet's commands on cells, exposures, elements, sounds and imports.
    void OnEditSound();
    void OnUpdateEditSound(GUT_CmdUI* ui);
    void OnInsertCells();
    void OnUpdateInsertCells(GUT_CmdUI* ui);
    void OnDopeSheetAddUnNamedCell();
    void OnUpdateDopeSheetAddUnNamedCell(GUT_CmdUI* ui);
    void OnInsertBlankFrame();
    void OnUpdateInsertBlankFrame(GUT_CmdUI* ui);
    void OnRemoveBlankFrame();
    void OnUpdateRemoveBlankFrame(GUT_CmdUI* ui);
    void OnClear();
    void OnUpdateClear(GUT_CmdUI* ui);
    void OnInsertCellAndDrawing();
    void OnUpdateInsertCellAndDrawing(GUT_CmdUI* ui);
    void OnRemoveCellAndDrawing();
    void OnUpdateRemoveCellAndDrawing(GUT_CmdUI* ui);
    void OnDopeSheetEmptyCell();
    void OnUpdateDopeSheetEmptyCell(GUT_CmdUI* ui);
    void OnDopeSheetRenameCell();
    void OnUpdateDopeSheetRenameCell(GUT_CmdUI* ui);
    void OnEditCell();
    void OnUpdateEditCell(GUT_CmdUI* ui);
    void OnLockDrawing();
    void OnUpdateLockDrawing(GUT_CmdUI* ui);
    void OnFrameDeepCopy();
    void OnUpdateFrameDeepCopy(GUT_CmdUI* ui);
    void OnSetExposureTo1();
    void OnUpdateSetExposureTo1(GUT_CmdUI* ui);
    void OnSetExposureTo2();
    void OnUpdateSetExposureTo2(GUT_CmdUI* ui);
    void OnSetExposureTo3();
    void OnUpdateSetExposureTo3(GUT_CmdUI* ui);
    void OnSetExposure();
    void OnUpdateSetExposure(GUT_CmdUI* ui);
    void OnExtendExposure();
    void OnUpdateExtendExposure(GUT_CmdUI* ui);
    void OnAddExposure();
    void OnUpdateAddExposure(GUT_CmdUI* ui);
    void OnRemoveExposure();
    void OnUpdateRemoveExposure(GUT_CmdUI* ui);
    void OnCreateCycle();
    void OnUpdateCreateCycle(GUT_CmdUI* ui);
    void OnCreateAdvancedCycle();
    void OnUpdateCreateAdvancedCycle(GUT_CmdUI* ui);
    void OnMediaExtend();
    void OnUpdateMediaExtend(GUT_CmdUI* ui);
    void OnDopeSheetAddElement();
    void OnAddVectorElement();
    void OnAddImageElement();
    void OnAddSoundElement();
    void OnAddPegElement();
    void OnAddCameraElement();
    void OnAddMediaElement();
    void OnAddColorFxElement();
    void OnAddClipFxElement();
    void OnDopeSheetDeleteElement();
    void OnUpdateDopeSheetDeleteElement(GUT_CmdUI* ui);
    void OnDopeSheetRenameElement();
    void OnUpdateDopeSheetRenameElement(GUT_CmdUI* ui);
    void OnCloneColumn();
    void OnUpdateCloneColumn(GUT_CmdUI* ui);
    void OnChangeElementColor();
    void OnDefaultElementColor();
    void OnResetWidth();
    void OnInsertLevelAnnotation();
    void OnUpdateInsertLevelAnnotation(GUT_CmdUI* ui);
    void OnInsertCellAnnotation();
    void OnUpdateInsertCellAnnotation(GUT_CmdUI* ui);
    void OnImportSound();
    void OnUpdateImportSound(GUT_CmdUI* ui);
    void OnSelectSound();
    void OnUpdateSelectSound(GUT_CmdUI* ui);
    void OnSelectSoundFromBegin();
    void OnUpdateSelectSoundFromBegin(GUT_CmdUI* ui);
    void OnSelectSoundToEnd();
    void OnUpdateSelectSoundToEnd(GUT_CmdUI* ui);
    void OnRemoveSound();
    void OnUpdateRemoveSound(GUT_CmdUI* ui);
    void OnPlaySound();
    void OnUpdatePlaySound(GUT_CmdUI* ui);
    void OnPlayOneSound();
    void OnUpdatePlayOneSound(GUT_CmdUI* ui);
    void OnStopSound();
    void OnUpdateStopSound(GUT_CmdUI* ui);
    void OnStopAllSound();
    void OnActiveLipSync();
    void OnUpdateActiveLipSync(GUT_CmdUI* ui);
    void OnRecomputeLipSync();
    void OnUpdateRecomputeLipSync(GUT_CmdUI* ui);
    void OnApplyLipsync();
    void OnUpdateApplyLipsync(GUT_CmdUI* ui);
    void OnLipSyncMouthA();
    void OnUpdateLipSyncMouthA(GUT_CmdUI* ui);
    void OnLipSyncMouthB();
    void OnUpdateLipSyncMouthB(GUT_CmdUI* ui);
    void OnLipSyncMouthC();
    void OnUpdateLipSyncMouthC(GUT_CmdUI* ui);
    void OnLipSyncMouthD();
    void OnUpdateLipSyncMouthD(GUT_CmdUI* ui);
    void OnLipSyncMouthE();
    void OnUpdateLipSyncMouthE(GUT_CmdUI* ui);
    void OnLipSyncMouthF();
    void OnUpdateLipSyncMouthF(GUT_CmdUI* ui);
    void OnLipSyncMouthG();
    void OnUpdateLipSyncMouthG(GUT_CmdUI* ui);
    void OnLipSyncMouthX();
    void OnUpdateLipSyncMouthX(GUT_CmdUI* ui);
    void OnDopeSheetImportImages();
    void OnUpdateDopeSheetImportImages(GUT_CmdUI* ui);
    void OnImportMovie();
    void OnUpdateImportMovie(GUT_CmdUI* ui);
    void OnImportFromPlugin();
    void OnUpdateImportFromPlugin(GUT_CmdUI* ui);
    void OnDopeSheetShowBmp();
    void OnUpdateDopeSheetShowBmp(GUT_CmdUI* ui);
    void OnUpdateallthumbnails();
    void OnUpdateUpdateallthumbnails(GUT_CmdUI* ui);
    void OnDopeSheetExposureWithText();
    void OnUpdateDopeSheetExposureWithText(GUT_CmdUI* ui);
    void OnDopeSheetShowLevelName();
    void OnUpdateDopeSheetShowLevelName(GUT_CmdUI* ui);
    void OnUpdateToggleAnnotation(GUT_CmdUI* ui);
    void OnHideAllOthers();
    void OnUpdateHideAllOthers(GUT_CmdUI* ui);
    void OnHideThisElement();
    void OnUpdateHideThisElement(GUT_CmdUI* ui);
    void OnShowAllElements();
    void OnUpdateShowAllElements(GUT_CmdUI* ui);
    void OnElementBringToFront();
    void OnUpdateElementBringToFront(GUT_CmdUI* ui);
    void OnElementBringForward();
    void OnUpdateElementBringForward(GUT_CmdUI* ui);
    void OnElementSendToBack();
    void OnUpdateElementSendToBack(GUT_CmdUI* ui);
    void OnElementSendBackward();
    void OnUpdateElementSendBackward(GUT_CmdUI* ui);
    void OnTWAINAcquire();
    void OnUpdateTWAINAcquire(GUT_CmdUI* ui);
    void OnMenuTWAINAcquire();
    void OnUpdateMenuTWAINAcquire(GUT_CmdUI* ui);
    void OnVectorizeBitmapLevel();
    void OnUpdateVectorizeBitmapLevel(GUT_CmdUI* ui);
    void OnImportAndVectorizeTextureOnly();
    void OnUpdateImportAndVectorizeTextureOnly(GUT_CmdUI* ui);
    void OnImportAndVectorizeToPanel();
    void OnUpdateImportAndVectorizeToPanel(GUT_CmdUI* ui);
    void OnDopeSheetImportImagesWithKeying();
    void OnImportAndVectorize();
    void OnUpdateImportAndVectorize(GUT_CmdUI* ui);
    void OnTWAINAcquireAndVectorize();
    void OnUpdateTWAINAcquireAndVectorize(GUT_CmdUI* ui);
    void OnTWAINSelectSource();
    void OnUpdateTWAINSelectSource(GUT_CmdUI* ui);
    void OnUpdateDrawingsFromTemplate();
    void OnUpdateUpdateDrawingsFromTemplate(GUT_CmdUI* ui);
    void OnEditPasteNewObject();
    void OnUpdateEditPasteNewObject(GUT_CmdUI* ui);

public:
    // New frames in every column at the current row (where 0) or below it (where 1).
    void OnDopeSheetAddFrame(int count, int where);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StepLevel(bool next);
    // The commands' work that is more than one call of the controller.
    void Update(int rule, GUT_CmdUI* ui) const;
    void InsertCells();
    void AddUnNamedCell();
    void Clear();
    void EditCell();
    void CreateCycle();
    void AddElement();
    void AddNamedElement(char const* word, int levelType, int factoryOption);
    // The picture operations for the current project; their scanner client stays while the project does.
    DS_ImageImportOperations* ImageImports();

    std::unique_ptr<DS_DopeSheetViewImpl> m_controller;
    std::unique_ptr<DS_ImageImportOperations> m_imageImports;
    CAnimationSetObj* m_imageImportsProject = nullptr;
    bool m_selectionUpdatePending = false;
    bool m_selectionUpdateForced = false;
};
