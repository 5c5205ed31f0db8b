// Vector edits become one undo step per gesture: undo and redo give back the stored bytes of the layer tree,
// a gesture that changes nothing leaves nothing, a layer made and erased in one gesture leaves no record, a
// replay that cannot find a drawing changes nothing, and the stored form of a command reads back the same.

#include "DT_VectorDrawingCommand.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DT_ToolContext.h"
#include "DrawToolFixture.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <QFile>

#include <memory>
#include <stdexcept>

namespace dt_vector_drawing_command_test
{

using namespace draw_tool_fixture;

namespace
{
std::vector<GR_StrokeData*> Square(double x, double y, double side)
{
    auto* const data = new GR_StrokeData();
    GR_BezierPath2d& path = data->GetPath();
    path.Append(GR_Point2d(x, y), true);
    path.Append(GR_Point2d(x + side, y), true);
    path.Append(GR_Point2d(x + side, y + side), true);
    path.Append(GR_Point2d(x, y + side), true);
    path.Append(GR_Point2d(x, y), true);
    data->SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(3), 2.0f, true));
    return {data};
}

std::vector<unsigned char> Bytes(DB_MemFile const& memory)
{
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

// The fuzz harness's seeds, written when ZVS_DRAWTOOL_SEEDS names a folder.
void WriteSeed(char const* name, DB_MemFile const& memory)
{
    QByteArray const folder = qgetenv("ZVS_DRAWTOOL_SEEDS");
    if (folder.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<char const*>(memory.GetBuffer()), memory.GetLength());
}
} // namespace

class VectorUndoTest : public DrawToolTest
{
protected:
    GR_DrawingAccess& Access() { return *tools->GetVectorToolContext()->GetCurrentDrawingAccess(); }
    // One gesture of the drawing tool manager's recorder.
    template <class Edit> void Gesture(char const* label, Edit edit)
    {
        DT_UndoRedo& recorder = tools->GetUndoRedo(Access());
        recorder.BeginUndo(UT_String(label));
        edit(Access());
        recorder.EndUndo();
    }
};

TEST_F(VectorUndoTest, UndoRedoUndoGiveTheSameBytes)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    Gesture("First",
            [](GR_DrawingAccess& access)
            {
                auto records = Square(0, 0, 50);
                access.CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
            });
    std::vector<unsigned char> const before = TreeBytes(*drawing);
    Gesture("Second",
            [](GR_DrawingAccess& access)
            {
                auto records = Square(20, 20, 50);
                access.CreateLayerAbove(records, GR_Layer::eRectangleLayer, nullptr);
                // The first layer changes too: its modification is snapshot once, before the first change.
                GR_Layer* const first = access.GetCurrentDrawing()->GetLayerAt(0);
                auto more = Square(100, 100, 10);
                access.Insert(more, first);
                auto again = Square(120, 120, 10);
                access.Insert(again, first);
            });
    std::vector<unsigned char> const after = TreeBytes(*drawing);
    ASSERT_NE(before, after);
    ASSERT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Second"));

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(TreeBytes(*drawing), before) << "undo " << round;
        ASSERT_TRUE(Undo().Redo());
        EXPECT_EQ(TreeBytes(*drawing), after) << "redo " << round;
    }
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), 0);
}

TEST_F(VectorUndoTest, GesturesThatLeaveTheDrawingAsItWasFileNothing)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    Gesture("Nothing", [](GR_DrawingAccess&) {});
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
    // A layer made and erased in the same gesture leaves no record at all.
    Gesture("Made and erased",
            [](GR_DrawingAccess& access)
            {
                auto records = Square(0, 0, 50);
                GR_Layer* const layer = access.CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
                ASSERT_NE(layer, nullptr);
                UT_NodePosition const position(access.GetCurrentDrawing()->GetTopLayerNode());
                access.BeginOperations(GR_DrawingAccess::eNormalFill);
                access.EraseNodeAt(position);
                access.EndOperations(true);
            });
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
    EXPECT_EQ(drawing->GetLayerCount(), 0);
}

TEST_F(VectorUndoTest, ARecordsDrawingIsItsOwnEvenWhenNoCellShowsItYet)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    DT_Util::UndoListener listener;
    Access().AddListener(&listener);
    auto records = Square(0, 0, 50);
    Access().CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
    Access().RemoveListener(&listener);
    std::unique_ptr<DT_VectorDrawingCommand> command(listener.Retrieve());
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->GetRecords().size(), 1u);
    AS_DrawingKey const key = command->GetRecords().front().key;
    EXPECT_EQ(key.m_level, vectorLevel->GetCommonLevelId());
    EXPECT_EQ(key.m_drawing, AS_GlobalCellIteratorObservable.GetDrawing()->GetDrawingId());
    EXPECT_EQ(key.m_scene, scene->GetDopeSheetId());

    // A drawing outside the scene is never filed under a key no drawing answers to.
    GR_VectorDrawingObj loose;
    GR_DrawingAccess looseAccess(nullptr);
    looseAccess.SetCurrentDrawing(&loose);
    DT_Util::UndoListener outside;
    looseAccess.AddListener(&outside);
    auto more = Square(0, 0, 50);
    ASSERT_NE(looseAccess.CreateLayerAbove(more, GR_Layer::eBrushLayer, nullptr), nullptr);
    looseAccess.RemoveListener(&outside);
    std::unique_ptr<DT_VectorDrawingCommand> none(outside.Retrieve());
    EXPECT_TRUE(!none || none->GetRecords().empty());
}

TEST_F(VectorUndoTest, AReplayThatCannotFindADrawingChangesNothing)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    Gesture("Layer",
            [](GR_DrawingAccess& access)
            {
                auto records = Square(0, 0, 50);
                access.CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
            });
    std::vector<unsigned char> const after = TreeBytes(*drawing);
    // The same command with a second record naming a drawing the level does not have.
    DB_MemFile memory;
    {
        DT_Util::UndoListener listener;
        Access().AddListener(&listener);
        auto records = Square(60, 60, 10);
        Access().CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
        Access().RemoveListener(&listener);
        std::unique_ptr<DT_VectorDrawingCommand> command(listener.Retrieve());
        ASSERT_NE(command, nullptr);
        CPersistentStore store(&memory, true);
        DT_Util::StoreCommand(store, command.get());
    }
    WriteSeed("one-inserted-layer", memory);
    std::vector<unsigned char> const withTwo = TreeBytes(*drawing);
    memory.Reset();
    std::unique_ptr<UT_Command> loaded;
    {
        CPersistentStore store(&memory, true);
        loaded.reset(DT_Util::LoadCommand(store));
    }
    auto* const vector = dynamic_cast<DT_VectorDrawingCommand*>(loaded.get());
    ASSERT_NE(vector, nullptr);
    // Rewrite the record's key to a drawing id nobody has, through the stored form.
    DB_MemFile edited;
    {
        CPersistentStore store(&edited, true);
        vector->Store(store);
    }
    std::vector<unsigned char> bytes = Bytes(edited);
    // tool-aware, has-selection, scene, count, then the key: scene, level, drawing.
    std::size_t const drawingOffset = 1 + 1 + 4 + 4 + 4 + 4;
    bytes[drawingOffset] = 0x77;
    DB_MemFile damaged;
    damaged.Write(bytes.data(), bytes.size());
    DT_VectorDrawingCommand broken;
    {
        CPersistentStore store(&damaged, true);
        broken.Load(store);
    }
    try
    {
        std::unique_ptr<UT_Command> inverse(broken.Execute());
        ADD_FAILURE() << "a missing drawing was replayed";
    }
    catch (std::exception const& error)
    {
        EXPECT_STREQ(error.what(), "DT_VectorDrawingCommand::GetDrawingWithInfo invalid drawing");
    }
    EXPECT_EQ(TreeBytes(*drawing), withTwo);
    (void)after;
}

TEST_F(VectorUndoTest, TheStoredFormReadsBackAndCountsItsSnapshots)
{
    // Three records, one with a 1000-byte snapshot shared by two of them.
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store << static_cast<unsigned int>(1);
        store << true << false << scene->GetDopeSheetId().GetId() << static_cast<unsigned int>(3);
        auto* const snapshot = new DB_MemFile();
        UT_SharedPtr<DB_MemFile> const keep(snapshot);
        std::vector<unsigned char> const thousand(1000, 0x5A);
        snapshot->Write(thousand.data(), thousand.size());
        AS_DrawingKey const key(scene->GetDopeSheetId(), vectorLevel->GetCommonLevelId(),
                                DopeSheetDrawingId(1));
        for (int i = 0; i < 3; ++i)
        {
            store << key;
            store << static_cast<unsigned int>(i == 0 ? 0 : 1);
            store << static_cast<unsigned int>(2) << 0u << static_cast<unsigned int>(i);
            store << static_cast<unsigned int>(0);
            if (i == 0)
                store.BeginStoreShared(nullptr);
            else if (store.BeginStoreShared(snapshot))
            {
                snapshot->Store(store);
                store.EndStoreShared(snapshot);
            }
            AS_LevelsSelection().Store(store);
            store << CSelection();
            store << int(0);
        }
    }
    WriteSeed("three-records-shared-snapshot", memory);
    memory.Reset();
    std::unique_ptr<UT_Command> loaded;
    {
        CPersistentStore store(&memory, true);
        loaded.reset(DT_Util::LoadCommand(store));
    }
    auto* const command = dynamic_cast<DT_VectorDrawingCommand*>(loaded.get());
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->IsToolAware());
    ASSERT_EQ(command->GetRecords().size(), 3u);
    auto it = command->GetRecords().begin();
    EXPECT_EQ(it->snapshot.get(), nullptr);
    DB_MemFile const* const first = (++it)->snapshot.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((++it)->snapshot.get(), first);
    EXPECT_EQ(command->GetSize(), 3 * 92 + 1000 + 1000);

    // Written again, it gives the bytes it was read from.
    DB_MemFile again;
    {
        CPersistentStore store(&again, true);
        DT_Util::StoreCommand(store, command);
    }
    EXPECT_EQ(Bytes(again), Bytes(memory));
}

TEST_F(VectorUndoTest, AGestureOfThreeRecordsWithOneSnapshotCountsIt)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    Gesture("Two",
            [](GR_DrawingAccess& access)
            {
                auto a = Square(0, 0, 50);
                access.CreateLayerAbove(a, GR_Layer::eBrushLayer, nullptr);
                auto b = Square(10, 10, 50);
                access.CreateLayerAbove(b, GR_Layer::eBrushLayer, nullptr);
            });
    DT_Util::UndoListener listener;
    Access().AddListener(&listener);
    auto c = Square(5, 5, 5);
    Access().CreateLayerAbove(c, GR_Layer::eBrushLayer, nullptr);
    GR_Layer* const bottom = drawing->GetLayerAt(0);
    auto d = Square(70, 70, 5);
    Access().Insert(d, bottom);
    Access().RemoveListener(&listener);
    std::unique_ptr<DT_VectorDrawingCommand> command(listener.Retrieve());
    ASSERT_NE(command, nullptr);
    int snapshots = 0;
    int expected = 0;
    for (auto const& record : command->GetRecords())
    {
        expected += 92;
        if (record.snapshot)
        {
            ++snapshots;
            expected += static_cast<int>(record.snapshot->GetLength());
        }
    }
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(command->GetSize(), expected);
}

TEST_F(VectorUndoTest, AGroupOfRecordedEditsIsWrittenAndReadAsOne)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    auto group = std::make_unique<DT_Util::CommandGroup>();
    for (int i = 0; i < 3; ++i)
    {
        DT_Util::UndoListener listener;
        Access().AddListener(&listener);
        auto records = Square(10.0 * i, 0, 5);
        Access().CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
        Access().RemoveListener(&listener);
        group->Add(listener.Retrieve());
    }
    ASSERT_EQ(group->GetParts().size(), 3u);
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        DT_Util::StoreCommand(store, group.get());
    }
    WriteSeed("group-of-three", memory);
    memory.Reset();
    std::unique_ptr<UT_Command> loaded;
    {
        CPersistentStore store(&memory, true);
        loaded.reset(DT_Util::LoadCommand(store));
    }
    auto* const read = dynamic_cast<DT_Util::CommandGroup*>(loaded.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetParts().size(), 3u);
    // Run as one step, the group takes the three layers away again.
    ASSERT_EQ(drawing->GetLayerCount(), 3);
    std::unique_ptr<UT_Command> inverse(read->Execute());
    EXPECT_EQ(drawing->GetLayerCount(), 0);
    // A count of parts the bytes cannot hold is refused before anything is made.
    std::vector<unsigned char> bytes = Bytes(memory);
    bytes[0] = 0xFF;
    bytes[1] = 0xFF;
    DB_MemFile damaged;
    damaged.Write(bytes.data(), bytes.size());
    CPersistentStore store(&damaged, true);
    EXPECT_THROW(DT_Util::LoadCommand(store), DB_Exception);
}

TEST(DT_VectorDrawingCommandStandalone, ACommandWithoutRecordsHasNoInverse)
{
    DT_VectorDrawingCommand empty(nullptr, AS_DopeSheetId(1), false);
    EXPECT_EQ(empty.Execute(), nullptr);
    EXPECT_EQ(empty.GetSize(), 0);
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        DT_Util::StoreCommand(store, nullptr);
    }
    memory.Reset();
    CPersistentStore store(&memory, true);
    EXPECT_EQ(DT_Util::LoadCommand(store), nullptr);
}

} // namespace dt_vector_drawing_command_test
