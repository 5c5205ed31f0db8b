#pragma once
// Zorvane Studio's GUI configuration: the GUI defaults with the entries in which this product differs, and
// the order of the Window and tool-bar menus, and the product's exporters.
#include "EX_ExporterBase.h"
#include "GUT_ConfigGUI.h"
#include "UT_SharedPtr.h"

#include <vector>

class ZVSGUIConfig : public GUT_ConfigGUI
{
public:
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override;
    void GetWindowsMenuOrder(std::list<int>& order) override;
    void GetToolBarsMenuOrder(std::list<UT_String>& order) override;
    // Empties the list and appends the product's exporters, new ones: Flash, then movies.
    void GetExporterList(std::vector<UT_SharedPtr<EX_ExporterBase>>& list);
};
