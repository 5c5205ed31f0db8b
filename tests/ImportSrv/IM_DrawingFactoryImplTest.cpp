// The drawing factory importers build vector drawings through: strokes from anchors and control points, paths
// closed or not, pages and layers collected with their names, the current stroke style and colours, and the
// test plug-in drawing a page through it.

#include "IM_DrawingFactoryImpl.h"
#include "CAnimationSetObj.h"
#include "CommandTestProject.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "IM_FrameworkImpl.h"
#include "IM_MessageHandlerImpl.h"
#include "IM_PaletteManagerImpl.h"
#include "ScopedTempRoot.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <utility>

namespace im_drawing_factory_impl_test
{
using namespace command_test_project;

class DrawingFactoryTest : public ::testing::Test
{
protected:
    DrawingFactoryTest() { IM_FrameworkImpl::GetInstance()->SetCurrentProject(m_t.project.get()); }
    ~DrawingFactoryTest() override { IM_FrameworkImpl::GetInstance()->SetCurrentProject(nullptr); }

    TestProject m_t;
};

// A plug-in's layers keep the types the program knows; one of its own becomes the generic type, so that the
// drawing saved with it can be read again (the reader refuses a type it does not know).
TEST_F(DrawingFactoryTest, APlugInsOwnLayerTypeBecomesTheGenericOne)
{
    IM_DrawingFactoryImpl factory(false, nullptr);
    factory.BeginDrawing();
    factory.beginOperations();
    for (auto const& [asked, made] :
         {std::pair{102, 102}, std::pair{3, 3}, std::pair{55, 0}, std::pair{-7, 0}, std::pair{70000, 0}})
    {
        SCOPED_TRACE(asked);
        SDK_LayerID* layer = factory.createLayerAbove(asked);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(factory.getLayerType(layer), made);
    }
}

TEST_F(DrawingFactoryTest, AddStrokeMakesPiecesFromAnchorsAndTheControlPointsBetweenThem)
{
    IM_DrawingFactoryImpl factory(false, nullptr);
    factory.BeginDrawing();
    factory.beginOperations();
    SDK_LayerID* layer = factory.createLayerAbove(0);
    ASSERT_NE(layer, nullptr);
    // Drawn lines: a stroke that neither draws nor bounds paint would not outlive the batch.
    factory.SetCurrentStrokeStyle(SDK_DrawingFactory::eStyle4);
    factory.SetCurrentStrokeWidth(2.0f);
    SDK_Point points[] = {{0, 0}, {100, 200}, {300, 200}, {400, 0}};
    int const one[] = {0};
    EXPECT_EQ(factory.AddStroke(layer, 1, one, points), nullptr) << "one anchor makes nothing";
    EXPECT_EQ(factory.getFirstStroke(layer), nullptr);

    int const cubic[] = {0, 3};
    SDK_StrokeID* stroke = factory.AddStroke(layer, 2, cubic, points);
    ASSERT_NE(stroke, nullptr);
    GR_BezierPath2d const& path = factory.GetStrokeData().GetPath();
    ASSERT_EQ(path.GetNumPoints(), 4u);
    EXPECT_EQ(path.GetNumPieces(), 1);
    EXPECT_EQ(path.GetDegree(0), 3u);
    EXPECT_TRUE(path.IsOnCurve(0));
    EXPECT_FALSE(path.IsOnCurve(1));
    EXPECT_FALSE(path.IsOnCurve(2));
    EXPECT_TRUE(path.IsOnCurve(3));

    SDK_Point line[] = {{0, 0}, {10, 0}, {10, 10}};
    int const straight[] = {0, 1, 2};
    ASSERT_NE(factory.AddStroke(layer, 3, straight, line), nullptr);
    EXPECT_EQ(factory.GetStrokeData().GetPath().GetNumPieces(), 2);
    EXPECT_EQ(factory.GetStrokeData().GetPath().GetDegree(1), 1u);
    factory.endOperations();
    EXPECT_EQ(factory.getNumLayer(), 1);
    EXPECT_EQ(factory.getLayerType(nullptr), 0);
    EXPECT_NE(factory.getFirstStroke(factory.getDrawingLayer(0)), nullptr);
}

TEST_F(DrawingFactoryTest, ClosePathNeedsTwoPointsAnAnchorAndAnOpenEnd)
{
    IM_DrawingFactoryImpl factory(false, nullptr);
    factory.AppendPoint({1, 1}, true);
    EXPECT_FALSE(factory.closePath()) << "one point";
    factory.AppendPoint({5, 1}, true);
    factory.AppendPoint({1, 1}, true);
    EXPECT_FALSE(factory.closePath()) << "already ends where it starts";
    factory.clearStrokeData();
    factory.AppendPoint({0, 0}, false);
    factory.AppendPoint({4, 0}, false);
    EXPECT_FALSE(factory.closePath()) << "no anchor";
    factory.clearStrokeData();
    factory.AppendPoint({0, 0}, true);
    factory.AppendPoint({4, 0}, true);
    factory.AppendPoint({4, 4}, true);
    EXPECT_TRUE(factory.closePath());
    GR_BezierPath2d const& path = factory.GetStrokeData().GetPath();
    GR_Point2d const end = path.GetPoint(path.GetNumPoints() - 1);
    EXPECT_EQ(end.x, 0.0);
    EXPECT_EQ(end.y, 0.0);
}

TEST_F(DrawingFactoryTest, PagesAndLayersAreCollectedByNameAndEmptyOnesDropped)
{
    IM_DrawingFactoryImpl single(false, nullptr);
    EXPECT_TRUE(single.getModelBox().empty) << "before any drawing";
    single.BeginDrawing();
    single.EndDrawing(u"Nothing drawn");
    single.BeginDrawing();
    single.beginOperations();
    single.createLayerAbove(0);
    single.endOperations();
    single.BeginLayer();
    single.EndLayer(u"ignored");
    single.EndDrawing(u"Page 2");
    ASSERT_EQ(single.GetPageCount(), 2);
    EXPECT_TRUE(single.GetPageLists()[0].empty());
    ASSERT_EQ(single.GetPageLists()[1].size(), 1u);
    EXPECT_EQ(single.GetPageLists()[1][0].first.name.utf8(), "Page 2");
    EXPECT_TRUE(single.GetPageLists()[1][0].first.wholeDrawing);

    IM_DrawingFactoryImpl layered(true, nullptr);
    EXPECT_TRUE(layered.MultiLayerEnabled());
    layered.BeginDrawing();
    for (char16_t const* name : {u"Ink", u"Paint", u"Shade"})
    {
        layered.BeginLayer();
        layered.beginOperations();
        layered.createLayerAbove(0);
        layered.endOperations();
        layered.EndLayer(name);
    }
    layered.EndDrawing(u"Page");
    ASSERT_EQ(layered.GetPageLists().size(), 1u);
    std::vector<std::string> names;
    for (auto const& [info, drawing] : layered.GetPageLists()[0])
    {
        names.push_back(info.name.utf8());
        EXPECT_FALSE(info.wholeDrawing);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ink", "Paint", "Shade"}));
}

TEST_F(DrawingFactoryTest, TheCurrentStyleColoursAndFixedValuesAreWhatImportersAreTold)
{
    IM_DrawingFactoryImpl factory(false, nullptr);
    EXPECT_EQ(factory.GetModelWidth(), 2500.0);
    EXPECT_EQ(factory.GetRoundingQuantum(), 1.0 / 1024.0);
    EXPECT_FALSE(factory.CancelImport());
    EXPECT_EQ(factory.GetFramework(), IM_FrameworkImpl::GetInstance());
    factory.SetCurrentStrokeStyle(SDK_DrawingFactory::eStyle3);
    factory.SetCurrentStrokeStyle(static_cast<SDK_DrawingFactory::StrokeStyle>(7));
    EXPECT_EQ(factory.GetStrokeData().GetLineStyle().GetLineType(), GR_LineStyle::Hairline);
    factory.SetCurrentStrokeColor(nullptr);
    EXPECT_EQ(factory.GetStrokeData().GetLineStyle().GetColorID(), CM_ColorId_t(-1));
    factory.SetCurrentStrokeWidth(3.5f);
    EXPECT_EQ(factory.GetStrokeData().GetLineStyle().GetThickness(), 3.5f);

    SDK_ShaderID* eraser = factory.createEraser();
    ASSERT_NE(eraser, nullptr);
    factory.setCurrentShader(SDK_DrawingFactory::eSide1, eraser);
    EXPECT_EQ(factory.getCurrentColor(SDK_DrawingFactory::eSide1), eraser);
    EXPECT_EQ(factory.getCurrentColor(SDK_DrawingFactory::eSide0), nullptr);
    EXPECT_EQ(factory.createShaderWith(static_cast<SDK_ColorID const*>(nullptr)), nullptr);
    factory.SetCurrentColor(SDK_DrawingFactory::eSide1, static_cast<SDK_ColorID const*>(nullptr));
    EXPECT_EQ(factory.getCurrentColor(SDK_DrawingFactory::eSide1), nullptr);
}

TEST_F(DrawingFactoryTest, TheTestPlugInDrawsItsPageThroughTheFactory)
{
    test_support::ScopedTempRoot root;
    QString const folder = root.Outside() + "/PlugIns";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(ZVS_IMPORT_TEST_PLUGIN, folder + "/Square.so"));
    IM_PaletteManagerImpl palettes;
    IM_MessageHandlerImpl messages;
    IM_FrameworkImpl framework(&palettes, &messages);
    framework.ScanPlugins(folder);
    SDK_DrawingImporter* importer = framework.GetDrawingImporterFor(PL_FileSpec(UT_String("/tmp/Scene.pdf")));
    ASSERT_NE(importer, nullptr);
    IM_DrawingFactoryImpl factory(false, nullptr);
    SDK_FileSpec spec;
    ASSERT_TRUE(IM_MakeFileSpec(UT_String("/tmp/Scene.pdf"), spec));
    importer->SetCancel(false);
    EXPECT_EQ(importer->Import(spec, factory), 1);
    ASSERT_EQ(factory.GetPageLists().size(), 1u);
    ASSERT_EQ(factory.GetPageLists()[0].size(), 1u);
    GR_VectorDrawingObj* drawing = factory.GetPageLists()[0][0].second;
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(factory.GetPageLists()[0][0].first.name.utf8(), "Square");
    GR_Box2d const box = drawing->GetBox();
    EXPECT_NEAR(box.GetWidth(), 625.0, 2.0);
    importer->SetCancel(true);
    IM_DrawingFactoryImpl cancelled(false, nullptr);
    EXPECT_LT(importer->Import(spec, cancelled), 0);
}

} // namespace im_drawing_factory_impl_test
