#include "GUT_ConfigGUI.h"

#include "UT_Config.h"
#include "UT_ConfigCore.h"

namespace
{
// Base values of the boolean settings 0 to 77, in id order.
bool const kBoolDefaults[] = {
    false, true,  true,  false, true,  true,  true,  true,  true,  true,  // 0-9
    true,  true,  true,  true,  true,  true,  true,  false, true,  true,  // 10-19
    true,  true,  false, false, false, true,  false, false, false, true,  // 20-29
    true,  false, false, true,  true,  true,  true,  false, true,  true,  // 30-39
    false, true,  true,  true,  true,  false, true,  true,  true,  true,  // 40-49
    true,  true,  true,  true,  true,  true,  true,  true,  true,  false, // 50-59
    false, true,  true,  true,  true,  false, true,  true,  true,  false, // 60-69
    false, true,  false, true,  false, true,  false, true,                // 70-77
};
static_assert(std::size(kBoolDefaults) == GUT_ConfigGUI::LastBoolConfig + 1);

// Base values of the integer settings 3 to 28; 0 to 2 come from the core
// configuration.
int const kIntDefaults[] = {18,  63,  47,  100, 6,   80, 80,  16,  22, 44, 53, 2, 480,
                            640, 113, 203, 286, 237, 3,  502, 373, 0,  17, 0,  0, 5};
static_assert(std::size(kIntDefaults) == GUT_ConfigGUI::LastIntConfig - 2);
} // namespace

void GUT_ConfigGUI::Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
                         std::map<StringConfig_t, UT_String>& strings)
{
    for (int id = 0; id <= LastBoolConfig; ++id)
        bools[static_cast<BoolConfig_t>(id)] = kBoolDefaults[id];
    UT_ConfigCore const* const core = UT_Config<UT_ConfigCore>::GetInstance();
    ints[ProductNumber] = core ? core->GetProductNumber() : 0;
    ints[ProductNumberMac] = core ? core->GetProductNumberMac() : 0;
    ints[VersionNumber] = core ? core->GetVersionNumber() : 0;
    for (int id = 3; id <= LastIntConfig; ++id)
        ints[static_cast<IntConfig_t>(id)] = kIntDefaults[id - 3];
    strings[HelpStringsTable] = UT_String("UI_HelpStrings");
    strings[HelpDocument] = UT_String();
    strings[HelpPDF] = UT_String();
    strings[TutorialProjectExtensions] = UT_String("zvpd;zvp;kxp;kxa;plp;drv1;drv2;drv3");
    strings[OpenProjectFolder] = UT_String();
    strings[SampleProject2] = UT_String();
}

void GUT_ConfigGUI::GetWindowsMenuOrder(std::list<int>&) {}

void GUT_ConfigGUI::GetToolBarsMenuOrder(std::list<UT_String>&) {}
