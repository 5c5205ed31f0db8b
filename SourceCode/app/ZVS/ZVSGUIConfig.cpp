#include "ZVSGUIConfig.h"

void ZVSGUIConfig::Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
                        std::map<StringConfig_t, UT_String>& strings)
{
    GUT_ConfigGUI::Init(bools, ints, strings);

    ints[static_cast<IntConfig_t>(19)] = 113;
    ints[static_cast<IntConfig_t>(20)] = 172;
    ints[static_cast<IntConfig_t>(23)] = 430;

    struct BoolEntry
    {
        int id;
        bool value;
    };
    BoolEntry const switches[] = {{30, false}, {40, true},  {0, true},   {25, false}, {12, false},
                                  {75, true},  {76, false}, {77, false}, {45, false}, {46, true}};
    for (BoolEntry const& entry : switches)
        bools[static_cast<BoolConfig_t>(entry.id)] = entry.value;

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
