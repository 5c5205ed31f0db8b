#include "BenchApplication.h"

#include "CGraphicOpsRend.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorModel.h"
#include "GUT_ConfigGUI.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_ConfigStrings.h"
#include "VS_FrameworkGL.h"
#include "ZVSCoreConfig.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace dopesheet_bench
{
namespace
{
// The product's exposure-sheet switches, as the program sets them.
class ProductGUIConfig : public GUT_ConfigGUI
{
public:
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        GUT_ConfigGUI::Init(bools, ints, strings);
        bools[ExposureSheetFixedHeight] = false;
        bools[ExposureSheetDropsInsert] = false;
    }
};

std::vector<std::function<void()>>& EndSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

bool& AnyFailed()
{
    static bool failed = false;
    return failed;
}

QApplication*& MadeApplication()
{
    static QApplication* application = nullptr;
    return application;
}
} // namespace

void AtEnd(std::function<void()> step)
{
    EndSteps().push_back(std::move(step));
}

void Fail(benchmark::State& state, std::string const& message)
{
    AnyFailed() = true;
    state.SkipWithError(message.c_str());
}

bool OnDisplay()
{
    return !qgetenv("DISPLAY").isEmpty() &&
           (qgetenv("QT_QPA_PLATFORM").isEmpty() || qgetenv("QT_QPA_PLATFORM") == "xcb");
}

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "DopeSheetGUIBench";
    static char* argv[] = {name, nullptr};
    static QApplication* const application = []
    {
        if (qgetenv("DISPLAY").isEmpty() && qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (OnDisplay())
            VS_FrameworkGL::PrepareApplication();
        auto* const made = new QApplication(argc, argv);
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig);
        UT_Config<GUT_ConfigGUI>::Register(new ProductGUIConfig);
        UT_Config<UT_ConfigStrings>::Register(new UT_ConfigStrings);
        CM_InstallColorCanvasObjRegistration();
        GR_InstallGraphicOpsRendFactory();
        GR_TopologyEngine::Install();
        GR_VectorModel::Install();
        MadeApplication() = made;
        return made;
    }();
    return *application;
}
} // namespace dopesheet_bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& steps = dopesheet_bench::EndSteps();
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        (*step)();
    steps.clear();
    delete dopesheet_bench::MadeApplication();
    return dopesheet_bench::AnyFailed() ? 1 : 0;
}
