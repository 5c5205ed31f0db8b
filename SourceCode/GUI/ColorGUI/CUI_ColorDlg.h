#pragma once
// The palette panel: the current scene's palettes in one combo box, the current palette's styles in another
// and its colours in the colour list. It adds, copies, renames, deletes, imports and exports palettes;
// clones, renames, deletes and tints styles; adds, removes and edits colours and textures, the latter with
// the shared colour picker. It changes the model itself and hands the inverse commands to the undo manager,
// and keeps in step with the palette list, the scene notifications and the current pen style.

// moc cannot read <compare>, which the model's id types use: it is kept from the model headers, which
// declare nothing it needs.
#ifndef Q_MOC_RUN
#include "CM_ColorId.h"
#include "CM_PaletteListObserverInterface.h"
#include "CUI_ColorPickerCtrl.h"
#include "CUI_TintOffsetDlgInterface.h"
#include "GR_GlobalPenStyleObservable.h"
#endif
#include "GUT_PropertyPanel.h"

class CM_BaseColorObj;
class CM_PaletteList;
class CUI_ColorListBox;
class GUT_ActionComboBox;
class GUT_CmdUI;
class QAbstractButton;
class QMenu;
class QToolButton;
class UT_Command;
class UT_UndoRedoManager;
struct CM_StylizedColor;

class CUI_ColorDlg : public GUT_PropertyPanel,
                     public GR_PenStyleObserverInterface,
                     public CUI_TintOffsetDlgInterface,
                     public CUI_TintBlendDlgInterface,
                     public CM_PaletteListObserverInterface,
                     public CUI_ColorPickerListener
{
    Q_OBJECT

public:
    CUI_ColorDlg(QWidget* parent, char const* name);
    ~CUI_ColorDlg() override;

    void FinishCreate() override;
    void Refresh() override {}
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;

    void OnColorPickerChange(CM_SingleVersionColor const& picked) override;
    void OnAdvancedColorPickerClosed(CM_SingleVersionColor const&) override {}
    void OnColorTypeChange(bool gradient) override;
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override;
    bool SupportGradient() const { return true; }
    void OnTintOffset(CM_Palette* untinted, CM_TintOffsetParam& param, bool final) override;
    void OnTintBlend(CM_Palette* untinted, CM_Rgba const& colour, int percent, bool final) override;
    void OnUpdatePaletteList(CM_PaletteListData const& data) override;

    void InitNewPalettes(CM_PaletteList* list);

    // What the panel shows, for the shell and tests.
    CM_ColorId_t const& GetCurrentPaletteId() const { return m_currentPalette; }
    CM_ColorId_t const& GetCurrentColorId() const { return m_currentColor; }
    CM_PaletteList* GetPaletteList() const { return m_list; }
    CUI_ColorListBox* GetColorList() const { return m_colorList; }
    GUT_ActionComboBox* GetPaletteCombo() const { return m_paletteCombo; }
    GUT_ActionComboBox* GetStyleCombo() const { return m_styleCombo; }
    QMenu* GetOptionsMenu() const;
    bool IsGradientMode() const { return m_gradientMode; }

public slots:
    void OnAddColor();
    void OnRemoveColor();
    void OnAddTexture();
    void OnShowColorPicker();
    // The menu's "Edit Current Colour": the picker on the pen's colour, as the panel's own Edit Colour.
    void OnEditCurrentColor() { OnShowColorPicker(); }
    void OnShowHideColorName();
    void OnRenameStyle();
    void OnRenamePalette();
    void OnTintOffsetDlg();
    void OnTintBlendDlg();
    void OnSelchangePaletteName(int index);
    void OnSelchangePaletteTypeName(int index);
    void OnSelChange();
    void OnAddPalette();
    void OnDuplicateStyle();
    void OnDuplicatePalette();
    void OnDeleteStyle();
    void OnDeletePalette();
    void OnExportPalette();
    void OnImportPalette();
    void OnShowContextMenu();
    void OnUpdateRemoveColor(GUT_CmdUI* cmdUI);
    void OnUpdateShowHideColorName(GUT_CmdUI* cmdUI);
    void OnUpdateRenameStyle(GUT_CmdUI* cmdUI);
    void OnUpdateRenamePalette(GUT_CmdUI* cmdUI);
    void OnUpdateTintOffsetDlg(GUT_CmdUI* cmdUI);
    void OnUpdateTintBlendDlg(GUT_CmdUI* cmdUI);
    void OnUpdateDeleteStyle(GUT_CmdUI* cmdUI);
    void OnUpdateDuplicateStyle(GUT_CmdUI* cmdUI);
    void OnUpdateDeletePalette(GUT_CmdUI* cmdUI);
    void OnUpdateDuplicatePalette(GUT_CmdUI* cmdUI);
    void OnUpdateExportPalette(GUT_CmdUI* cmdUI);
    void OnUpdateImportPalette(GUT_CmdUI* cmdUI);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AS_DopeSheetId Scene() const;
    CM_Palette* CurrentPalette() const;
    CM_StylizedColor ResolveCurrent() const;
    void AddUndo(UT_Command* command, char const* label);
    void UpdatePalette();
    void UpdateType();
    void SetFirstPaletteColor();
    // The colour a project starts drawing with: the darkest solid colour of the current palette in its
    // current style, so that a first stroke shows on the white paper; the first colour when none is solid.
    void SetDarkestPaletteColor();
    void SetCurSel(bool showPage);
    void AddColorData(CM_BaseColorObj* colour);
    void NotifyPicker(bool unused = false);
    void NotifyPenStyle(bool applyToSelection);
    void NotifyColorEdit();
    void Update1ColorSwatch(bool notify);
    void OnShowTextureEdit();
    void OnUpdateButtonUI();
    // An edit from the picker records one "Edit Colour" step for its first change.
    void RecordEditStep(CM_StylizedColor const& before);
    // Makes the palette at `position` current, or the next visible one, or the nearest visible before it.
    void SetCurrentFromPosition(int position);
    void DroppedFromUndo(int index, CM_ColorId_t const& paletteId);
    void RenameColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colourId);
    void EditColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colourId);
    void RemoveColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colourId);
    void RemoveCorrectionColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colourId);
    void RefreshAll();
    // Asks for a new name until the user cancels or gives one the rule accepts.
    bool AskName(char const* title, char const* label, UT_String& name, bool style);

    QToolButton* m_optionsButton = nullptr;
    GUT_ActionComboBox* m_styleCombo = nullptr;
    GUT_ActionComboBox* m_paletteCombo = nullptr;
    CUI_ColorListBox* m_colorList = nullptr;
    QAbstractButton* m_addButton = nullptr;
    QAbstractButton* m_removeButton = nullptr;
    QAbstractButton* m_namesButton = nullptr;
    int m_paletteCounter = 1;
    int m_styleCounter = 1;
    CM_ColorId_t m_currentPalette{0};
    CM_ColorId_t m_listedPalette{-1};
    CM_ColorId_t m_currentColor{0};
    CM_PaletteList* m_list = nullptr;
    UT_UndoRedoManager* m_undo = nullptr;
    bool m_newEditStep = true;
    int m_colorCounter = 1;
    bool m_gradientMode = false;
    bool m_penObserving = false;
};
