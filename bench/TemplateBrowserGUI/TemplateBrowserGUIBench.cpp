// A library of 5,000 files in 50 catalogs loaded into the library tree, and a catalog of 500 files listed
// in the template list, beside the same names put into a plain QTreeWidget and QListWidget: the price of
// the records, the look-ups and the item texts the browser keeps.
#include "TB_CatalogRootNode.h"
#include "TB_FileNodes.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"

#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kCatalogs = 50;
constexpr int kPerCatalog = 100;
constexpr int kListed = 500;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "TemplateBrowserGUIBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* const application = new QApplication(argc, argv);
    return *application;
}

// One library of the template manager: 50 catalogs of 100 files, and a catalog of 500.
struct Library
{
    Library()
    {
        Application();
        TB_TemplateMgr::Clear();
        root = new TB_CatalogRootNode(UT_String("Bench"));
        for (int c = 0; c < kCatalogs; ++c)
        {
            auto* catalog = new TB_CatalogNode(root, UT_String(QStringLiteral("Catalog %1").arg(c)), false);
            root->AddChild(catalog);
            catalogNames.push_back(catalog->GetName().ToQString());
            for (int n = 0; n < kPerCatalog; ++n)
                catalog->AddChild(new TB_ImageFileNode(catalog,
                                                       UT_String(QStringLiteral("Frame %1.png").arg(n)),
                                                       TB_TemplateNode::Bytes{'p'}, false));
        }
        listed = new TB_CatalogNode(root, UT_String("Listed"), false);
        root->AddChild(listed);
        for (int n = 0; n < kListed; ++n)
        {
            QString const name = QStringLiteral("Pose %1.png").arg(n);
            listed->AddChild(
                new TB_ImageFileNode(listed, UT_String(name), TB_TemplateNode::Bytes{'p'}, false));
            listedNames.push_back(name);
        }
        TB_TemplateMgr::GetInstance()->InsertRootNode(root, PL_FileSpec(UT_String("/tmp/Bench/Bench.zvc")),
                                                      false);
    }
    TB_CatalogRootNode* root = nullptr;
    TB_CatalogNode* listed = nullptr;
    std::vector<QString> catalogNames;
    std::vector<QString> listedNames;
};

Library& Shared()
{
    static Library library;
    return library;
}

void BM_LibraryTreeLoad(benchmark::State& state)
{
    Library& library = Shared();
    TB_ItemCol items;
    TB_LeftTreeCtrl tree(items, nullptr, nullptr);
    for (auto _ : state)
    {
        tree.CrtlSyncToRootNodes();
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    (void)library;
}
BENCHMARK(BM_LibraryTreeLoad)->Unit(benchmark::kMillisecond);

void BM_PlainTreeLoad(benchmark::State& state)
{
    Library& library = Shared();
    QTreeWidget tree;
    for (auto _ : state)
    {
        tree.clear();
        auto* const top = new QTreeWidgetItem(&tree, {QStringLiteral("Bench")});
        for (QString const& name : library.catalogNames)
            new QTreeWidgetItem(top, {name});
        new QTreeWidgetItem(top, {QStringLiteral("Listed")});
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(BM_PlainTreeLoad)->Unit(benchmark::kMillisecond);

void BM_TemplateListCatalog(benchmark::State& state)
{
    Library& library = Shared();
    TB_ItemCol items;
    TB_RightListCtrl list(items, nullptr, nullptr, nullptr, false, false);
    TB_ItemId const parent = items.Add(TB_ItemElem(library.listed));
    for (auto _ : state)
    {
        list.Refresh(parent, false);
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_TemplateListCatalog)->Unit(benchmark::kMillisecond);

void BM_PlainListCatalog(benchmark::State& state)
{
    Library& library = Shared();
    QListWidget list;
    for (auto _ : state)
    {
        list.clear();
        for (QString const& name : library.listedNames)
            new QListWidgetItem(name, &list);
        list.sortItems();
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_PlainListCatalog)->Unit(benchmark::kMillisecond);
} // namespace
