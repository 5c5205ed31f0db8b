// The importer plug-in host: its filters and tables with and without the test plug-in, which plug-in files
// of a folder it loads, the importer it finds for a file, and the virtual order of the plug-in boundary.

#include "IM_FrameworkImpl.h"
#include "IM_MessageHandlerImpl.h"
#include "IM_PaletteManagerImpl.h"
#include "PL_FileSpec.h"
#include "SDK_Factories.h"
#include "ScopedTempRoot.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

namespace im_framework_impl_test
{

// A framework of the test's own over a folder holding the test plug-in under the given names.
class PlugInFolder
{
public:
    explicit PlugInFolder(std::vector<QString> const& names,
                          QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner)
        : m_folder(m_root.Outside() + "/PlugIns"), m_framework(&m_palettes, &m_messages)
    {
        QDir().mkpath(m_folder);
        for (QString const& name : names)
        {
            QFile::copy(ZVS_IMPORT_TEST_PLUGIN, m_folder + "/" + name);
            QFile::setPermissions(m_folder + "/" + name, permissions);
        }
    }
    IM_FrameworkImpl& Scan()
    {
        m_framework.ScanPlugins(m_folder);
        return m_framework;
    }
    QString const& Folder() const { return m_folder; }
    IM_FrameworkImpl& Framework() { return m_framework; }

private:
    test_support::ScopedTempRoot m_root;
    QString m_folder;
    IM_PaletteManagerImpl m_palettes;
    IM_MessageHandlerImpl m_messages;
    IM_FrameworkImpl m_framework;
};

std::string DrawingFilter(IM_FrameworkImpl const& framework)
{
    UT_String filter;
    framework.DrawingImportersDialogFilter(filter);
    return filter.utf8();
}

TEST(FrameworkTest, WithoutPlugInsOnlyIllustratorFilesAndTheBuiltInPhotoshopReaderAreListed)
{
    PlugInFolder empty({});
    IM_FrameworkImpl& framework = empty.Scan();
    EXPECT_EQ(DrawingFilter(framework),
              "All Supported Types (*.ai);;Illustrator Files (*.ai);;All Files (*)");
    IM_FrameworkImpl::FormatMap drawing{{"stale", {"x"}}};
    EXPECT_TRUE(framework.DrawingImportersFormats(drawing));
    EXPECT_TRUE(drawing.empty());
    IM_FrameworkImpl::FormatMap bitmap;
    EXPECT_TRUE(framework.BitmapImportersFormats(bitmap));
    EXPECT_EQ(bitmap, (IM_FrameworkImpl::FormatMap{{"PSD File", {"psd"}}}));
    // The program's own framework: no plug-in folder beside the test program.
    UT_String filter;
    IM_FrameworkImpl::GetAllDrawingImportersDialogFilter(filter);
    EXPECT_EQ(filter.utf8(), "All Supported Types (*.ai);;Illustrator Files (*.ai);;All Files (*)");
    EXPECT_EQ(IM_FrameworkImpl::GetInstance(), IM_FrameworkImpl::GetInstance());
    EXPECT_TRUE(IM_FrameworkImpl::GetInstance()->IsScanned());
}

TEST(FrameworkTest, TheTestPlugInAddsItsFormatsAndIsFoundByExtensionInAnyCase)
{
    PlugInFolder folder({"Foo.SO"});
    IM_FrameworkImpl& framework = folder.Scan();
    ASSERT_EQ(framework.GetLoadedModuleCount(), 1u);
    EXPECT_EQ(
        DrawingFilter(framework),
        "All Supported Types (*.pdf *.ai);;Illustrator Files (*.ai);;PDF Files(*.pdf *.ai);;All Files (*)");
    IM_FrameworkImpl::FormatMap drawing;
    framework.DrawingImportersFormats(drawing);
    EXPECT_EQ(drawing, (IM_FrameworkImpl::FormatMap{{"PDF Files", {"ai", "pdf"}}}));
    SDK_DrawingImporter* importer =
        framework.GetDrawingImporterFor(PL_FileSpec(UT_String("/work/Scene.PDF")));
    ASSERT_NE(importer, nullptr);
    EXPECT_STREQ(importer->GetFileDescription(), "PDF Files");
    EXPECT_EQ(framework.GetDrawingImporterFor(PL_FileSpec(UT_String("/work/Scene"))), nullptr);
    EXPECT_EQ(framework.GetDrawingImporterFor(PL_FileSpec(UT_String("/work/Scene.svg"))), nullptr);

    // Registering twice keeps one entry; unregistering a stranger changes nothing; the services are the
    // host's.
    framework.RegisterDrawingImporter(importer);
    framework.UnregisterDrawingImporter(reinterpret_cast<SDK_DrawingImporter*>(&drawing));
    framework.DrawingImportersFormats(drawing);
    EXPECT_EQ(drawing.size(), 1u);
    EXPECT_EQ(framework.GetMessageHandler(), framework.GetMessageHandlerImpl());
    EXPECT_EQ(framework.GetPaletteManager(), framework.GetPaletteManagerImpl());
    framework.UnregisterDrawingImporter(importer);
    EXPECT_EQ(framework.GetDrawingImporterFor(PL_FileSpec(UT_String("/work/Scene.pdf"))), nullptr);
}

TEST(FrameworkTest, OnlyOwnUnsharedSharedObjectsInsideTheFolderAreLoadedAndOnlyOnce)
{
    struct Case
    {
        std::vector<QString> names;
        QFile::Permissions permissions;
        std::size_t loaded;
    };
    QFile::Permissions const own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    Case const cases[] = {
        {{"Foo.SO"}, own, 1},
        {{"Foo.so.zip"}, own, 0},
        {{"Foo.bundle"}, own, 0},
        {{"Foo"}, own, 0},
        {{"a.so", "b.so"}, own, 2},
        {{"Shared.so"}, own | QFile::WriteGroup, 0},
        {{"Open.so"}, own | QFile::WriteOther, 0},
    };
    for (Case const& c : cases)
    {
        PlugInFolder folder(c.names, c.permissions);
        IM_FrameworkImpl& framework = folder.Scan();
        EXPECT_EQ(framework.GetLoadedModuleCount(), c.loaded) << c.names.front().toStdString();
        // A second scan of the same framework loads nothing more.
        framework.ScanPlugins();
        framework.ScanPlugins(folder.Folder());
        EXPECT_EQ(framework.GetLoadedModuleCount(), c.loaded) << c.names.front().toStdString();
    }

    // A link that leads out of the folder, and a folder others may write, are not followed.
    test_support::ScopedTempRoot outside;
    QString const elsewhere = outside.Outside() + "/elsewhere.so";
    ASSERT_TRUE(QFile::copy(ZVS_IMPORT_TEST_PLUGIN, elsewhere));
    PlugInFolder linked({});
    ASSERT_TRUE(QFile::link(elsewhere, linked.Folder() + "/link.so"));
    EXPECT_EQ(linked.Scan().GetLoadedModuleCount(), 0u);
    PlugInFolder open({"Foo.so"});
    ASSERT_EQ(::chmod(QFile::encodeName(open.Folder()).constData(), 0777), 0);
    EXPECT_EQ(open.Scan().GetLoadedModuleCount(), 0u);
}

TEST(FrameworkTest, TheEntryPointRunsOnceForAFrameworkThatScansTwice)
{
    PlugInFolder folder({"Counted.so"});
    IM_FrameworkImpl& framework = folder.Scan();
    framework.ScanPlugins(folder.Folder());
    ASSERT_EQ(framework.GetLoadedModuleCount(), 1u);
    void* module = IM_FrameworkImpl::LoadModule(PL_FileSpec(UT_String(folder.Folder() + "/Counted.so")));
    ASSERT_NE(module, nullptr);
    auto count =
        reinterpret_cast<int (*)()>(IM_FrameworkImpl::GetModuleFunction(module, "TestImporterInitCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(IM_FrameworkImpl::GetModuleFunction(module, "NoSuchEntry"), nullptr);
    EXPECT_EQ(IM_FrameworkImpl::LoadModule(PL_FileSpec(UT_String("Counted.so"))), nullptr)
        << "never searched for";
}

// ---------------------------------------------------------------- the boundary's virtual order

// The place of a virtual operation in its class's table under the g++ C++ ABI: a pointer to a virtual member
// holds 1 + the byte offset of its entry.
template <typename Member> long Slot(Member member)
{
    struct Raw
    {
        long pointer;
        long adjustment;
    } raw;
    static_assert(sizeof(member) == sizeof(raw));
    std::memcpy(&raw, &member, sizeof raw);
    return (raw.pointer - 1) / static_cast<long>(sizeof(void*));
}

TEST(BoundaryTest, VirtualOperationsKeepTheirPlacesInTheTables)
{
    // A destructor first takes two entries (complete and deleting).
    EXPECT_EQ(Slot(&SDK_Framework::RegisterDrawingImporter), 2);
    EXPECT_EQ(Slot(&SDK_Framework::GetPaletteManager), 9);
    EXPECT_EQ(Slot(&SDK_MessageHandler::HandleUnsupportedFeatureWarning), 3);
    EXPECT_EQ(Slot(&SDK_PaletteManager::FindOrAddPalette), 2);
    EXPECT_EQ(Slot(&SDK_PaletteManager::AddTexture), 8);
    EXPECT_EQ(Slot(&SDK_BitmapFactory::GetFramework), 0);
    EXPECT_EQ(Slot(static_cast<void (SDK_BitmapFactory::*)(char16_t const*, int, int, std::vector<double>,
                                                           bool, SDK_RGBA_Base<short> const*)>(
                  &SDK_BitmapFactory::AddBitmap)),
              3);
    EXPECT_EQ(Slot(&SDK_BitmapImporter::Import), 0);
    EXPECT_EQ(Slot(&SDK_BitmapImporter::GetExtension), 3);
    EXPECT_EQ(Slot(&SDK_DrawingImporter::SetCancel), 0);
    EXPECT_EQ(Slot(&SDK_DrawingImporter::GetExtension), 4);
    EXPECT_EQ(Slot(&SDK_DrawingFactory::BeginDrawing), 0);
    EXPECT_EQ(Slot(&SDK_DrawingFactory::AddStroke), 11);
    EXPECT_EQ(Slot(static_cast<SDK_ShaderID* (SDK_DrawingFactory::*)(SDK_ColorID const*)>(
                  &SDK_DrawingFactory::createShaderWith)),
              21);
    EXPECT_EQ(Slot(&SDK_DrawingFactory::GetModelWidth), 26);
    EXPECT_EQ(Slot(&SDK_DrawingFactory::closePath), 39);
    EXPECT_EQ(
        Slot(static_cast<SDK_ShaderID* (SDK_DrawingFactory::*)(CM_BaseColorObj const*, GR_Matrix2x3 const&)>(
            &SDK_DrawingFactory::createShaderWith)),
        40);
    SDK_RGBA_Base<unsigned char> const pixel;
    EXPECT_EQ((std::vector<int>{pixel.red, pixel.green, pixel.blue, pixel.alpha}),
              (std::vector<int>{0, 0, 0, 255}));
}

} // namespace im_framework_impl_test
