// Templates meet the scenes: a media scene dragged whole, a template's drawings updating a level that came
// from it (and taken back), the merge placement remembered per frame and element, and new templates made from
// the objects selected in the drawing view.
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_PageLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CommandTestProject.h"
#include "DB_ErrorLog.h"
#include "DB_RegisterObjList.h"
#include "DC_DrawingToolsService.h"
#include "DC_TemplateCommands.h"
#include "DD_CellItrDragAdapter.h"
#include "DD_CreateMediaDragObjImpl.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingDragAdapter.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_DrawingUpdateInfo.h"
#include "DD_FileDragAdapter.h"
#include "DD_TemplateUpdateDragAdapter.h"
#include "GR_Box2d.h"
#include "GR_DrawingAccess.h"
#include "GR_LayerNode.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "TB_CatalogNode.h"
#include "TB_FileNodes.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_ComplexCommand.h"
#include "UT_NodePosition.h"
#include "UT_Rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace template_commands_test
{
namespace
{
using command_test_project::TestProject;

std::vector<GR_StrokeData*> Square(double x, double y, double side)
{
    auto* const data = new GR_StrokeData();
    GR_BezierPath2d& path = data->GetPath();
    path.Append(GR_Point2d(x, y), true);
    path.Append(GR_Point2d(x + side, y), true);
    path.Append(GR_Point2d(x + side, y + side), true);
    path.Append(GR_Point2d(x, y), true);
    return {data};
}

GR_VectorDrawingObj* Vector(AS_DrawingLevelObj& level, DopeSheetDrawingId const& id)
{
    AS_DopeSheetDrawingObj* drawing = level.GetDrawing(id);
    return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
}

// A layer of the type with one square on top of the drawing.
void AddLayer(GR_VectorDrawingObj& drawing, GR_Layer::LayerType type)
{
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(&drawing);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    std::vector<GR_StrokeData*> records = Square(0, 0, 10);
    access.CreateLayerAbove(records, type, nullptr);
    access.EndOperations(true);
}

unsigned int TopNodes(GR_VectorDrawingObj const& drawing)
{
    return drawing.GetRootnode() ? drawing.GetRootnode()->CountImmediateChildren() : 0u;
}

std::set<DopeSheetDrawingId> DrawingIds(AS_DrawingLevelObj const& level)
{
    std::set<DopeSheetDrawingId> ids;
    for (auto it = level.GetCommon()->BeginDrawing(); it != level.GetCommon()->EndDrawing(); ++it)
        ids.insert(it->second.GetDrawingId());
    return ids;
}

std::vector<DopeSheetLevelId> LiveLevels(CDopeSheetObj const& scene)
{
    std::vector<DopeSheetLevelId> ids;
    for (CDopeSheetObj::LevelListElem const& elem : scene.GetLevelList())
        if (elem.GetLevel() && !elem.IsDeleted())
            ids.push_back(elem.GetLevel()->GetLevelId());
    return ids;
}

AS_COVisIdx ColumnOf(CDopeSheetObj& scene, AS_DopeSheetLevelObj const& level)
{
    return scene.GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level.GetLevelId());
}

AS_CellIterator CellOf(CDopeSheetObj& scene, AS_DopeSheetLevelObj const& level, int frame)
{
    AS_CellIterator iterator(&scene, scene.GetSPCompositionOrder());
    AS_COVisIdx const column = ColumnOf(scene, level);
    iterator.SetSelection(frame, column, frame, column);
    iterator.SetCurrentPos(frame, column);
    return iterator;
}

// The drawing tools as the template commands reach them: the paste cascade moves 0.05 model units each time
// and the calls are counted.
class FakeTools : public DC_DrawingToolsService
{
public:
    FakeTools() { _instance = this; }
    bool CalculateFinalPastePos(CGraphicOps const&, GR_Point2d const&, UT_Rect const&, bool, OffsetPair& pair,
                                GR_Vector2d& offset) override
    {
        ++placements;
        pair.second = GR_Vector2d(pair.second.x + 0.05, pair.second.y + 0.05);
        offset = GR_Vector2d(pair.first.x + pair.second.x, pair.first.y + pair.second.y);
        return false;
    }
    void ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                              MovedColours&) override
    {
        offsets.push_back(offset);
        moved += static_cast<int>(strokes.size());
    }
    void ResetCurrentTool() override { ++resets; }
    void RefreshAllEditors() override { ++refreshes; }

    int placements = 0;
    int resets = 0;
    int refreshes = 0;
    int moved = 0;
    std::vector<GR_Vector2d> offsets;
};

class TemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_source = m_t.AddVector("V");
        m_first = m_t.Draw(*m_source, 0, 2);
        m_second = m_t.Draw(*m_source, 2, 1);
        AddLayer(*Vector(*m_source, m_first), GR_Layer::eBrushLayer);
        DD_DrawingDragAdapter drag(*m_t.scene, *m_source);
        m_template = std::make_unique<TB_ZorvaneTemplate>(nullptr, UT_String("Walk.zvt"), drag);
        ASSERT_TRUE(TB_NodeRegistry::GetCurrent()->InsertTemplateNode(m_template.get()));
    }
    void TearDown() override { TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(m_template->GetId()); }

    // The template dropped as a new level whose drawings remember where they came from.
    AS_DrawingLevelObj* DropTemplate()
    {
        std::vector<DopeSheetLevelId> const before = LiveLevels(*m_t.scene);
        DD_DropMode mode(DD_DropMode::eOverwrite);
        mode.m_copy = true;
        mode.SetTemplateSource(m_template->GetId(), m_template->GetVersionId());
        std::unique_ptr<UT_Command> undo(DD_FileDragAdapter::DropTemplateNode(
            *m_template, *m_t.scene, *m_t.scene->GetSPCompositionOrder(), mode, true,
            AS_COVisIdx(AS_COVisIdx::eAllGroup, 0), 0, false, m_t.project.get(), true, nullptr));
        for (DopeSheetLevelId const& id : LiveLevels(*m_t.scene))
            if (std::find(before.begin(), before.end(), id) == before.end())
                return dynamic_cast<AS_DrawingLevelObj*>(m_t.scene->GetLevelPtr(id));
        return nullptr;
    }

    TestProject m_t;
    AS_VectorGraphicLevelObj* m_source = nullptr;
    DopeSheetDrawingId m_first;
    DopeSheetDrawingId m_second;
    std::unique_ptr<TB_ZorvaneTemplate> m_template;
};
} // namespace

TEST_F(TemplateTest, AMediaSceneDragsWholeWithEveryFrameOfEveryLevel)
{
    AS_MediaObj media(*m_template, AS_DopeSheetId(AS_MediaManager::kFirstSceneId));
    EXPECT_EQ(media.GetDragObject(), nullptr) << "no maker installed yet";
    DD_CreateMediaDragObjImpl maker;
    std::unique_ptr<DS_GridDragObject> drag(media.GetDragObject());
    auto* cells = dynamic_cast<DD_CellItrDragAdapter*>(drag.get());
    ASSERT_NE(cells, nullptr);
    DD_DragLevelDescriptorList const* descriptors = cells->GetLevelDescriptorList();
    ASSERT_NE(descriptors, nullptr);
    EXPECT_EQ(descriptors->GetDragCompareInfo(), "VEC");
    DD_DragLevelDescriptor const* descriptor = descriptors->GetLevelDescriptor(0);
    ASSERT_NE(descriptor, nullptr);
    ASSERT_EQ(descriptor->CountSequences(), 1u);
    long start = -1;
    long count = -1;
    descriptor->GetSequence(0, start, count);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 2) << "the template holds the level's two drawings, one frame each";
}

TEST_F(TemplateTest, TemplateIdsOfALevelAreSortedOnceEachWithTheHandMadeOnes)
{
    AS_DrawingLevelObj* dropped = DropTemplate();
    ASSERT_NE(dropped, nullptr);
    std::vector<UT_Id> ids;
    DC_UpdateFromTemplate::GetTemplateIds(*dropped, ids);
    EXPECT_EQ(ids, std::vector<UT_Id>{m_template->GetId()});
    m_t.Draw(*dropped, 5, 1);
    ids.clear();
    DC_UpdateFromTemplate::GetTemplateIds(*dropped, ids);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_NE(std::find(ids.begin(), ids.end(), UT_Id(0)), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), m_template->GetId()), ids.end());
}

TEST_F(TemplateTest, AnUpdateGivesChangedDrawingsTheTemplatesContentAndItsInverseTakesItBack)
{
    AS_DrawingLevelObj* dropped = DropTemplate();
    ASSERT_NE(dropped, nullptr);
    // The drawing that came from the template's first drawing lost its layer since.
    AS_DopeSheetDrawingObj* edited = dropped->GetDrawing(0);
    ASSERT_TRUE(edited && Vector(*dropped, edited->GetDrawingId()));
    ASSERT_EQ(TopNodes(*Vector(*dropped, edited->GetDrawingId())), 1u);
    edited->SetDrawingObj(new GR_VectorDrawingObj);
    std::set<DopeSheetDrawingId> const drawings = DrawingIds(*dropped);

    DC_UpdateFromTemplate update(
        m_t.project.get(), CellOf(*m_t.scene, *dropped, 0),
        AS_COVisIdxCol{ColumnOf(*m_t.scene, *m_source), ColumnOf(*m_t.scene, *dropped)});
    DD_DrawingUpdateInfoCol infos;
    update.CheckChangedDrawings(infos);
    std::set<DopeSheetDrawingId> listed;
    for (auto it = infos.Begin(); it != infos.End(); ++it)
        if (it->m_commonLevelId == dropped->GetCommonLevelId())
            listed.insert(it->m_drawingId);
    EXPECT_EQ(listed, drawings) << "both drawings stem from the template";

    std::unique_ptr<UT_ComplexCommand> undo(update.Update(infos, false));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(TopNodes(*Vector(*dropped, edited->GetDrawingId())), 1u) << "the template's layer is back";
    EXPECT_EQ(DrawingIds(*dropped), drawings);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    ASSERT_NE(Vector(*dropped, edited->GetDrawingId()), nullptr);
    EXPECT_EQ(TopNodes(*Vector(*dropped, edited->GetDrawingId())), 0u) << "undo gives the edit back";
    EXPECT_EQ(DrawingIds(*dropped), drawings);

    // Columns without drawings from a template update nothing.
    DC_UpdateFromTemplate none(m_t.project.get(), CellOf(*m_t.scene, *m_source, 0),
                               AS_COVisIdxCol{ColumnOf(*m_t.scene, *m_source)});
    DD_DrawingUpdateInfoCol empty;
    none.CheckChangedDrawings(empty);
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(none.Update(empty, false), nullptr);
}

TEST_F(TemplateTest, TheTemplatesOwnLevelTakesItsDrawingsByNameOthersGetNewOnes)
{
    DD_DropMode mode;
    ASSERT_EQ(mode.m_drawingMode, 2);
    struct Case
    {
        char const* name;
        bool ownLevel;
        std::size_t added;
    };
    AS_VectorGraphicLevelObj* other = m_t.AddVector("W");
    m_t.Draw(*other, 0, 1);
    for (Case const& c :
         {Case{"the level the template was made from", true, 0}, Case{"another level", false, 2}})
    {
        SCOPED_TRACE(c.name);
        AS_DrawingLevelObj& target = c.ownLevel ? static_cast<AS_DrawingLevelObj&>(*m_source) : *other;
        std::set<DopeSheetDrawingId> const before = DrawingIds(target);
        std::unique_ptr<DD_DragLevelList> levels;
        std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
        std::unique_ptr<DD_DragBmpList> bitmaps;
        int version = 0;
        m_template->GetDragLevelList(levels, descriptors, bitmaps, version);
        ASSERT_TRUE(levels && descriptors);
        DD_TemplateUpdateDragAdapter adapter(levels.release(), descriptors.release(), bitmaps.release());
        std::unique_ptr<UT_Command> undo(
            adapter.DropToLevel(m_t.project.get(), *m_t.scene, CellOf(*m_t.scene, target, 0), mode, target));
        EXPECT_EQ(DrawingIds(target).size(), before.size() + c.added);
        if (c.added == 0)
            continue;
        ASSERT_NE(undo, nullptr);
        std::unique_ptr<UT_Command> redo(undo->Execute());
        EXPECT_EQ(DrawingIds(target), before);
    }
}

TEST_F(TemplateTest, APegTemplateLeavesAVectorLevelAloneAndItsScratchLevelGoes)
{
    AS_DopeSheetLevelObj* peg = m_t.AddOfType(AS_DopeSheetLevelType::ePeg, "P");
    ASSERT_NE(peg, nullptr);
    DD_CellItrDragAdapter drag(*m_t.scene, *m_t.scene->GetSPCompositionOrder(),
                               AS_COVisIdxCol{ColumnOf(*m_t.scene, *peg)}, 0, 3, DD_DragMode());
    ASSERT_EQ(drag.GetLevelDescriptorList()->GetDragCompareInfo(), "PEG");
    DD_TemplateUpdateDragAdapter adapter(drag.GetLevelList(), drag.GetLevelDescriptorList(),
                                         drag.GetDragBmpList());
    drag.ReleaseParts();
    std::vector<DopeSheetLevelId> const levels = LiveLevels(*m_t.scene);
    int const columns = m_t.scene->GetSPCompositionOrder()->GetSize();
    std::set<DopeSheetDrawingId> const drawings = DrawingIds(*m_source);

    DD_DrawingUpdateInfoCol infos;
    EXPECT_TRUE(adapter.QueryUpdateDrawings(DD_DropMode(), *m_source, infos));
    EXPECT_EQ(infos.Size(), 0u);
    EXPECT_EQ(adapter.DropToLevel(m_t.project.get(), *m_t.scene, CellOf(*m_t.scene, *m_source, 0),
                                  DD_DropMode(), *m_source),
              nullptr);
    EXPECT_EQ(LiveLevels(*m_t.scene), levels);
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), columns);
    EXPECT_EQ(DrawingIds(*m_source), drawings);
}

// --- merge ---

namespace
{
class MergeTest : public TemplateTest
{
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        DC_ImportAndMergeTemplateCommand::ClearOffsets();
        m_ops.SetWindowCoord(UT_Rect(0, 0, 200, 100));
        m_box.AddClosed(GR_Point2d(-0.1, -0.1));
        m_box.AddClosed(GR_Point2d(0.1, 0.1));
    }

    GR_Vector2d Offset(int frame, TB_Node* node = nullptr, AS_DrawingLevelObj* level = nullptr,
                       bool pageFlag = false)
    {
        AS_DrawingLevelObj& target = level ? *level : static_cast<AS_DrawingLevelObj&>(*m_source);
        DC_ImportAndMergeTemplateCommand merge(node ? node : m_template.get(), m_t.project.get(),
                                               m_t.scene->GetDopeSheetId(), CellOf(*m_t.scene, target, frame),
                                               true, m_view, m_box, &m_ops, pageFlag, nullptr);
        merge.CalcOffset();
        return merge.GetOffset();
    }

    FakeTools m_tools;
    CGraphicOps m_ops;
    UT_Rect m_view = UT_Rect(0, 0, 200, 100);
    GR_Box2d m_box;
};

void ExpectNear(GR_Vector2d const& actual, double x, double y)
{
    EXPECT_NEAR(actual.x, x, 1e-9);
    EXPECT_NEAR(actual.y, y, 1e-9);
}
} // namespace

TEST_F(MergeTest, RepeatedMergesAtOneFrameCascadeAndAnotherFrameStartsAtTheOrigin)
{
    // The view shows the model origin: the first merge lands on it without asking the select tool.
    ExpectNear(Offset(0), 0.0, 0.0);
    EXPECT_EQ(m_tools.placements, 0);
    ExpectNear(Offset(0), 0.05, 0.05);
    ExpectNear(Offset(0), 0.10, 0.10);
    ExpectNear(Offset(1), 0.0, 0.0);
    ExpectNear(Offset(0), 0.15, 0.15);
    EXPECT_EQ(m_tools.placements, 3);
}

TEST_F(MergeTest, AViewAwayFromTheOriginAsksThePastePlacementFromTheBoxCentre)
{
    VS_Matrix shift;
    shift.TranslateMatrix(5.0f, 0.0f, 0.0f);
    m_ops.SetModelMatrix(shift);
    ExpectNear(Offset(0), 0.05, 0.05);
    EXPECT_EQ(m_tools.placements, 1);
}

TEST_F(MergeTest, APageElementCentresTheTemplateWhenThePageFlagIsSet)
{
    auto* page = dynamic_cast<AS_PageLevelObj*>(m_t.AddOfType(AS_DopeSheetLevelType::ePage, "Page"));
    ASSERT_NE(page, nullptr);
    DopeSheetDrawingId const id = m_t.Draw(*page, 0, 1);
    auto* pageObject = dynamic_cast<GR_PageObj*>(page->GetDrawing(id)->GetDrawingObj());
    ASSERT_NE(pageObject, nullptr);
    GR_PageElementObj* element = pageObject->CreatePageElement(nullptr);
    GR_Box2d box;
    box.AddClosed(GR_Point2d(0.2, 0.4));
    box.AddClosed(GR_Point2d(0.6, 0.8));
    element->SetBBox(box);
    ASSERT_TRUE(pageObject->SetCurrentPageElement(element));
    GR_Vector2d const centred = Offset(0, nullptr, page, true);
    EXPECT_NEAR(centred.x, 0.4, 0.02);
    EXPECT_NEAR(centred.y, 0.6, 0.02);
    // Without the page flag the element is not looked at.
    ExpectNear(Offset(1, nullptr, page, false), 0.0, 0.0);
}

TEST_F(MergeTest, OnlyVectorTemplatesMergeAndAMergeHandsItsOffsetToTheLevel)
{
    TB_ImageFileNode image(nullptr, UT_String("still.png"), TB_TemplateNode::Bytes{1, 2, 3}, false);
    DC_ImportAndMergeTemplateCommand refused(&image, m_t.project.get(), m_t.scene->GetDopeSheetId(),
                                             CellOf(*m_t.scene, *m_source, 0), true, m_view, m_box, &m_ops,
                                             false, nullptr);
    EXPECT_EQ(refused.Execute(), nullptr);

    Offset(0);
    DC_ImportAndMergeTemplateCommand merge(m_template.get(), m_t.project.get(), m_t.scene->GetDopeSheetId(),
                                           CellOf(*m_t.scene, *m_source, 0), true, m_view, m_box, &m_ops,
                                           false, nullptr);
    std::unique_ptr<UT_Command> undo(merge.Execute());
    ExpectNear(m_source->GetDropOffset(), 0.05, 0.05);
    EXPECT_EQ(m_tools.resets, 1);
    EXPECT_EQ(m_tools.refreshes, 1);
    EXPECT_EQ(m_source->GetCellCount(), 3) << "a merge writes no cells of its own";
}

// --- new template ---

namespace
{
class FakeSelection : public DC_TemplateSelection
{
public:
    int CountPrimaryObjects() const override { return static_cast<int>(layers.size()); }
    int CountPrimaryTextObjects() const override { return 0; }
    std::vector<GR_PageElementObj*> GetPageElements() const override { return elements; }
    GR_Box2d GetBoundingBox() const override
    {
        GR_Box2d box;
        box.AddClosed(GR_Point2d(0.0, 0.0));
        box.AddClosed(GR_Point2d(10.0, 10.0));
        return box;
    }
    void GetOriginalStrokes(std::vector<LayerStrokes>& out) const override
    {
        for (auto const& [type, strokes] : layers)
        {
            LayerStrokes layer;
            layer.m_type = type;
            for (int i = 0; i < strokes; ++i)
                layer.m_strokes.push_back(Square(i * 20.0, 0, 10).front());
            out.push_back(layer);
        }
    }
    std::vector<GR_TextLayer*> GetTextLayers() const override { return {}; }

    std::vector<std::pair<GR_Layer::LayerType, int>> layers;
    std::vector<GR_PageElementObj*> elements;
};

// The drawing of the template's one frame.
std::unique_ptr<GR_DrawingObj> TemplateDrawing(TB_ZorvaneTemplate& node)
{
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    node.GetDragLevelList(levels, descriptors, bitmaps, version);
    if (!levels || levels->CountLevel() != 1)
        return nullptr;
    auto const* sequence = dynamic_cast<DD_DragSequence const*>(levels->GetLevel(0)->GetSequence(0));
    auto const* frame = sequence && sequence->CountFrames() == 1
                            ? dynamic_cast<DD_DragFrame const*>(sequence->GetFrame(0))
                            : nullptr;
    if (!frame)
        return nullptr;
    DB_RegisterObjList registers;
    std::set<UT_String> names;
    return std::unique_ptr<GR_DrawingObj>(dynamic_cast<GR_DrawingObj*>(
        DD_LoadDrawingFromDataStore(*frame, registers, nullptr, false, AS_DopeSheetId(1), names)));
}

class NewTemplateTest : public TemplateTest
{
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        m_ops.SetWindowCoord(UT_Rect(0, 0, 200, 100));
        ASSERT_TRUE(TB_NodeRegistry::GetCurrent()->InsertTemplateNode(&m_catalog));
    }
    void TearDown() override
    {
        for (auto it = m_catalog.Begin(); it != m_catalog.End(); ++it)
            TB_NodeRegistry::GetCurrent()->RemoveTemplateNode((*it)->GetId());
        TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(m_catalog.GetId());
        TemplateTest::TearDown();
    }

    UT_Command* Make(char const* name, AS_DrawingLevelObj* level = nullptr)
    {
        AS_DrawingLevelObj& source = level ? *level : static_cast<AS_DrawingLevelObj&>(*m_source);
        DC_NewTemplateFromSelectionCommand command(
            m_t.project.get(), m_t.scene->GetDopeSheetId(), true, &m_catalog, m_selection, &m_ops,
            CellOf(*m_t.scene, source, 0), UT_String(name), nullptr, nullptr);
        UT_Command* inverse = command.Execute();
        m_name = command.GetName().utf8();
        return inverse;
    }

    TB_ZorvaneTemplate* Child(std::string const& name)
    {
        for (auto it = m_catalog.Begin(); it != m_catalog.End(); ++it)
            if ((*it)->GetName().utf8() == name)
                return dynamic_cast<TB_ZorvaneTemplate*>(*it);
        return nullptr;
    }

    FakeTools m_tools;
    FakeSelection m_selection;
    CGraphicOps m_ops;
    TB_CatalogNode m_catalog{nullptr, UT_String("Local"), false};
    std::string m_name;
};
} // namespace

TEST_F(NewTemplateTest, SelectedLayersBecomeTheTemplatesLayersInOrderAndTheLevelKeepsNoTrace)
{
    m_selection.layers = {{GR_Layer::eBrushLayer, 2}, {GR_Layer::ePencilLayer, 1}};
    std::set<DopeSheetDrawingId> const drawings = DrawingIds(*m_source);
    std::unique_ptr<UT_Command> undo(Make("Tree"));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(m_name, "Tree.zvt");
    EXPECT_EQ(DrawingIds(*m_source), drawings);
    EXPECT_EQ(m_tools.moved, 3);
    ASSERT_EQ(m_tools.offsets.size(), 2u);
    // The view's centre (model origin) minus the selection's centre (5, 5).
    EXPECT_NEAR(m_tools.offsets[0].x, -5.0, 1e-6);
    EXPECT_NEAR(m_tools.offsets[0].y, -5.0, 1e-6);

    TB_ZorvaneTemplate* made = Child("Tree.zvt");
    ASSERT_NE(made, nullptr);
    std::unique_ptr<GR_DrawingObj> const drawing = TemplateDrawing(*made);
    auto const* vector = dynamic_cast<GR_VectorDrawingObj const*>(drawing.get());
    ASSERT_NE(vector, nullptr);
    ASSERT_EQ(TopNodes(*vector), 2u);
    struct Expected
    {
        GR_Layer::LayerType type;
        std::size_t strokes;
    };
    Expected const expected[] = {{GR_Layer::eBrushLayer, 2}, {GR_Layer::ePencilLayer, 1}};
    for (unsigned int n = 0; n < 2; ++n)
    {
        UT_NodePosition position;
        position.Append(0);
        position.Append(n);
        auto const* node = dynamic_cast<GR_LayerNode const*>(position.GetNode(*vector->GetRootnode()));
        ASSERT_TRUE(node && node->GetLayer()) << "layer (0, " << n << ")";
        EXPECT_EQ(node->GetLayer()->GetLayerType(), expected[n].type);
        EXPECT_EQ(node->GetLayer()->GetStrokeCount(), expected[n].strokes);
    }

    // The same name again is made unique; undo takes the node away.
    std::unique_ptr<UT_Command> second(Make("Tree"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_name, "Tree(2).zvt");
    EXPECT_EQ(m_catalog.CountChildren(), 2u);
    std::unique_ptr<UT_Command> redo(second->Execute());
    EXPECT_EQ(m_catalog.CountChildren(), 1u);
}

TEST_F(NewTemplateTest, ANameThatIsNoSinglePathComponentIsMadeOne)
{
    m_selection.layers = {{GR_Layer::eBrushLayer, 1}};
    for (char const* name : {"../../outside", "a/b", ".."})
    {
        SCOPED_TRACE(name);
        std::unique_ptr<UT_Command> undo(Make(name));
        ASSERT_NE(undo, nullptr);
        EXPECT_EQ(m_name.find('/'), std::string::npos) << m_name;
        EXPECT_NE(m_name, "...zvt");
        EXPECT_NE(Child(m_name), nullptr);
    }
    // With no name of its own the template takes the level's name.
    std::unique_ptr<UT_Command> undo(Make(""));
    EXPECT_EQ(m_name, "V.zvt");
}

TEST_F(NewTemplateTest, NothingSuitableGivesNothingAndLoggedErrorsGiveE1177)
{
    // Nothing selected.
    EXPECT_EQ(Make("Tree"), nullptr);
    // A level that is not a drawing level.
    m_selection.layers = {{GR_Layer::eBrushLayer, 1}};
    AS_DopeSheetLevelObj* peg = m_t.AddOfType(AS_DopeSheetLevelType::ePeg, "P");
    DC_NewTemplateFromSelectionCommand onPeg(m_t.project.get(), m_t.scene->GetDopeSheetId(), true, &m_catalog,
                                             m_selection, &m_ops, CellOf(*m_t.scene, *peg, 0),
                                             UT_String("Tree"), nullptr, nullptr);
    EXPECT_EQ(onPeg.Execute(), nullptr);
    EXPECT_EQ(m_catalog.CountChildren(), 0u);
    EXPECT_TRUE(m_t.m_recorder.m_messages.empty());

    std::set<DopeSheetDrawingId> const drawings = DrawingIds(*m_source);
    SmPtr<DB_ErrorLog> const log = CDatabaseManager::GetErrorLog();
    log->AddErrorMessage(UT_String("damaged"));
    EXPECT_EQ(Make("Tree"), nullptr);
    log->Clear();
    ASSERT_EQ(m_t.m_recorder.m_messages.size(), 1u);
    EXPECT_EQ(m_t.m_recorder.m_messages.front().utf8(), "Cannot create template.\n[E1177]");
    EXPECT_EQ(m_catalog.CountChildren(), 0u);
    EXPECT_EQ(DrawingIds(*m_source), drawings);
}

} // namespace template_commands_test
