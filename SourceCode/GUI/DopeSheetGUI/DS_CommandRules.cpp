#include "DS_CommandRules.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "CDopeSheetObj.h"
#include "DC_AbstractFileImporter.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_ImportServices.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_ConfigStrings.h"

#include <QCoreApplication>

#include <array>

namespace DS_CommandRules
{

namespace
{

// The product's switches the rules read.
constexpr int kCellDialog = 10;       // Insert Cells asks in a dialog for one cell or one whole element
constexpr int kInsertBlankFrame = 50; // Insert Blank Frame is offered
constexpr int kRemoveExposure = 51;   // Remove Exposure is offered

bool GuiSwitch(int id)
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(static_cast<GUT_ConfigGUI::BoolConfig_t>(id));
}

bool CellCommandTexts()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::CellCommandTexts);
}

UT_String Text(char const* text)
{
    return UT_String(QCoreApplication::translate("CDopeSheetView", text));
}

UT_String ConfigText(UT_ConfigStrings::StringConfig_t id)
{
    UT_ConfigStrings* const strings = UT_Config<UT_ConfigStrings>::GetInstance();
    return strings ? strings->GetTranslatedConfigString(id) : UT_String();
}

// What the rules read of the global selection.
struct Selection
{
    Selection()
    {
        AS_CellIterator const& global = AS_GlobalCellIteratorObservable;
        if (!global.GetDopeSheet())
            return;
        scene = true;
        drawing = global.GetSelectionKind() == AS_CellIterator::eDrawingCells;
        wholeLevels = global.IsByLevel();
        oneCell = global.IsOneCellSelection();
        oneLevel = global.IsOneLevelSelection();
        column = global.GetCurrentLevelIdx(AS_COVisIdx::eExposureGroup).m_index;
        maxRange = global.GetMaxVisibleRange();
        frame = global.GetCurrentFrame();
    }
    bool scene = false;
    bool drawing = false;
    bool wholeLevels = false;
    bool oneCell = false;
    bool oneLevel = false;
    int column = -1;
    int maxRange = 0;
    int frame = 0;
};

using Controller = DS_DopeSheetViewImpl;

void Enable(GUT_CmdUI& ui, bool enabled)
{
    ui.SetEnabled(enabled);
}

bool CellsOfACellColumn(Controller const& c)
{
    return c.IsCellLevelColumn() && c.SelectionWithCells();
}

bool UnlockedVectorCells(Controller const& c)
{
    bool locked = false;
    return c.IsVectorColumn() && c.CheckLockSelection(locked) && !locked && !c.IsEmpty();
}

bool HasSelectedSound(Controller const& c)
{
    return c.IsSoundColumn() && !c.GetSelectedSoundName().empty();
}

void SoundNamed(Controller const& c, GUT_CmdUI& ui, char const* word)
{
    if (!HasSelectedSound(c))
    {
        Enable(ui, false);
        return;
    }
    ui.SetText(Text(word) + UT_String(" ") + c.GetSelectedSoundName());
    Enable(ui, true);
}

// Files are read by the import services' file importer, and the media, the scanner and the vectoriser come
// from the services too: a command whose part is missing is not offered.
bool CanImport()
{
    return DC_AbstractFileImporter::_instance != nullptr;
}

DS_ImportServices const& Services()
{
    return DS_ImportServices::GetInstance();
}

bool SeveralVisible(Controller const& c, Selection const& s)
{
    return s.column != -1 && c.GetVisibleNumber() > 1;
}

struct Entry
{
    Rule rule;
    char const* name;
    void (*apply)(Controller const&, Selection const&, GUT_CmdUI&);
};

// clang-format off
std::array<Entry, eRuleCount> const kRules{{
    {eInsertCells, "OnUpdateInsertCells", [](Controller const&, Selection const& s, GUT_CmdUI& ui) {
        if (!s.drawing)
        {
            Enable(ui, false);
            return;
        }
        ui.SetText(ConfigText(s.oneCell || s.wholeLevels ? UT_ConfigStrings::InsertCellDialog
                                                         : UT_ConfigStrings::InsertCell));
        Enable(ui, !s.wholeLevels || s.oneLevel);
    }},
    {eDopeSheetAddUnNamedCell, "OnUpdateDopeSheetAddUnNamedCell", [](Controller const&, Selection const& s, GUT_CmdUI& ui) {
        Enable(ui, s.oneCell && s.drawing);
    }},
    {eInsertBlankFrame, "OnUpdateInsertBlankFrame", [](Controller const& c, Selection const& s, GUT_CmdUI& ui) {
        Enable(ui, (c.IsSoundColumn() || c.IsCellLevelColumn()) && s.oneCell && GuiSwitch(kInsertBlankFrame));
    }},
    {eRemoveBlankFrame, "OnUpdateRemoveBlankFrame", [](Controller const& c, Selection const& s, GUT_CmdUI& ui) {
        bool const column = c.IsSoundColumn() || c.IsMediaColumn() || c.IsBitmapColumn() || c.IsVectorColumn();
        Enable(ui, column && !c.SelectionWithCells() && s.oneCell);
    }},
    {eClear, "OnUpdateClear", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        if (CellCommandTexts())
            ui.SetText(ConfigText(UT_ConfigStrings::DeleteCell));
        Enable(ui, c.IsEditable());
    }},
    {eInsertCellAndDrawing, "OnUpdateInsertCellAndDrawing", [](Controller const&, Selection const& s, GUT_CmdUI& ui) {
        ui.SetText(Text(s.oneCell ? "&Insert Cell..." : "&Insert Cell"));
        Enable(ui, true);
    }},
    {eRemoveCellAndDrawing, "OnUpdateRemoveCellAndDrawing", [](Controller const& c, Selection const& s, GUT_CmdUI& ui) {
        Enable(ui, CellsOfACellColumn(c) && s.maxRange != 0);
    }},
    {eDopeSheetEmptyCell, "OnUpdateDopeSheetEmptyCell", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, UnlockedVectorCells(c));
    }},
    {eDopeSheetRenameCell, "OnUpdateDopeSheetRenameCell", [](Controller const& c, Selection const& s, GUT_CmdUI& ui) {
        if (c.IsVectorColumn())
            ui.SetText(Text("Rename Dra&wing..."));
        else if (c.IsBitmapColumn())
            ui.SetText(Text("Re&name Image..."));
        Enable(ui, c.SelectionWithCells() && s.oneCell && c.HasDrawing());
    }},
    {eEditCell, "OnUpdateEditCell", [](Controller const& c, Selection const& s, GUT_CmdUI& ui) {
        Enable(ui, !c.IsSoundColumn() && s.oneCell);
    }},
    {eLockDrawing, "OnUpdateLockDrawing", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        bool locked = false;
        bool const same = c.CheckLockSelection(locked);
        ui.SetText(Text(locked ? "UnL&ock Drawing" : "L&ock Drawing"));
        Enable(ui, same && !c.IsEmpty() && c.IsVectorColumn());
    }},
    {eFrameDeepCopy, "OnUpdateFrameDeepCopy", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsFrameDeepCopyEnabled());
    }},
    {eSetExposure, "OnUpdateSetExposure", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, CellsOfACellColumn(c));
    }},
    {eExtendExposure, "OnUpdateExtendExposure", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        bool enabled = false;
        bool withDialog = false;
        c.UpdateSetExposureTo(enabled, withDialog);
        ui.SetText(Text(withDialog ? "&Extend Exposure..." : "&Extend Exposure"));
        Enable(ui, enabled);
    }},
    {eAddExposure, "OnUpdateAddExposure", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, CellsOfACellColumn(c));
    }},
    {eRemoveExposure, "OnUpdateRemoveExposure", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, CellsOfACellColumn(c) && c.GetCurrentExposure() > 1 && GuiSwitch(kRemoveExposure));
    }},
    {eCreateCycle, "OnUpdateCreateCycle", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, CellsOfACellColumn(c));
    }},
    {eCreateAdvancedCycle, "OnUpdateCreateAdvancedCycle", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsCellLevelColumn());
    }},
    {eMediaExtend, "OnUpdateMediaExtend", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.CanExtendMedia());
    }},
    {eDopeSheetDeleteElement, "OnUpdateDopeSheetDeleteElement", [](Controller const& c, Selection const& s, GUT_CmdUI& ui) {
        AS_DopeSheetLevelObj* const level = s.scene ? AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() : nullptr;
        CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
        Enable(ui, c.GetCurrentDopeSheet() && level && scene && scene->CanDeleteLevelList({level->GetLevelId()}));
    }},
    {eDopeSheetRenameElement, "OnUpdateDopeSheetRenameElement", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.GetGrid() && c.GetGrid()->numLevels() > 0);
    }},
    {eCloneColumn, "OnUpdateCloneColumn", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsClonable());
    }},
    {eInsertLevelAnnotation, "OnUpdateInsertLevelAnnotation", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        ui.SetText(Text(c.GetLevelAnnotation().empty() ? "Add Element &Note..." : "Update Element &Note..."));
        Enable(ui, true);
    }},
    {eInsertCellAnnotation, "OnUpdateInsertCellAnnotation", [](Controller const& c, Selection const& s, GUT_CmdUI& ui) {
        if (!(s.oneCell && (c.IsBitmapColumn() || c.IsVectorColumn()) && c.SelectionWithCells()))
        {
            Enable(ui, false);
            return;
        }
        ui.SetText(Text(c.GetCellAnnotation(s.column, s.frame).empty() ? "Add Cell &Note..." : "Update Cell N&ote..."));
        Enable(ui, true);
    }},
    {eImportSound, "OnUpdateImportSound", [](Controller const& c, Selection const& s, GUT_CmdUI& ui) {
        // In a sound element the sound goes into a cell without one; anywhere else it makes its own element.
        bool const place = c.IsSoundColumn() ? !c.CellContainsSound() : s.scene;
        Enable(ui, place && CanImport() && Services().CanImportSounds());
    }},
    {eSelectSound, "OnUpdateSelectSound", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        SoundNamed(c, ui, "Select");
    }},
    {eSelectSoundRange, "OnUpdateSelectSoundRange", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, HasSelectedSound(c));
    }},
    {eRemoveSound, "OnUpdateRemoveSound", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        SoundNamed(c, ui, "Delete Sound");
    }},
    {eEditSound, "OnUpdateEditSound", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsSoundColumn());
    }},
    {ePlaySound, "OnUpdatePlaySound", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsSoundColumn());
    }},
    {ePlayOneSound, "OnUpdatePlayOneSound", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsSoundColumn() && c.CellContainsSound());
    }},
    {eStopSound, "OnUpdateStopSound", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsSoundColumn() && c.IsSoundPlaying());
    }},
    {eActiveLipSync, "OnUpdateActiveLipSync", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        if (!c.IsSoundColumn())
        {
            Enable(ui, false);
            return;
        }
        ui.SetCheck(c.IsLipSyncActive(), true);
        Enable(ui, c.CellContainsSound());
    }},
    {eRecomputeLipSync, "OnUpdateRecomputeLipSync", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsSoundColumn() && c.CellContainsSound() && c.IsLipSyncActive() && c.IsLipSyncValid());
    }},
    {eApplyLipsync, "OnUpdateApplyLipsync", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsSoundColumn());
    }},
    {eLipSyncMouth, "OnUpdateLipSyncMouth", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsSoundColumn() && c.IsLipSyncActive());
    }},
    // The images go in at the current cell of the current bitmap element, however many cells the selection
    // holds around it: the import can run wherever there is such a cell.
    {eDopeSheetImportImages, "OnUpdateDopeSheetImportImages", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsBitmapColumn() && CanImport());
    }},
    {eImportMovie, "OnUpdateImportMovie", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsBitmapColumn() && CanImport() && Services().CanImportMovies());
    }},
    {eImportFromPlugin, "OnUpdateImportFromPlugin", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.OnlyOneCellSelected() && c.IsVectorColumn() && CanImport());
    }},
    {eTWAINAcquire, "OnUpdateTWAINAcquire", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsBitmapColumn() && c.OnlyOneCellSelected() && Services().CanScan());
    }},
    {eMenuTWAINAcquire, "OnUpdateMenuTWAINAcquire", [](Controller const&, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, Services().CanScan());
    }},
    {eVectorizeBitmapLevel, "OnUpdateVectorizeBitmapLevel", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.IsBitmapColumn() && Services().CanVectorize());
    }},
    {eImportAndVectorizeTextureOnly, "OnUpdateImportAndVectorizeTextureOnly", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.OnlyOneCellSelected() && c.IsVectorColumn() && Services().CanVectorize());
    }},
    {eImportAndVectorize, "OnUpdateImportAndVectorize", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.OnlyOneCellSelected() && c.IsVectorColumn() && Services().CanVectorize());
    }},
    {eTWAINAcquireAndVectorize, "OnUpdateTWAINAcquireAndVectorize", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.OnlyOneCellSelected() && c.IsVectorColumn() && Services().CanVectorize() && Services().CanScan());
    }},
    {eImportAndVectorizeToPanel, "OnUpdateImportAndVectorizeToPanel", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.HasCurrentPageElement() && Services().CanVectorize());
    }},
    {eSendSelectionToSLT, "OnUpdateSendSelectionToSLT", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, (c.IsBitmapColumn() || c.IsVectorColumn()) && c.SelectionWithCells());
    }},
    {eDopeSheetShowBmp, "OnUpdateDopeSheetShowBmp", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        ui.SetCheck(c.ShowThumbnails(), true);
        Enable(ui, true);
    }},
    {eUpdateallthumbnails, "OnUpdateUpdateallthumbnails", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.ShowThumbnails() && c.GetGrid());
    }},
    {eDopeSheetExposureWithText, "OnUpdateDopeSheetExposureWithText", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        ui.SetCheck(c.ShowTimingAsBar(), true);
        Enable(ui, true);
    }},
    {eDopeSheetShowLevelName, "OnUpdateDopeSheetShowLevelName", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        ui.SetCheck(c.ShowLevelName(), true);
        Enable(ui, true);
    }},
    {eToggleAnnotation, "OnUpdateToggleAnnotation", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        ui.SetCheck(c.ShowNotes(), true);
    }},
    {eHideAllOthers, "OnUpdateHideAllOthers", [](Controller const& c, Selection const& s, GUT_CmdUI& ui) {
        Enable(ui, SeveralVisible(c, s));
    }},
    {eHideThisElement, "OnUpdateHideThisElement", [](Controller const& c, Selection const& s, GUT_CmdUI& ui) {
        Enable(ui, SeveralVisible(c, s));
    }},
    {eShowAllElements, "OnUpdateShowAllElements", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, c.GetVisibleNumber() != c.GetNumberOfElements());
    }},
    {eElementBringToFront, "OnUpdateElementBringToFront", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, !c.IsLastElement());
    }},
    {eElementBringForward, "OnUpdateElementBringForward", [](Controller const& c, Selection const&, GUT_CmdUI& ui) {
        Enable(ui, !c.IsLastElement());
    }},
    {eElementSendToBack, "OnUpdateElementSendToBack", [](Controller const&, Selection const& s, GUT_CmdUI& ui) {
        Enable(ui, s.column > 0);
    }},
    {eElementSendBackward, "OnUpdateElementSendBackward", [](Controller const&, Selection const& s, GUT_CmdUI& ui) {
        Enable(ui, s.column > 0);
    }},
}};
// clang-format on

} // namespace

void Apply(Rule rule, DS_DopeSheetViewImpl const* controller, GUT_CmdUI& ui)
{
    if (rule < 0 || rule >= eRuleCount)
        return;
    if (!controller || !AS_GlobalCellIteratorObservable.GetDopeSheet())
    {
        ui.SetEnabled(false);
        return;
    }
    for (Entry const& entry : kRules)
        if (entry.rule == rule)
            entry.apply(*controller, Selection(), ui);
}

char const* Name(Rule rule)
{
    for (Entry const& entry : kRules)
        if (entry.rule == rule)
            return entry.name;
    return "";
}

} // namespace DS_CommandRules
