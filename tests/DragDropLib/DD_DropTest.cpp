#include "AS_BitmapLevelObj.h"
#include "AS_BmpVectorizer.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_RegisterObjList.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayload.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_SharedCellsBank.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_VectorDrawingObj.h"
#include "SceneTestSupport.h"
#include "UT_ProgressLogger.h"

#include <gtest/gtest.h>

#include <memory>

namespace dd_drop_test
{

namespace
{

// One dragged level: the source level, the frames of its run and the name its properties carry.
struct Dragged
{
    AS_DrawingLevelObj* level;
    int from;
    int count;
    char const* name = nullptr;
};

// A level payload as the drag code builds it from real levels, sent through the payload bytes as a drop from
// another process would receive it.
class LevelPayload
{
public:
    LevelPayload(CDopeSheetObj& scene, std::vector<Dragged> const& levels,
                 DD_DragMode const& mode = DD_DragMode())
    {
        auto* descriptors = new DD_DragLevelDescriptorList;
        auto* list = new DD_DragLevelList(UT_String("drag"), scene.GetDopeSheetId());
        DB_RegisterObjList registers;
        for (Dragged const& dragged : levels)
        {
            DD_DrawingLevelDrop drop(*dragged.level);
            auto* descriptor =
                dragged.level->GetLevelType() == AS_DopeSheetLevelType::eBitmapDrawing
                    ? static_cast<DD_DragLevelDescriptor*>(new DD_DragBitmapLevelDescriptor(1, true))
                    : new DD_DragVectorLevelDescriptor(1, true, false);
            descriptor->AddSequence(dragged.from, dragged.count);
            descriptors->AddObjectDescriptor(descriptor, true);
            auto* level = new DD_DragLevel;
            if (dragged.name)
            {
                auto* properties = new DD_DragDataStore;
                properties->GetStore() << dragged.level->GetLevelId().GetId() << UT_String(dragged.name)
                                       << dragged.level->GetCommonLevelId().GetId();
                level->SetProperties(properties, true);
            }
            else
                level->SetProperties(drop.CreateLevelProperties(), true);
            level->AddSequence(dragged.from,
                               drop.CreateSequence(dragged.from, dragged.count, registers, mode,
                                                   scene.GetDopeSheetId(), nullptr),
                               true);
            list->AddLevel(level, true);
        }
        DD_DragObject const object(list, descriptors, nullptr);
        QByteArray const bytes =
            DD_DragPayload::Write(DD_DropMode(), object, VS_Vector(), VS_Vector(), UT_Id(0));
        DD_DragPayload::Head head = DD_DragPayload::ReadHead(bytes);
        m_descriptors.reset(dynamic_cast<DD_DragLevelDescriptorList*>(head.descriptor.release()));
        m_levels.reset(dynamic_cast<DD_DragLevelList*>(DD_DragPayload::ReadDataObject(bytes, head.version)));
    }

    std::unique_ptr<DD_DragLevelDescriptorList> m_descriptors;
    std::unique_ptr<DD_DragLevelList> m_levels;
};

// A level with drawings named 1, 2, ... each holding a new vector drawing, exposed by the given drawing
// numbers (0: an empty cell).
AS_DrawingLevelObj* LevelWithCells(CDopeSheetObj& scene, char const* name, std::vector<int> const& cells)
{
    AS_DrawingLevelObj* level = scene_test::AddVectorLevel(scene, name);
    std::map<int, DopeSheetDrawingId> drawings;
    for (int frame = 0; frame < static_cast<int>(cells.size()); ++frame)
    {
        int const number = cells[static_cast<std::size_t>(frame)];
        if (number == 0)
            continue;
        if (!drawings.contains(number))
        {
            AS_DopeSheetDrawingObj* drawing =
                level->CreateDopeSheetDrawingObj(UT_String(QString::number(number)));
            drawing->SetDrawingObj(new GR_VectorDrawingObj);
            drawings[number] = drawing->GetDrawingId();
        }
        level->CreateCells(frame, false, 1);
        level->SetCellDrawingId(drawings[number], frame);
    }
    return level;
}

std::vector<UT_String> CellNames(AS_DrawingLevelObj const& level)
{
    std::vector<UT_String> names;
    for (int frame = 0; frame < level.GetCellCount(); ++frame)
    {
        AS_DopeSheetDrawingObj const* drawing = level.GetDrawing(frame);
        names.push_back(drawing ? drawing->GetNameSuffix() : UT_String());
    }
    return names;
}

std::vector<UT_String> Names(std::initializer_list<char const*> names)
{
    std::vector<UT_String> out;
    for (char const* name : names)
        out.emplace_back(name);
    return out;
}

class DD_DropTest : public testing::Test
{
protected:
    DD_DropTest() : m_project(scene_test::NewProject())
    {
        m_source = scene_test::AddScene(*m_project, "Source");
        m_target = scene_test::AddScene(*m_project, "Target");
    }

    // Drops the payload as new levels at the end of the target scene, at frame.
    bool DropAsNew(LevelPayload const& payload, int frame,
                   DD_DropMode const& mode = DD_DropMode(DD_DropMode::eOverwrite))
    {
        AS_SPCompositionOrder& order = *m_target->GetSPCompositionOrder();
        m_infos.clear();
        if (!DD_CellItrDragUtil::BuildLevel(*payload.m_levels, *payload.m_descriptors, *m_target, order, true,
                                            AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), false, m_infos))
            return false;
        m_first = CSelection(-1, AS_COVisIdx());
        m_last = CSelection(-1, AS_COVisIdx());
        return DD_CellItrDragUtil::DropSequences(*payload.m_levels, *payload.m_descriptors, mode, *m_target,
                                                 m_project.get(), order, frame, m_infos, true, false, m_first,
                                                 m_last, m_banks, nullptr);
    }

    AS_DrawingLevelObj* Target(std::size_t i) const
    {
        return dynamic_cast<AS_DrawingLevelObj*>(m_target->GetLevelPtr(m_infos.at(i).m_levelId));
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CDopeSheetObj* m_source = nullptr;
    CDopeSheetObj* m_target = nullptr;
    std::vector<DD_CellItrDragUtil::LevelInfo> m_infos;
    CSelection m_first;
    CSelection m_last;
    DD_SharedCellsBankList m_banks;
};

} // namespace

TEST_F(DD_DropTest, TwoLevelsOfOneNameBecomeALevelAndItsClone)
{
    AS_DrawingLevelObj* a = LevelWithCells(*m_source, "A", {1, 2});
    AS_DrawingLevelObj* b = LevelWithCells(*m_source, "B", {1});
    LevelPayload const payload(*m_source, {{a, 0, 2}, {b, 0, 1, "A"}, {b, 0, 1, "C"}});
    ASSERT_TRUE(DropAsNew(payload, 0));
    ASSERT_EQ(m_infos.size(), 3u);
    EXPECT_EQ(m_target->GetNumberOfLevel(), 3);
    AS_DrawingLevelObj* first = Target(0);
    AS_DrawingLevelObj* clone = Target(1);
    ASSERT_TRUE(first && clone);
    EXPECT_NE(first, clone);
    EXPECT_EQ(first->GetCommonLevelId(), clone->GetCommonLevelId());
    EXPECT_EQ(m_infos[1].m_commonLevelId, m_infos[0].m_commonLevelId);
    EXPECT_EQ(clone->GetLevelName(), UT_String("A"));
    EXPECT_NE(Target(2)->GetCommonLevelId(), first->GetCommonLevelId());
    EXPECT_EQ(Target(2)->GetLevelName(), UT_String("C"));
    // The dragged common ids are the source levels'.
    EXPECT_EQ(m_infos[0].m_draggedCommonLevelId, a->GetCommonLevelId());
}

TEST_F(DD_DropTest, RunsMoveByTheDropFrameMinusTheFirstFrame)
{
    AS_DrawingLevelObj* a = LevelWithCells(*m_source, "A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3});
    AS_DrawingLevelObj* b = LevelWithCells(*m_source, "B", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1});
    LevelPayload const payload(*m_source, {{a, 10, 3}, {b, 12, 2}});
    ASSERT_TRUE(DropAsNew(payload, 3));
    EXPECT_EQ(CellNames(*Target(0)), Names({"", "", "", "1", "2", "3"}));
    EXPECT_EQ(CellNames(*Target(1)), Names({"", "", "", "", "", "1", "1"}));
    EXPECT_EQ(m_first.m_frame, 3);
    EXPECT_EQ(m_last.m_frame, 6);
    EXPECT_LT(m_first.m_idx.m_index, m_last.m_idx.m_index);
}

TEST_F(DD_DropTest, OneObjectOnThreeFramesIsOneDrawingInEachBank)
{
    AS_DrawingLevelObj* a = LevelWithCells(*m_source, "A", {1, 1, 1});
    LevelPayload const payload(*m_source, {{a, 0, 3}, {a, 0, 3, "Other"}});
    ASSERT_TRUE(DropAsNew(payload, 0));
    AS_DrawingLevelObj* first = Target(0);
    AS_DrawingLevelObj* second = Target(1);
    ASSERT_EQ(first->GetCommon()->GetDrawingCount(), 1u);
    EXPECT_EQ(first->GetCellDrawingId(0), first->GetCellDrawingId(2));
    EXPECT_EQ(CellNames(*first), Names({"1", "1", "1"}));
    // The second bank got a copy of its own.
    ASSERT_EQ(second->GetCommon()->GetDrawingCount(), 1u);
    GR_DrawingObj const* mine = first->GetDrawing(0)->GetLoadedDrawingObj();
    GR_DrawingObj const* theirs = second->GetDrawing(0)->GetLoadedDrawingObj();
    ASSERT_TRUE(mine && theirs);
    EXPECT_NE(mine, theirs);
}

TEST_F(DD_DropTest, ADrawingOfTheSameNameIsRenamedOrReplaced)
{
    AS_DrawingLevelObj* source = LevelWithCells(*m_source, "A", {3});
    source->GetDrawing(0)->SetNameSuffix(UT_String("3"));
    AS_DrawingLevelObj* target = LevelWithCells(*m_target, "T", {1, 2, 3});
    GR_DrawingObj* before = target->GetDrawing(UT_String("3"))->GetDrawingObj();
    LevelPayload const payload(*m_source, {{source, 0, 1}});
    struct Case
    {
        int drawingMode;
        char const* cellName;
        std::size_t drawings;
    };
    // 0: added under the next free name; 1: the drawing of that name takes the dropped object.
    for (Case const c : {Case{0, "4", 4u}, Case{1, "3", 4u}})
    {
        SCOPED_TRACE(c.drawingMode);
        DD_DropMode mode(DD_DropMode::eOverwrite);
        mode.m_drawingMode = c.drawingMode;
        DD_SharedCellsBankList banks;
        DD_DropContext context;
        DD_DrawingLevelDrop drop(*target);
        auto const* sequence =
            dynamic_cast<DD_DragSequence const*>(payload.m_levels->GetLevel(0)->GetSequence(0));
        ASSERT_TRUE(sequence);
        EXPECT_TRUE(drop.DropSequence(5, 1, *sequence, mode, banks, context, false,
                                      m_target->GetDopeSheetId(), m_target->GetSPCompositionOrder(),
                                      m_project.get(), nullptr));
        ASSERT_NE(target->GetDrawing(5), nullptr);
        EXPECT_EQ(target->GetDrawing(5)->GetNameSuffix(), UT_String(c.cellName));
        EXPECT_EQ(target->GetCommon()->GetDrawingCount(), c.drawings);
        DD_SharedCellsBank const* bank = banks.FindBank(UT_String("T"));
        ASSERT_TRUE(bank);
        EXPECT_EQ(bank->FindCell(UT_String("3")), UT_String(c.cellName));
        if (c.drawingMode == 1)
        {
            // The replaced object stays available for undo.
            EXPECT_NE(bank->FindCellStore(UT_String("3")), nullptr);
            EXPECT_NE(target->GetDrawing(UT_String("3"))->GetDrawingObj(), before);
        }
    }
}

namespace
{

class RecordingLogger : public UT_ProgressLogger
{
public:
    explicit RecordingLogger(std::vector<UT_String>& steps) : m_steps(steps) {}
    void ProcessLogStep(eStepType, UT_String const& text) override { m_steps.push_back(text); }
    bool ProcessIsCanceled() override { return false; }
    void ProcessUpdate() override {}

private:
    std::vector<UT_String>& m_steps;
};

// The import services' vectoriser does not live below this library; this one turns every bitmap into an
// empty vector drawing, which is all the drop hands over and takes back.
class EmptyVectorizer : public AS_BmpVectorizer
{
public:
    EmptyVectorizer() : AS_BmpVectorizer(nullptr, nullptr, nullptr) {}
    UT_ComplexCommand* VectorizeBmpCommand(UT_Progress*, bool, bool) override { return nullptr; }
    GR_VectorDrawingObj* VectorizeBitmapDrawingObj(GR_BitmapDrawingObj*) override
    {
        return new GR_VectorDrawingObj;
    }
    GR_VectorDrawingObj* VectorizeBitmap(BM_Bitmap const*) override { return new GR_VectorDrawingObj; }
};

} // namespace

TEST_F(DD_DropTest, BitmapsDroppedOnAVectorLevelArriveVectorised)
{
    auto* bitmaps = static_cast<AS_DrawingLevelObj*>(
        AS_BitmapLevelObj::BuildLevel(UT_String("Scan"), m_source->GetNextLevelId()));
    m_source->AddLevel(bitmaps, false);
    for (int frame = 0; frame < 2; ++frame)
    {
        AS_DopeSheetDrawingObj* drawing = bitmaps->CreateDopeSheetDrawingObj();
        drawing->SetDrawingObj(new GR_BitmapDrawingObj);
        bitmaps->CreateCells(frame, false, 1);
        bitmaps->SetCellDrawingId(drawing->GetDrawingId(), frame);
    }
    AS_DrawingLevelObj* target = LevelWithCells(*m_target, "V", {});
    LevelPayload const payload(*m_source, {{bitmaps, 0, 2}});
    std::vector<UT_String> steps;
    UT_ProgressLogger::SetImpl(new RecordingLogger(steps));
    EmptyVectorizer vectorizer;
    DD_DropContext context;
    context.m_vectorizer = &vectorizer;
    DD_DrawingLevelDrop drop(*target);
    auto const* sequence =
        dynamic_cast<DD_DragSequence const*>(payload.m_levels->GetLevel(0)->GetSequence(0));
    ASSERT_TRUE(sequence);
    EXPECT_TRUE(drop.DropSequence(0, 2, *sequence, DD_DropMode(DD_DropMode::eOverwrite), m_banks, context,
                                  false, m_target->GetDopeSheetId(), nullptr, nullptr, nullptr));
    UT_ProgressLogger::SetImpl(nullptr);
    EXPECT_EQ(steps, Names({"Vectorizing Bitmap 1", "Vectorizing Bitmap 2"}));
    ASSERT_EQ(target->GetCommon()->GetDrawingCount(), 2u);
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_NE(dynamic_cast<GR_VectorDrawingObj*>(target->GetDrawing(frame)->GetDrawingObj()), nullptr);
}

TEST_F(DD_DropTest, ADraggedLevelWithoutReceiverStaysOutOfTheDrop)
{
    AS_DrawingLevelObj* a = LevelWithCells(*m_source, "A", {1, 2});
    AS_DrawingLevelObj* target = LevelWithCells(*m_target, "T", {});
    LevelPayload const payload(*m_source, {{a, 0, 2}, {a, 0, 2}});
    std::vector<DD_CellItrDragUtil::LevelInfo> infos{
        {target->GetLevelId(), target->GetCommonLevelId(), a->GetCommonLevelId()}, {}};
    CSelection first(-1, AS_COVisIdx());
    CSelection last(-1, AS_COVisIdx());
    ASSERT_TRUE(DD_CellItrDragUtil::DropSequences(*payload.m_levels, *payload.m_descriptors,
                                                  DD_DropMode(DD_DropMode::eOverwrite), *m_target,
                                                  m_project.get(), *m_target->GetSPCompositionOrder(), 0,
                                                  infos, false, false, first, last, m_banks, nullptr));
    EXPECT_EQ(CellNames(*target), Names({"1", "2"}));
    EXPECT_EQ(m_target->GetNumberOfLevel(), 1);
    EXPECT_EQ(first.m_idx, last.m_idx);
}

TEST_F(DD_DropTest, BackOntoItsOwnLevelADropReplacesElsewhereItAdds)
{
    AS_DrawingLevelObj* source = LevelWithCells(*m_source, "A", {1});
    AS_DrawingLevelObj* other = LevelWithCells(*m_source, "B", {1});
    LevelPayload const payload(*m_source, {{source, 0, 1}});
    struct Case
    {
        AS_DrawingLevelObj* level;
        std::size_t drawings;
        char const* name;
    };
    // The payload names scene Source and level A's common level: only A takes it as its own drawing 1.
    for (Case const c : {Case{source, 1u, "1"}, Case{other, 2u, "2"}})
    {
        SCOPED_TRACE(c.level->GetLevelName().ToQString().toStdString());
        std::vector<DD_CellItrDragUtil::LevelInfo> const infos{
            {c.level->GetLevelId(), c.level->GetCommonLevelId(), source->GetCommonLevelId()}};
        CSelection first(-1, AS_COVisIdx());
        CSelection last(-1, AS_COVisIdx());
        DD_SharedCellsBankList banks;
        ASSERT_TRUE(DD_CellItrDragUtil::DropSequences(*payload.m_levels, *payload.m_descriptors,
                                                      DD_DropMode(DD_DropMode::eOverwrite), *m_source,
                                                      m_project.get(), *m_source->GetSPCompositionOrder(), 3,
                                                      infos, false, false, first, last, banks, nullptr));
        EXPECT_EQ(c.level->GetCommon()->GetDrawingCount(), c.drawings);
        ASSERT_NE(c.level->GetDrawing(3), nullptr);
        EXPECT_EQ(c.level->GetDrawing(3)->GetNameSuffix(), UT_String(c.name));
        EXPECT_EQ(first.m_frame, 3);
        EXPECT_EQ(last.m_frame, 3);
    }
}

namespace
{

// The drawing tools merge drawings; they live above this library. This one records where it was asked to.
class RecordingMerger : public DD_DrawingMerger
{
public:
    void MergeIn(AS_DrawingLevelObj&, int frame, GR_DrawingObj const& object, DD_DropMode const& mode,
                 CAnimationSetObj*, AS_SPCompositionOrder*, AS_DopeSheetId const&,
                 UT_ComplexCommand*) override
    {
        EXPECT_EQ(mode.m_writeMode, 4);
        m_frames.push_back(frame);
        m_objects.push_back(&object);
    }
    std::vector<int> m_frames;
    std::vector<GR_DrawingObj const*> m_objects;
};

} // namespace

TEST_F(DD_DropTest, AMergeHandsEachFrameToTheMergerAndMakesNoDrawing)
{
    AS_DrawingLevelObj* source = LevelWithCells(*m_source, "A", {1, 2});
    AS_DrawingLevelObj* target = LevelWithCells(*m_target, "T", {1, 0, 2});
    LevelPayload const payload(*m_source, {{source, 0, 2}});
    auto const* sequence =
        dynamic_cast<DD_DragSequence const*>(payload.m_levels->GetLevel(0)->GetSequence(0));
    ASSERT_TRUE(sequence);
    for (bool withMerger : {false, true})
    {
        SCOPED_TRACE(withMerger);
        RecordingMerger merger;
        DD_DropContext context;
        EXPECT_EQ(context.m_merger, nullptr) << "no merger is installed in this program";
        if (withMerger)
            context.m_merger = &merger;
        DD_DrawingLevelDrop drop(*target);
        EXPECT_EQ(drop.DropSequence(0, 2, *sequence, DD_DropMode(DD_DropMode::eMerge), m_banks, context,
                                    false, m_target->GetDopeSheetId(), nullptr, nullptr, nullptr),
                  withMerger);
        // Every dropped frame goes to the merger, which makes a missing cell itself; the drop itself leaves
        // the cells and the bank as they were.
        EXPECT_EQ(merger.m_frames, withMerger ? (std::vector<int>{0, 1}) : std::vector<int>{});
        EXPECT_EQ(CellNames(*target), Names({"1", "", "2"}));
        EXPECT_EQ(target->GetCommon()->GetDrawingCount(), 2u);
    }
}

TEST_F(DD_DropTest, ADrawingHandedToTheLevelMergesOnceInPlaceOfTheDroppedFrames)
{
    AS_DrawingLevelObj* source = LevelWithCells(*m_source, "A", {1, 2});
    AS_DrawingLevelObj* target = LevelWithCells(*m_target, "T", {1, 2, 2});
    LevelPayload const payload(*m_source, {{source, 0, 2}});
    auto const* sequence =
        dynamic_cast<DD_DragSequence const*>(payload.m_levels->GetLevel(0)->GetSequence(0));
    ASSERT_TRUE(sequence);
    GR_VectorDrawingObj handed;
    target->SetDroppedVectorDrObj(&handed);
    RecordingMerger merger;
    DD_DropContext context;
    context.m_merger = &merger;
    DD_DrawingLevelDrop drop(*target);
    EXPECT_TRUE(drop.DropSequence(1, 2, *sequence, DD_DropMode(DD_DropMode::eMerge), m_banks, context, false,
                                  m_target->GetDopeSheetId(), nullptr, nullptr, nullptr));
    EXPECT_EQ(merger.m_frames, std::vector<int>{1});
    EXPECT_EQ(merger.m_objects, std::vector<GR_DrawingObj const*>{&handed});
    // Another write mode does not look at it.
    EXPECT_TRUE(drop.DropSequence(0, 1, *sequence, DD_DropMode(DD_DropMode::eOverwrite), m_banks, context,
                                  false, m_target->GetDopeSheetId(), nullptr, nullptr, nullptr));
    EXPECT_EQ(merger.m_frames.size(), 1u);
    target->SetDroppedVectorDrObj(nullptr);
}

TEST_F(DD_DropTest, RunsOutsideTheReachableFramesAreNotWritten)
{
    AS_DrawingLevelObj* source = LevelWithCells(*m_source, "A", {1});
    AS_DrawingLevelObj* target = LevelWithCells(*m_target, "T", {});
    LevelPayload const payload(*m_source, {{source, 0, 1}, {source, 0, 1}});
    // Descriptors another process might send: a first entry without runs (the first frame is then 0) and a
    // second whose run lies far past any scene, or before frame 0.
    for (long start : {DD_CellItrDragUtil::kMaxDropFrame + 1, -5L})
    {
        SCOPED_TRACE(start);
        DD_DragLevelDescriptorList descriptors;
        descriptors.AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true, false), true);
        auto* descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
        descriptor->AddSequence(start, 1);
        descriptors.AddObjectDescriptor(descriptor, true);
        std::vector<DD_CellItrDragUtil::LevelInfo> const infos{
            {}, {target->GetLevelId(), target->GetCommonLevelId(), source->GetCommonLevelId()}};
        CSelection first(-1, AS_COVisIdx());
        CSelection last(-1, AS_COVisIdx());
        ASSERT_TRUE(DD_CellItrDragUtil::DropSequences(
            *payload.m_levels, descriptors, DD_DropMode(DD_DropMode::eOverwrite), *m_target, m_project.get(),
            *m_target->GetSPCompositionOrder(), 0, infos, false, false, first, last, m_banks, nullptr));
        EXPECT_EQ(target->GetCellCount(), 0);
        EXPECT_EQ(first.m_frame, -1);
    }
}

TEST_F(DD_DropTest, AnInsertKeepsTheRunThatFollowedExposedWithTheLastDroppedDrawing)
{
    AS_DrawingLevelObj* source = LevelWithCells(*m_source, "A", {1, 2});
    // Drawing 1 of the target is exposed for five cells from frame 1.
    AS_DrawingLevelObj* target = LevelWithCells(*m_target, "T", {3, 1, 1, 1, 1, 1});
    LevelPayload const payload(*m_source, {{source, 0, 2}});
    auto const* sequence =
        dynamic_cast<DD_DragSequence const*>(payload.m_levels->GetLevel(0)->GetSequence(0));
    ASSERT_TRUE(sequence);
    DD_DropMode mode(DD_DropMode::eInsert);
    mode.m_autoExtendExposure = true;
    mode.m_keyFrameMode = true;
    DD_DropContext context;
    DD_DrawingLevelDrop drop(*target);
    EXPECT_EQ(drop.ComputeDropSequenceRange(1, 2, mode), 2 + 5);
    EXPECT_TRUE(drop.DropSequence(1, 2, *sequence, mode, m_banks, context, false, m_target->GetDopeSheetId(),
                                  nullptr, nullptr, nullptr));
    // The dropped 1 lands as 4 (the target has a 1), 2 as itself; the five cells after them continue 2.
    EXPECT_EQ(CellNames(*target), Names({"3", "4", "2", "2", "2", "2", "2", "2"}));
}

} // namespace dd_drop_test
