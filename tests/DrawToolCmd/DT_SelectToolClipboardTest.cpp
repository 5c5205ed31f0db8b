// The select tool's clipboard: the payload's bytes on the system clipboard, a paste into the drawing copied
// from 5 view pixels off and a second one 10, into another drawing in place, each one undo step; the older
// format read as version 51; another tool's payload and damaged bytes paste nothing and record nothing. And
// the paste placement: each repeated paste 5 view pixels further, a restart 15 pixels to the right, then at
// the source position, and the middle of the view when nothing else stays inside it.
#include "DT_SelectToolClipboard.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_SelectTool.h"
#include "DT_Selection.h"
#include "DrawToolFixture.h"
#include "GR_VectorDrawingObj.h"
#include "PL_Clipboard.h"
#include "UT_Rect.h"
#include "UT_UndoRedoManager.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace dt_select_tool_clipboard_test
{
using namespace draw_tool_fixture;

TEST_F(DrawToolTest, ThePasteCascadeRestartsToTheRightThenAtTheSourceThenInTheMiddle)
{
    EXPECT_EQ(DT_SelectToolClipboard::GetToolHeader(), UT_String("DT_SelectTool"));
    // In the fixture's view a model unit is a pixel with y up: 5 pixels right and down are (5, -5).
    struct Case
    {
        char const* name;
        GR_Point2d centre;
        bool repeated;
        DT_SelectToolClipboard::OffsetPair entry;
        GR_Vector2d offset;
        DT_SelectToolClipboard::OffsetPair exit;
        bool unchanged;
    };
    using Pair = DT_SelectToolClipboard::OffsetPair;
    GR_Vector2d const zero(0, 0);
    Case const cases[] = {
        {"first paste", {400, 300}, false, Pair(zero, zero), zero, Pair(zero, zero), false},
        {"one step on", {400, 300}, true, Pair({0, 0}, {5, -5}), {10, -10}, Pair({0, 0}, {10, -10}), false},
        {"restart to the right",
         {400, 300},
         true,
         Pair({0, 0}, {400, -300}),
         {20, -5},
         Pair({15, 0}, {5, -5}),
         false},
        {"restart at the source",
         {700, 300},
         true,
         Pair({100, 0}, {0, 0}),
         {10, -10},
         Pair({0, 0}, {10, -10}),
         false},
        {"centred in the view",
         {5000, 300},
         true,
         Pair(zero, zero),
         {400 - 5000, 0},
         Pair({0, 0}, {-4600, 0}),
         false},
    };
    UT_Rect const client(0, 0, 800, 600);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pair pair = c.entry;
        GR_Vector2d offset(-1, -1);
        EXPECT_EQ(DT_SelectToolClipboard::CalculateFinalPastePos(view.ops, c.centre, client, c.repeated, pair,
                                                                 offset),
                  c.unchanged);
        EXPECT_NEAR(offset.x, c.offset.x, 1e-6);
        EXPECT_NEAR(offset.y, c.offset.y, 1e-6);
        EXPECT_NEAR(pair.first.x, c.exit.first.x, 1e-6);
        EXPECT_NEAR(pair.first.y, c.exit.first.y, 1e-6);
        EXPECT_NEAR(pair.second.x, c.exit.second.x, 1e-6);
        EXPECT_NEAR(pair.second.y, c.exit.second.y, 1e-6);
    }
    // Centring that gives the pair back as it came reports it: the offset already centres the objects.
    Pair centred(zero, {400 - 5000, 0});
    GR_Vector2d offset;
    EXPECT_TRUE(DT_SelectToolClipboard::CalculateFinalPastePos(view.ops, GR_Point2d(5000, 300), client, false,
                                                               centred, offset));
}

using Manager = DT_DrawingToolManager;

QByteArray ClipboardBytesOf(DB_MemFile& memory)
{
    memory.Reset();
    QByteArray bytes(static_cast<int>(memory.GetLength()), '\0');
    memory.Read(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return bytes;
}

// The fuzz harness's seeds, written when ZVS_DRAWTOOL_SEEDS names a folder.
void WriteSeed(char const* name, QByteArray const& bytes)
{
    QByteArray const folder = qgetenv("ZVS_DRAWTOOL_SEEDS");
    if (folder.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(folder) + QLatin1String("/../../SelectToolPayload/corpus/") +
               QString::fromLatin1(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

class SelectToolClipboardTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        QGuiApplication::clipboard()->clear();
        source = MakeDrawing(0);
        ASSERT_NE(source, nullptr);
        tools->SelectTool(Manager::eLineTool);
        for (int y : {100, 150})
            Drag({100, y}, {300, y});
        tools->SelectTool(Manager::eSelectTool);
        Down(50, 50);
        Move({UT_Point(200, 120), UT_Point(350, 250)});
        Up(350, 250);
        ASSERT_TRUE(tools->GetSelection().GetPaintedZoneSelection().HasObjects());
    }

    static QByteArray ClipboardBytes(char const* format)
    {
        QMimeData const* const data = QGuiApplication::clipboard()->mimeData();
        return data ? data->data(QString::fromLatin1(format)) : QByteArray();
    }
    static void PutOnClipboard(QByteArray const& bytes, char const* format)
    {
        auto* const data = new QMimeData();
        data->setData(QString::fromLatin1(format), bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    void TearDown() override
    {
        // The clipboard outlives the test: the next one must not find this one's payload.
        QGuiApplication::clipboard()->clear();
        DrawToolTest::TearDown();
    }

    GR_VectorDrawingObj* source = nullptr;
};

TEST_F(SelectToolClipboardTest, TheCopyIsTheMarkerTheIdAndTheToolHeader)
{
    tools->copy();
    QByteArray const bytes = ClipboardBytes("Morvida Vector 1.0");
    ASSERT_GT(bytes.size(), 1 + 8 + 4 + 26);
    EXPECT_EQ(bytes.at(0), char(1));
    EXPECT_EQ(bytes.mid(9, 4), QByteArray("\x0d\x00\x00\x00", 4));
    QByteArray header;
    for (char const c : QByteArray("DT_SelectTool"))
        header.append(c).append('\0');
    EXPECT_EQ(bytes.mid(13, 26), header);
    WriteSeed("two-lines-current", bytes.mid(1));
}

TEST_F(SelectToolClipboardTest, PastesCascadeInTheSourceDrawingAndLandInPlaceInAnother)
{
    GR_Box2d const original = PathBox(*source);
    tools->copy();
    std::size_t const steps = Undo().GetUndoCount();
    std::vector<unsigned char> const tree = TreeBytes(*source);

    tools->paste();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("P&aste"));
    EXPECT_EQ(StrokeCount(*source), 4);
    EXPECT_EQ(VisibleCount(*source), 4);
    // In the fixture's view a model unit is a pixel with y up: 5 pixels right and down are (5, -5).
    GR_Box2d const once = PathBox(*source);
    EXPECT_NEAR(once.GetMax().x, original.GetMax().x + 5, 1e-6);
    EXPECT_NEAR(once.GetMin().y, original.GetMin().y - 5, 1e-6);
    tools->paste();
    GR_Box2d const twice = PathBox(*source);
    EXPECT_NEAR(twice.GetMax().x, original.GetMax().x + 10, 1e-6);
    EXPECT_NEAR(twice.GetMin().y, original.GetMin().y - 10, 1e-6);
    EXPECT_EQ(StrokeCount(*source), 6);
    EXPECT_EQ(tools->GetSelection().GetPaintedZoneSelection().CountPrimaryObjects(), 2u)
        << "the pasted strokes are what is selected";

    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TreeBytes(*source), tree);

    GR_VectorDrawingObj* const other = MakeDrawing(1);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, source);
    tools->paste();
    EXPECT_EQ(StrokeCount(*other), 2);
    GR_Box2d const placed = PathBox(*other);
    EXPECT_NEAR(placed.GetMin().x, original.GetMin().x, 1e-6);
    EXPECT_NEAR(placed.GetMax().y, original.GetMax().y, 1e-6);
}

TEST_F(SelectToolClipboardTest, AnEmptyCellGetsItsDrawingInOneCreateDrawingStep)
{
    tools->copy();
    Select(vectorLevel, 3);
    std::size_t const steps = Undo().GetUndoCount();
    tools->paste();
    ASSERT_NE(CurrentVectorDrawing(), nullptr);
    EXPECT_EQ(StrokeCount(*CurrentVectorDrawing()), 2);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Create Drawing"));
}

TEST_F(SelectToolClipboardTest, TheOlderFormatReadsAsVersion51WithoutTextOrPageElements)
{
    // The older program's payload: the fields of a version 51 store, which end with the layer records.
    auto* const tool = dynamic_cast<DT_SelectTool*>(tools->GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store.SetFileVersion(51);
        tool->SerializeToStore(store);
    }
    QByteArray older(1, char(1));
    older.append(ClipboardBytesOf(memory));
    WriteSeed("two-lines-older", older.mid(1));
    PutOnClipboard(older, "Zorvane Studio Vector");
    EXPECT_TRUE(tools->IsClipboardDataAvailable());
    tools->paste();
    EXPECT_EQ(StrokeCount(*source), 4);
}

TEST_F(SelectToolClipboardTest, DamagedOrForeignPayloadsPasteNothingAndRecordNothing)
{
    tools->copy();
    QByteArray const good = ClipboardBytes("Morvida Vector 1.0");
    std::vector<unsigned char> const tree = TreeBytes(*source);
    std::size_t const steps = Undo().GetUndoCount();
    struct Case
    {
        char const* name;
        QByteArray bytes;
    };
    QByteArray foreign = good;
    foreign[13] = 'X';
    QByteArray huge = good;
    // The text layer count, the payload's last but one field, set beyond the bytes left.
    huge.replace(good.size() - 8, 4, QByteArray("\xff\xff\xff\x7f", 4));
    Case const cases[] = {
        {"another tool's header", foreign},
        {"cut short in the strokes", good.left(good.size() - 40)},
        {"cut short in the header", good.left(12)},
        {"a layer count beyond the bytes", huge},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        PutOnClipboard(c.bytes, "Morvida Vector 1.0");
        tools->paste();
        EXPECT_EQ(Undo().GetUndoCount(), steps);
        EXPECT_EQ(TreeBytes(*source), tree);
    }
}

} // namespace dt_select_tool_clipboard_test
