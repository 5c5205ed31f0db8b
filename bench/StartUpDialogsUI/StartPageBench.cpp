// The start page as the program builds it: its form loaded through the program's form loader, the
// new-project form made inside it, the presets, seven recent files and the shipped tutorials filled in;
// beside it a plain QUiLoader load of the same form, which knows none of our widget classes and fills
// nothing.
#include "GUT_ConfigGUI.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "SU_ProjectWizard.h"
#include "UI_WidgetFactory.h"
#include "UT_Config.h"
#include "UserSettings.h"
#include "ZVSCoreConfig.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUiLoader>
#include <benchmark/benchmark.h>

#include <list>
#include <memory>

namespace
{
constexpr int kRecentFiles = 7;

// A home folder of the bench's own, so presets and settings never touch the user's.
QTemporaryDir& Home()
{
    static QTemporaryDir home;
    return home;
}

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "StartUpDialogsUIBench";
    static char* argv[] = {name, nullptr};
    static QApplication* const application = []
    {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", Home().path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (Home().path() + QStringLiteral("/.config")).toLocal8Bit());
        auto* const made = new QApplication(argc, argv);
        UserSettings::SetStoreFiles(Home().filePath(QStringLiteral("user.conf")),
                                    Home().filePath(QStringLiteral("system.conf")));
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig);
        UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI);
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        SU_ProjectWizard::RegisterWithFormLoader();
        return made;
    }();
    return *application;
}

// The form's bytes, read once: both sides build from memory, so neither measures the disk.
QByteArray const& Form()
{
    static QByteArray const bytes = []
    {
        QFile file(QStringLiteral(ZVS_SOURCE_DIR "/Resources/forms/SU_ProjectWizard.ui"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

std::list<UT_String> RecentFiles()
{
    std::list<UT_String> files;
    QDir const folder(Home().path());
    for (int i = 0; i < kRecentFiles; ++i)
    {
        QString const path = folder.filePath(QStringLiteral("project%1.zvp").arg(i));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write("x");
        files.emplace_back(path);
    }
    return files;
}

void BM_StartPageBuiltAndFilled(benchmark::State& state)
{
    Application();
    if (Form().isEmpty())
    {
        state.SkipWithError("the start page's form is missing");
        return;
    }
    std::list<UT_String> const recent = RecentFiles();
    for (auto _ : state)
    {
        QBuffer device;
        device.setData(Form());
        UI_WidgetFactory factory(nullptr);
        std::unique_ptr<SU_ProjectWizard> page(
            qobject_cast<SU_ProjectWizard*>(factory.load(&device, nullptr)));
        if (!page)
        {
            state.SkipWithError("the start page's form did not load");
            return;
        }
        page->FinishCreate();
        page->InitializeContents(recent);
        benchmark::DoNotOptimize(page.get());
    }
}
BENCHMARK(BM_StartPageBuiltAndFilled)->Unit(benchmark::kMillisecond);

void BM_PlainQUiLoaderLoad(benchmark::State& state)
{
    Application();
    for (auto _ : state)
    {
        QBuffer device;
        device.setData(Form());
        device.open(QIODevice::ReadOnly);
        QUiLoader loader;
        std::unique_ptr<QWidget> form(loader.load(&device, nullptr));
        if (!form)
        {
            state.SkipWithError("QUiLoader could not load the start page's form");
            return;
        }
        benchmark::DoNotOptimize(form.get());
    }
}
BENCHMARK(BM_PlainQUiLoaderLoad)->Unit(benchmark::kMillisecond);

// For scale: the page's form and the new-project form the page makes inside it, both loaded plainly.
void BM_PlainQUiLoaderLoadOfBothForms(benchmark::State& state)
{
    Application();
    QFile inner(QStringLiteral(ZVS_SOURCE_DIR "/Resources/forms/SU_NewProjectWidget.ui"));
    QByteArray const innerBytes = inner.open(QIODevice::ReadOnly) ? inner.readAll() : QByteArray();
    for (auto _ : state)
    {
        QUiLoader loader;
        QBuffer device;
        device.setData(Form());
        device.open(QIODevice::ReadOnly);
        std::unique_ptr<QWidget> form(loader.load(&device, nullptr));
        QBuffer innerDevice;
        innerDevice.setData(innerBytes);
        innerDevice.open(QIODevice::ReadOnly);
        QWidget* const made = form ? loader.load(&innerDevice, form.get()) : nullptr;
        if (!made)
        {
            state.SkipWithError("QUiLoader could not load the forms");
            return;
        }
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_PlainQUiLoaderLoadOfBothForms)->Unit(benchmark::kMillisecond);

} // namespace
