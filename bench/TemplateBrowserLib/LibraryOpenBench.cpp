// Opening a saved library of 2,000 templates, beside reading the same catalog file's bytes whole with
// QFile::readAll in the same binary. Template files stay on disk until a template is first asked about, so
// the open reads the catalog only and must cost about what reading it costs. The open rows report "ratio" =
// open time / plain read time, which should stay within 5.

#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "DB_ErrorLog.h"
#include "DB_MemFile.h"
#include "DB_SaveLog.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "SmPtr.h"
#include "TB_CatalogRootNode.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr int kTemplates = 2000;

class SavedLibrary
{
public:
    SavedLibrary()
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        DD_DragLevelDescriptorList descriptors;
        DD_DragLevelList levels;
        DB_MemFile memory;
        CPersistentStore store(&memory, false);
        TB_ZorvaneTemplateWriter const writer(store, TB_Version::kSignature(), UT_String("(c)"),
                                              UT_String("Me"), TB_Version::kVersionCurrent(), &descriptors,
                                              &levels, nullptr);
        TB_TemplateNode::Bytes const bytes(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());

        m_catalog = PL_FileSpec(UT_String(m_folder.path() + QStringLiteral("/Bench.zvc")));
        TB_TemplateMgr* manager = TB_TemplateMgr::GetInstance();
        TB_CatalogRootNode* root = manager->NewGlobalRootNode(m_catalog, UT_String("Bench"));
        root->Lock(false);
        for (int i = 0; i < kTemplates; ++i)
        {
            UT_String const name = UT_String(QStringLiteral("T%1.zvt").arg(i));
            root->AddChild(
                new TB_ZorvaneTemplate(root, name, UT_String(), UT_String(), std::string(), bytes));
        }
        {
            SmPtr<DB_SaveLog> const log = CDatabaseManager::GetSaveLog();
            SmPtr<DB_ErrorLog> const errors = CDatabaseManager::GetErrorLog();
            TB_TemplateMgr::SaveTemplates(true, false, false);
            m_ok = !log->IsFailed() && errors->IsEmpty() && log->Execute();
        }
        TB_TemplateMgr::Clear();
    }

    PL_FileSpec const& Catalog() const { return m_catalog; }
    bool IsValid() const { return m_ok; }

    static SavedLibrary& Get()
    {
        static SavedLibrary library;
        return library;
    }

private:
    QTemporaryDir m_folder;
    PL_FileSpec m_catalog;
    bool m_ok = false;
};

double ReadSeconds(PL_FileSpec const& path)
{
    auto const start = std::chrono::steady_clock::now();
    QFile file(path.GetFilePath().ToQString());
    file.open(QIODevice::ReadOnly);
    QByteArray const bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.constData());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PlainRead(benchmark::State& state)
{
    SavedLibrary const& saved = SavedLibrary::Get();
    if (!saved.IsValid())
    {
        state.SkipWithError("the library could not be saved");
        return;
    }
    for (auto _ : state)
        ReadSeconds(saved.Catalog());
}

void OpenLibrary(benchmark::State& state)
{
    SavedLibrary const& saved = SavedLibrary::Get();
    if (!saved.IsValid())
    {
        state.SkipWithError("the library could not be saved");
        return;
    }
    double opened = 0.0;
    double read = 0.0;
    TB_TemplateMgr* manager = TB_TemplateMgr::GetInstance();
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        TB_CatalogRootNode* root = manager->OpenGlobalRootNode(saved.Catalog(), true, false, true);
        if (!root || root->CountChildren() != kTemplates)
        {
            state.SkipWithError("the library could not be opened");
            return;
        }
        opened += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        manager->DeleteRootNode(root);
        read += ReadSeconds(saved.Catalog());
        state.ResumeTiming();
    }
    state.counters["ratio"] = opened / read;
}
} // namespace

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLibrary)->Unit(benchmark::kMillisecond);
