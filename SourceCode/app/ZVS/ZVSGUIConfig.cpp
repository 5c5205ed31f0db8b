#include "ZVSGUIConfig.h"

#include "EX_FlashExporter.h"
#include "EX_QuickTimeExporter.h"

void ZVSGUIConfig::Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
                        std::map<StringConfig_t, UT_String>& strings)
{
    GUT_ConfigGUI::Init(bools, ints, strings);

    ints[ReservedInt19] = 113;
    ints[ReservedInt20] = 172;
    ints[ReservedInt23] = 430;

    bools[BlankCellMakesDrawing] = false;
    bools[IconViewItemTexts] = true;
    bools[ShowActionHelpTexts] = true;
    bools[ExposureSheetFixedHeight] = false;
    bools[ExposureSheetDropsInsert] = false;
    bools[NewProjectDialog] = true;
    bools[NumberedTemplateLists] = false;
    bools[ActionTextIsStringId] = false;
    bools[SaveRenderedTemplateThumbnails] = false;
    bools[StoredTemplateThumbnails] = true;

    strings[HelpDocument] = UT_String("English.lproj/help/Zorvane_Studio_Help_System.pdf");
}

void ZVSGUIConfig::GetWindowsMenuOrder(std::list<int>& order)
{
    for (int id : {2, 3, 5, 4, -1, 10, 6, 9, -1, 14, 15, 12, 13, 11, 16, -1, 7, 8})
        order.push_back(id);
}

void ZVSGUIConfig::GetToolBarsMenuOrder(std::list<UT_String>& order)
{
    for (char const* name :
         {"showMainToolbar", "showPlaybackToolbar", "showGridToolbar", "showOnionskinToolbar", "",
          "showSpPegToolbar", "showSpViewToolbar", "", "showWorkspaceToolbar", "", "showXSheetToolbar"})
        order.push_back(UT_String(name));
}

void ZVSGUIConfig::GetExporterList(std::vector<UT_SharedPtr<EX_ExporterBase>>& list)
{
    list.clear();
    list.emplace_back(new EX_FlashExporter);
    list.emplace_back(new EX_QuickTimeExporter);
}
