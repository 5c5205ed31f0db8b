// The layered-file import: bitmaps and placements as the Photoshop reader hands them over, a document's
// layers becoming the current cell and new levels placed and shown as in the document, and the lists and
// report texts of files that are too large, of a refused mode or broken.

#include "IM_BitmapFactoryImpl.h"
#include "AS_BaseLevelElement.h"
#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CommandTestProject.h"
#include "GR_BitmapDrawingObj.h"
#include "IM_GeneralFileImporter.h"
#include "PsdTestDocuments.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace im_bitmap_factory_impl_test
{
using namespace command_test_project;
using namespace psd_test_documents;

IM_GeneralFileImporter& Importer()
{
    return *static_cast<IM_GeneralFileImporter*>(DC_AbstractFileImporter::_instance);
}

TEST(BitmapFactoryTest, AddBitmapTurnsDocumentOffsetsIntoModelUnitsWithYUpwards)
{
    IM_BitmapFactoryImpl factory(true, nullptr);
    SDK_RGBA_Base<unsigned char> pixels[2];
    pixels[1].red = 9;
    factory.AddBitmap(u"/x/Scene.psd", 2, 1, {0.1, -0.2, 0.5, 0.5}, false, pixels);
    ASSERT_EQ(factory.GetBitmaps().size(), 1u);
    IM_BitmapFactoryImpl::Entry const& entry = factory.GetBitmaps()[0];
    EXPECT_DOUBLE_EQ(entry.second.offsetX, 375);
    EXPECT_DOUBLE_EQ(entry.second.offsetY, 750);
    EXPECT_DOUBLE_EQ(entry.second.scaleX, 0.5);
    EXPECT_DOUBLE_EQ(entry.second.scaleY, 0.5);
    EXPECT_FALSE(entry.second.visible);
    EXPECT_EQ(entry.first.second.utf8(), "/x/Scene.psd");
    EXPECT_EQ(entry.first.first->GetWidth(), 2u);
    EXPECT_FALSE(factory.CancelImport());
}

class LayeredImportTest : public ::testing::Test
{
protected:
    LayeredImportTest()
    {
        Importer().ClearError();
        m_level = m_t.AddBitmap("Base");
        m_t.Select(*m_level, 0);
    }
    ~LayeredImportTest() override { Importer().ClearError(); }

    PL_FileSpec Write(Bytes const& bytes, char const* name)
    {
        QString const path = m_t.Folder("psd").ToQString() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<char const*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        return PL_FileSpec(UT_String(path));
    }

    AS_BitmapLevelObj* LevelNamed(char const* name) const
    {
        for (int i = 0; i < m_t.scene->GetSPCompositionOrder()->GetSize(); ++i)
            if (auto* level = dynamic_cast<AS_BitmapLevelObj*>(
                    m_t.scene->GetLevelPtr(m_t.scene->GetSPCompositionOrder()->GetLevelId(i)));
                level && level->GetLevelName().utf8() == name)
                return level;
        return nullptr;
    }

    bool Visible(AS_BitmapLevelObj const* level) const
    {
        AS_SPCompositionOrder const& order = *m_t.scene->GetSPCompositionOrder();
        return order.IsSceneVisible(order.GetIdxFromLevelId(level->GetLevelId()));
    }

    static unsigned Width(AS_BitmapLevelObj const* level)
    {
        AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(0) : nullptr;
        auto* content = drawing ? dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
        return content && content->GetBitmap() ? content->GetBitmap()->GetWidth() : 0;
    }

    TestProject m_t;
    AS_BitmapLevelObj* m_level = nullptr;
};

TEST_F(LayeredImportTest, ThreeLayersFillTheCellAndTwoNewLevelsPlacedAndShownAsInTheDocument)
{
    // A 640 x 480 camera and a 400 x 300 document: one document pixel is 12.5 model units.
    TestLayer paper = Solid(0, 0, 300, 400, 250, 240, 230);
    paper.name = "Paper";
    TestLayer red = Solid(0, 0, 50, 100, 255, 0, 0);
    red.name = "Red";
    TestLayer hidden = Solid(100, 200, 140, 260, 0, 0, 255);
    hidden.flags = 2;
    hidden.name = "Hidden";
    Bytes const document = Document(400, 300, 3, 3, 8, {paper, red, hidden}, Bytes(3 * 400 * 300, 0));
    PL_FileSpec const file = Write(document, "AVeryLongDocumentName.psd");
    UT_ComplexCommand group;
    std::vector<PL_FileSpec> plain;
    ASSERT_TRUE(
        Importer().ImportPhotoshopFile({file}, m_t.Cell(), false, true, true, &group, plain, false, nullptr));
    EXPECT_EQ(Importer().NumberOfAddedLevels(), 3);
    EXPECT_TRUE(plain.empty());
    EXPECT_TRUE(Importer().GetErrors().empty());
    EXPECT_EQ(Width(m_level), 400u) << "the bottom layer goes into the current cell";
    EXPECT_EQ(m_level->GetLevelName().utf8(), "Base") << "a level that was there keeps its name";
    // The other layers' levels are named after their layers.
    AS_BitmapLevelObj* second = LevelNamed("Red");
    AS_BitmapLevelObj* third = LevelNamed("Hidden");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Width(second), 100u);
    EXPECT_EQ(Width(third), 60u);
    EXPECT_TRUE(Visible(m_level));
    EXPECT_TRUE(Visible(second));
    EXPECT_FALSE(Visible(third)) << "a hidden layer gives an invisible level";
    // The whole document sits centred at scale 1; the red layer's centre is 150 and 125 pixels off.
    EXPECT_DOUBLE_EQ(m_level->GetPegStaticScaleEW(), 1.0);
    EXPECT_NEAR(m_level->GetOffsetEW(), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(second->GetPegStaticScaleEW(), 0.25);
    EXPECT_NEAR(second->GetOffsetEW(), -150 * 12.5, 1e-6);
    EXPECT_NEAR(second->GetOffsetNS(), 125 * 12.5, 1e-6);

    std::unique_ptr<UT_Command> redo(group.Execute());
    EXPECT_EQ(LevelNamed("Red"), nullptr) << "undo takes the new levels away";
    EXPECT_EQ(m_level->GetCellCount(), 0);
}

TEST_F(LayeredImportTest, TooLargeRefusedAndBrokenFilesAreListedEachInItsPlace)
{
    Bytes const big = Document(5000, 5000, 3, 3, 8, {}, {});
    Bytes const deep = Document(4, 4, 3, 3, 16, {}, Bytes(96, 0));
    PL_FileSpec const large = Write(big, "large.psd");
    PL_FileSpec const sixteen = Write(deep, "deep.psd");
    PL_FileSpec const missing(UT_String(m_t.Folder("psd").ToQString() + "/missing.psd"));
    UT_ComplexCommand group;
    std::vector<PL_FileSpec> plain;
    EXPECT_FALSE(Importer().ImportPhotoshopFile({large, sixteen, missing}, m_t.Cell(), false, true, true,
                                                &group, plain, false, nullptr));
    EXPECT_EQ(Importer().NumberOfAddedLevels(), 0);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0], sixteen) << "a refused mode comes back to be imported flat";
    ASSERT_EQ(Importer().GetErrors().size(), 1u);
    EXPECT_EQ(
        Importer().GetErrors()[0].utf8(),
        "This PSD mode is not supported. Original layers not preserved\n(Supported modes are 8 bit RGB, "
        "Grayscale and Multichannel)\n" +
            sixteen.GetDisplayFilePath(true).utf8() + "\n" +
            "The following files are of unsupported size:\n[E1218]\n" +
            large.GetDisplayFilePath(true).utf8() + "\n" + missing.GetDisplayFilePath(true).utf8() + "\n");
    EXPECT_TRUE(group.IsEmpty());
}

// A file named .psd whose signature or header is not a Photoshop document's is said to be of the wrong
// kind, not of an unsupported colour mode, and is not read on as a flat picture either; a document beside it
// still comes in.
TEST_F(LayeredImportTest, AFileThatIsNoPhotoshopDocumentIsRefusedAsSuch)
{
    Bytes const good = Document(4, 4, 3, 3, 8, {}, Bytes(48, 0));
    Bytes wrongSignature = good;
    wrongSignature[0] = 'P';
    wrongSignature[1] = 'N';
    wrongSignature[2] = 'G';
    Bytes wrongVersion = good;
    wrongVersion[5] = 7;
    Bytes const cut(good.begin(), good.begin() + 10);
    struct Case
    {
        char const* name;
        Bytes bytes;
    };
    for (Case const& c :
         {Case{"signature.psd", wrongSignature}, Case{"version.psd", wrongVersion}, Case{"cut.PSD", cut}})
    {
        Importer().ClearError();
        PL_FileSpec const broken = Write(c.bytes, c.name);
        PL_FileSpec const document = Write(good, "document.psd");
        UT_ComplexCommand group;
        std::vector<PL_FileSpec> plain;
        EXPECT_FALSE(Importer().ImportPhotoshopFile({broken, document}, m_t.Cell(), false, true, true, &group,
                                                    plain, false, nullptr))
            << c.name;
        EXPECT_TRUE(plain.empty()) << c.name;
        ASSERT_EQ(Importer().GetErrors().size(), 1u) << c.name;
        EXPECT_EQ(Importer().GetErrors()[0].utf8(),
                  std::string("Cannot import file ") + c.name + ".\n[E1219]");
        EXPECT_EQ(Width(m_level), 4u) << "the document beside it is imported, " << c.name;
        delete group.Execute();
    }
}

TEST_F(LayeredImportTest, AFileWhoseLayersCannotBeReadIsListedUnderUnsupportedFeatures)
{
    Bytes const whole = Document(4, 4, 3, 3, 8, {Solid(0, 0, 2, 2, 1, 2, 3)}, Bytes(48, 0));
    // The first channel's rows are cut short (the merged image, the global mask, the channels' last 16 bytes
    // go): the layer's decode fails and nothing is imported.
    std::ptrdiff_t const dropped = 48 + 2 + 4 + 3 * 6 - 2;
    ASSERT_GT(static_cast<std::ptrdiff_t>(whole.size()), dropped);
    Bytes const document(whole.begin(), whole.end() - dropped);
    PL_FileSpec const file = Write(document, "cut.psd");
    UT_String report;
    UT_String modes;
    UT_String sizes;
    std::vector<PL_FileSpec> plain;
    UT_ComplexCommand group;
    EXPECT_EQ(IM_BitmapFactoryImpl::ImportFiles(m_t.Cell(), {file}, m_t.project.get(), &group, report, true,
                                                true, plain, modes, sizes, false, 81000001, nullptr),
              0);
    EXPECT_EQ(report.utf8(), "PSD files reported the following messages:\n\n\nUnsupported Features:\n" +
                                 file.GetFilePath().utf8() + "\n");
}

TEST_F(LayeredImportTest, NewLevelsForLayeredFilesComeOnePerLayerNamedAfterItsLayer)
{
    std::vector<TestLayer> layers = {Solid(0, 0, 30, 40, 9, 9, 9), Solid(0, 0, 10, 10, 1, 1, 1),
                                     Solid(5, 5, 20, 20, 2, 2, 2)};
    layers[0].name = "Sky";
    layers[1].name = "Hills";
    layers[2].name = "Base";
    Bytes const document = Document(40, 30, 3, 3, 8, layers, Bytes(3 * 40 * 30, 0));
    PL_FileSpec const file = Write(document, "Landscape.psd");
    int const before = m_t.scene->GetSPCompositionOrder()->GetSize();
    UT_ComplexCommand group;
    ASSERT_TRUE(Importer().AddAndInsertIllustratorFile(50, {file}, true, &group, m_t.Cell(), true, nullptr,
                                                       true, false, true, false));
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), before + 3) << "a level for each layer";
    EXPECT_EQ(LevelNamed("Landscape.psd"), nullptr) << "the level made for the file takes its layer's name";
    for (char const* name : {"Sky", "Hills"})
        EXPECT_NE(LevelNamed(name), nullptr) << name;
    // A layer named like a level that was there takes a name of its own.
    EXPECT_NE(LevelNamed("Base 2"), nullptr);
    EXPECT_EQ(m_level->GetCellCount(), 0) << "the current element is left alone";
    std::unique_ptr<UT_Command> redo(group.Execute());
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), before);

    // Flattened, the document is one level named after the file.
    UT_ComplexCommand flat;
    ASSERT_TRUE(Importer().AddAndInsertIllustratorFile(50, {file}, false, &flat, m_t.Cell(), true, nullptr,
                                                       true, false, true, false));
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), before + 1);
    EXPECT_NE(LevelNamed("Landscape.psd"), nullptr);
    std::unique_ptr<UT_Command> back(flat.Execute());
}

// What ImageMagick writes by default for a layered document (zlib-compressed channels) comes in as one level
// a layer, named after its layer, each at its layer's size.
TEST_F(LayeredImportTest, ImageMagicksDefaultLayeredDocumentComesInLayerByLayerWithTheNames)
{
    QString const folder = m_t.Folder("psd").ToQString();
    QString const document = folder + "/Magick.psd";
    QStringList arguments;
    struct Layer
    {
        char const* name;
        char const* size;
        char const* colour;
    };
    for (Layer const& layer :
         {Layer{"Red", "32x24", "red"}, Layer{"Green", "16x12", "lime"}, Layer{"Blue", "8x8", "blue"}})
        arguments << "("
                  << "-size" << layer.size << QString("xc:") + layer.colour << "-set"
                  << "label" << layer.name << ")";
    arguments << "("
              << "-clone"
              << "0--1"
              << "-background"
              << "none"
              << "-flatten"
              << ")"
              << "-insert"
              << "0"
              << "-depth"
              << "8" << document;
    QProcess convert;
    convert.start("convert", arguments);
    ASSERT_TRUE(convert.waitForFinished(60000) && convert.exitCode() == 0)
        << convert.readAllStandardError().toStdString();
    // The channels are zlib data: compression value 2.
    QFile written(document);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(written.readAll().contains(QByteArray("Blue", 4)));
    PL_FileSpec const file{UT_String(document)};
    int const before = m_t.scene->GetSPCompositionOrder()->GetSize();
    UT_ComplexCommand group;
    ASSERT_TRUE(Importer().AddAndInsertIllustratorFile(50, {file}, true, &group, m_t.Cell(), true, nullptr,
                                                       true, false, true, false));
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), before + 3) << "a level for each layer";
    EXPECT_EQ(Width(LevelNamed("Red")), 32u);
    EXPECT_EQ(Width(LevelNamed("Green")), 16u);
    EXPECT_EQ(Width(LevelNamed("Blue")), 8u);
    std::unique_ptr<UT_Command> redo(group.Execute());
}

// A compression this reader does not know is named in the message.
TEST_F(LayeredImportTest, AnUnknownCompressionIsNamedInTheMessage)
{
    TestLayer layer = Solid(0, 0, 2, 2, 1, 2, 3);
    for (TestChannel& channel : layer.channels)
        channel.data[1] = 7;
    PL_FileSpec const file = Write(Document(4, 4, 3, 3, 8, {layer}, Bytes(48, 0)), "seven.psd");
    UT_String report;
    UT_String modes;
    UT_String sizes;
    std::vector<PL_FileSpec> plain;
    UT_ComplexCommand group;
    EXPECT_EQ(IM_BitmapFactoryImpl::ImportFiles(m_t.Cell(), {file}, m_t.project.get(), &group, report, true,
                                                true, plain, modes, sizes, false, 81000001, nullptr),
              0);
    EXPECT_EQ(report.utf8(), "PSD files reported the following messages:\n\n\nUnsupported Features:\n" +
                                 file.GetFilePath().utf8() + ": compression method 7\n");
}

TEST(LayerLevelNames, LayerNamesBecomeLevelNamesOfTheirPrintableCharacters)
{
    struct Case
    {
        std::string layer;
        std::string level;
    };
    for (Case const& c :
         {Case{"Sky", "Sky"}, Case{" Two words ", "Two words"}, Case{"Tab\there", "Tabhere"},
          Case{"Caf\xc3\xa9", "Caf\xc3\xa9"}, Case{"Caf\xe9", "Caf\xc3\xa9"}, Case{"\x01\x02", ""}})
        EXPECT_EQ(IM_BitmapFactoryImpl::LayerLevelName(c.layer).utf8(), c.level) << c.layer;
}

} // namespace im_bitmap_factory_impl_test
