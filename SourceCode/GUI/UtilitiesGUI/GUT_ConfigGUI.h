#pragma once
// The product-wide switches and sizes of the user interface, read by id with
// UT_Config<GUT_ConfigGUI>::GetConfig. The product's own table derives from
// this one and replaces some values after Init.
#include "UT_String.h"

#include <list>
#include <map>

class GUT_ConfigGUI
{
public:
    // Ids 0 to 77. Only those read in this layer carry names here; the others
    // are read by their numbers.
    enum BoolConfig_t : int
    {
        ShowActionHelpTexts = 0,
        ActionTextIsStringId = 77,
        LastBoolConfig = 77
    };
    // Ids 0 to 28.
    enum IntConfig_t : int
    {
        ProductNumber = 0,
        ProductNumberMac = 1,
        VersionNumber = 2,
        LastIntConfig = 28
    };
    // Ids 0 to 5.
    enum StringConfig_t : int
    {
        HelpStringsTable = 0,
        HelpDocument = 1,
        HelpPDF = 2,
        TutorialProjectExtensions = 3,
        OpenProjectFolder = 4,
        SampleProject2 = 5,
        LastStringConfig = 5
    };

    GUT_ConfigGUI() = default;
    GUT_ConfigGUI(GUT_ConfigGUI const&) = delete;
    GUT_ConfigGUI& operator=(GUT_ConfigGUI const&) = delete;
    virtual ~GUT_ConfigGUI() = default;

    virtual void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
                      std::map<StringConfig_t, UT_String>& strings);
    virtual void GetWindowsMenuOrder(std::list<int>& order);
    virtual void GetToolBarsMenuOrder(std::list<UT_String>& order);
};
