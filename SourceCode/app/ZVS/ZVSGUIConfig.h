#pragma once
// Zorvane Studio's GUI configuration: the GUI defaults with the entries in which this product differs, and
// the order of the Window and tool-bar menus.
#include "GUT_ConfigGUI.h"

class ZVSGUIConfig : public GUT_ConfigGUI
{
public:
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override;
    void GetWindowsMenuOrder(std::list<int>& order) override;
    void GetToolBarsMenuOrder(std::list<UT_String>& order) override;
};
