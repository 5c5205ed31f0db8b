// Cells and levels as drags and pastes: the drop rules by level codes (cells and files), the payload a
// selection of columns makes, and pastes through the clipboard, including the refused ones.
#include "DD_CellItrDragAdapter.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DC_ClipBoardInfo.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtilCmd.h"
#include "DD_FileDragAdapter.h"
#include "DopeSheetFixture.h"
#include "GR_VectorDrawingObj.h"
#include "GuiTestApplication.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dd_cell_itr_drag_adapter_test
{
namespace
{
using dope_sheet_test::Cells;
using dope_sheet_test::Project;
using dope_sheet_test::SetCells;

AS_COVisIdx Column(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eAllGroup, index);
}

DD_DropMode CopyMode()
{
    DD_DropMode mode;
    mode.m_copy = true;
    return mode;
}

class MessageRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        messages.push_back(text.utf8());
        return 1;
    }
    std::vector<std::string> messages;
};

// Puts bytes on the clipboard as another program offering the format would.
void Offer(QByteArray const& payload)
{
    auto* data = new QMimeData;
    data->setData(DC_ClipBoardInfo::Format().ToQString(), QByteArray(1, '\x01') + payload);
    QGuiApplication::clipboard()->setMimeData(data);
}

class Pastes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test_support::GuiTestApplication();
        QGuiApplication::clipboard()->clear();
        SetCells(*m_project.vectorA, "a a b c");
        m_second = dope_sheet_test::AddVectorLevel(*m_project.sceneA, "V2");
        SetCells(*m_second, "x . y");
    }

    // Copies the two columns of scene A over the frames.
    void CopyTwoColumns(int first, int last)
    {
        AS_CellIterator selection =
            Project::Select(m_project.sceneA, {m_project.vectorA, m_second}, first, last);
        std::unique_ptr<DB_MemFile> file =
            DD_DragUtilCmd::StoreSelection(selection, DD_DragMode(), DD_DropMode::GetClipBoardDefault());
        ASSERT_TRUE(file);
        ASSERT_TRUE(DC_ClipBoardInfo::SetClipboardData(*file));
    }

    Project m_project;
    AS_DrawingLevelObj* m_second = nullptr;
    MessageRecorder m_messages;
    UT_MsgHandlerSetter m_handler{&m_messages};
};
} // namespace

TEST(CellDropRules, OneColumnTakesMatchingKindsFromTheDropColumnOn)
{
    struct Case
    {
        char const* source;
        char const* target;
        int column;
        bool allowed;
        bool pegToVector;
        bool vectorToPeg = false;
    };
    std::vector<Case> const cases = {
        {"VECBMP", "PEGVECBMP", 1, true, false},
        {"VECBMP", "PEGVECBMP", 0, false, false},
        {"VECBMP", "PEGVECBMP", 3, false, false}, // past the end
        {"VECBMP", "PEGVECBMP", 2, false, false}, // runs out of columns
        {"PEG", "VEC", 0, true, true},            // the scene's only column
        {"PEG", "VECVEC", 0, false, false},
        {"VEC", "PEG", 0, true, false, true},
        {"BMP", "SNDVEC", 1, true, false},
        {"BMP", "SNDVEC", 0, false, false},
        {"BMP", "VEC", 0, true, false},
        {"VEC", "", 0, false, false},
        {"VEC", "VEC", -1, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.source) + " on " + c.target + " at " + std::to_string(c.column));
        DD_DropMode const answer =
            DD_CellItrDragAdapter::CanDrop(CopyMode(), c.source, c.target, Column(c.column));
        EXPECT_EQ(answer.IsDrop(), c.allowed);
        EXPECT_EQ(answer.IsPegToVec(), c.pegToVector);
        EXPECT_EQ(answer.IsVecToPeg(), c.vectorToPeg);
        if (c.pegToVector)
        {
            EXPECT_FALSE(answer.m_drawingTiming);
        }
    }
    // A link never drops cells.
    DD_DropMode link;
    link.m_link = true;
    EXPECT_FALSE(DD_CellItrDragAdapter::CanDrop(link, "VEC", "VEC", Column(0)).IsDrop());
}

TEST(CellDropRules, AListOfColumnsPicksItsOwnCodes)
{
    struct Case
    {
        char const* source;
        char const* target;
        std::vector<int> columns;
        bool allowed;
    };
    std::vector<Case> const cases = {
        {"VEC", "SNDPEG", {1}, true}, // no flag in this form
        {"PEG", "VEC", {0}, true},
        {"VECBMP", "BMPSNDVECBMP", {2, 3}, true},
        {"VECBMP", "BMPSNDVECBMP", {3, 2}, false},
        {"VECVEC", "VECSNDVEC", {0, 2}, true},
        {"VECVEC", "VECSNDVEC", {0}, false}, // fewer columns than dragged levels
        {"BMP", "VEC", {0}, true},
        {"BMP", "VECVEC", {1}, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.source) + " on " + c.target);
        AS_COVisIdxCol columns;
        for (int index : c.columns)
            columns.push_back(Column(index));
        DD_DropMode const answer = DD_CellItrDragAdapter::CanDrop(CopyMode(), c.source, c.target, columns);
        EXPECT_EQ(answer.IsDrop(), c.allowed);
        EXPECT_FALSE(answer.IsPegToVec());
    }
}

TEST(FileDropRules, FilesGoWhereTheirKindMatchesAndOneFileLinksIntoAMediaColumn)
{
    struct Case
    {
        char const* source;
        char const* target;
        int column;
        bool link;
        bool allowed;
        bool linked;
    };
    std::vector<Case> const cases = {
        {"EFL", "VECBMP", 1, false, true, false}, // system files on a bitmap column
        {"EFL", "VECBMP", 0, false, false, false},
        {"BMP", "SNDBMP", 1, false, true, false},
        {"SND", "SNDBMP", 0, false, true, false},
        {"BMP", "MML", 0, false, true, true}, // one file links
        {"BMPBMP", "MML", 0, false, false, false},
        {"MOV", "VEC", 0, false, false, false},
        {"ZVT", "PEG", 0, false, false, false},
        {"CAT", "BMP", 0, false, false, false},
        {"ZVT", "MML", 0, false, true, true},
        {"BMP", "BMP", 0, true, false, false}, // a link only into a media column
        {"BMP", "BMP", 1, false, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.source) + " on " + c.target + " at " + std::to_string(c.column));
        DD_DropMode mode = CopyMode();
        mode.m_link = c.link;
        DD_DropMode const answer = DD_FileDragAdapter::CanDrop(mode, c.source, c.target, Column(c.column));
        EXPECT_EQ(answer.IsDrop(), c.allowed);
        if (c.allowed)
        {
            EXPECT_EQ(answer.m_link, c.linked);
            EXPECT_EQ(answer.m_copy, !c.linked);
            EXPECT_FALSE(answer.m_move);
        }
    }
}

TEST_F(Pastes, ASelectionOfColumnsMakesOneDraggedLevelPerColumnWithItsRun)
{
    DD_CellItrDragAdapter const adapter(
        Project::Select(m_project.sceneA, {m_project.vectorA, m_second}, 1, 3), DD_DragMode());
    DD_DragLevelDescriptorList const* descriptors = adapter.GetLevelDescriptorList();
    DD_DragLevelList const* levels = adapter.GetLevelList();
    ASSERT_TRUE(descriptors && levels && adapter.GetDragBmpList());
    EXPECT_EQ(descriptors->GetDragCompareInfo(), "VECVEC");
    EXPECT_EQ(levels->CountLevel(), 2);
    // The name of the first column's level.
    EXPECT_EQ(levels->GetName().utf8(), "V2") << "the first column's level: the later level stands first";
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    descriptors->GetDragRectangle(left, top, right, bottom);
    EXPECT_EQ(right - left + 1, 2);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 4);
    // Both columns carry frames: one run of two columns after no gap, the last pair of ints stored.
    DB_MemFile file;
    {
        CPersistentStore store(&file, true);
        descriptors->Store(store);
    }
    std::vector<unsigned char> const bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    std::vector<unsigned char> const runs(bytes.end() - 12, bytes.end());
    EXPECT_EQ(runs, (std::vector<unsigned char>{2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    // Nothing to carry: no parts, and no payload.
    DD_CellItrDragAdapter const none(*m_project.sceneA, *m_project.sceneA->GetSPCompositionOrder(),
                                     AS_COVisIdxCol(), 0, 3, DD_DragMode());
    EXPECT_FALSE(none.GetDragObjectDescriptor());
    AS_CellIterator empty(m_project.sceneA, m_project.sceneA->GetSPCompositionOrder());
    empty.SetEmptySelection();
    EXPECT_FALSE(DD_DragUtilCmd::StoreSelection(empty, DD_DragMode(), DD_DropMode()));
}

TEST_F(Pastes, CellsPastedAtACellPositionLandThereAsOneUndoStep)
{
    CopyTwoColumns(1, 3);
    ASSERT_TRUE(DC_ClipBoardInfo::IsClipboardDataAvailable());
    AS_DrawingLevelObj* w2 = dope_sheet_test::AddVectorLevel(*m_project.sceneB, "W2");
    AS_CellIterator at = Project::Select(m_project.sceneB, {m_project.vectorB, w2}, 5, 5);
    unsigned int frames = 0;
    unsigned int columns = 0;
    // A mode without copy, move or link pastes as a copy.
    EXPECT_TRUE(DC_ClipBoardInfo::PasteFromClipboard(
        m_project.project.get(), at, DD_DropMode(DD_DropMode::eOverwrite), false, frames, columns));
    EXPECT_EQ(frames, 3u);
    EXPECT_EQ(columns, 2u);
    EXPECT_EQ(Cells(*m_project.vectorB), ". . . . . a b c");
    EXPECT_EQ(Cells(*w2), ". . . . . . y");
    EXPECT_FALSE(m_project.Undo().IsUndoListEmpty());
    EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(Pastes, RefusedOrUnreadablePayloadsChangeNothingAndSayPasteNotAllowed)
{
    AS_CellIterator at = Project::Select(m_project.sceneB, {m_project.vectorB}, 0, 0);
    std::vector<unsigned char> const before = m_project.Bytes();

    // Two columns onto a scene with one.
    CopyTwoColumns(0, 1);
    // Bytes from another program: a drop mode and a version, then a drawing where the descriptor belongs.
    QByteArray crafted(51, '\0');
    crafted.append(QByteArray::fromHex("44000000"
                                       "00"
                                       "CA00"
                                       "00000000"));
    QByteArray truncated;
    {
        AS_CellIterator selection = Project::Select(m_project.sceneA, {m_project.vectorA}, 0, 3);
        std::unique_ptr<DB_MemFile> file =
            DD_DragUtilCmd::StoreSelection(selection, DD_DragMode(), DD_DropMode());
        truncated = QByteArray(reinterpret_cast<char const*>(file->GetBuffer()),
                               static_cast<qsizetype>(file->GetLength()) - 5);
    }
    struct Case
    {
        char const* name;
        QByteArray offered; // empty: what the copy left
    };
    for (Case const& c : {Case{"kinds that do not match", QByteArray()}, Case{"a crafted payload", crafted},
                          Case{"a payload cut short", truncated}})
    {
        SCOPED_TRACE(c.name);
        if (!c.offered.isEmpty())
        {
            Offer(c.offered);
        }
        m_messages.messages.clear();
        unsigned int frames = 7;
        unsigned int columns = 7;
        EXPECT_FALSE(DC_ClipBoardInfo::PasteFromClipboard(m_project.project.get(), at, CopyMode(), false,
                                                          frames, columns));
        EXPECT_EQ(m_messages.messages, std::vector<std::string>{"Paste not allowed here.\n[E1172]"});
        EXPECT_EQ(dope_sheet_test::FirstDifference(m_project.Bytes(), before), "same");
        EXPECT_TRUE(m_project.Undo().IsUndoListEmpty());

        m_messages.messages.clear();
        EXPECT_FALSE(DC_ClipBoardInfo::PasteFromClipboard(m_project.project.get(), *m_project.sceneB,
                                                          *m_project.sceneB->GetSPCompositionOrder(),
                                                          AS_COVisIdxCol{Column(0)}, 0, CopyMode(), false));
        EXPECT_EQ(m_messages.messages, std::vector<std::string>{"Paste not allowed here.\n[E1173]"});
        EXPECT_EQ(dope_sheet_test::FirstDifference(m_project.Bytes(), before), "same");
        EXPECT_TRUE(m_project.Undo().IsUndoListEmpty());
        EXPECT_FALSE(m_project.Undo().IsUndoMarkOpen());
    }

    // Only text on the clipboard: nothing to paste, nothing said.
    QGuiApplication::clipboard()->setText(QStringLiteral("cells"));
    m_messages.messages.clear();
    unsigned int frames = 0;
    unsigned int columns = 0;
    EXPECT_FALSE(DC_ClipBoardInfo::IsClipboardDataAvailable());
    EXPECT_FALSE(DC_ClipBoardInfo::PasteFromClipboard(m_project.project.get(), at, CopyMode(), false, frames,
                                                      columns));
    EXPECT_TRUE(m_messages.messages.empty());
}

} // namespace dd_cell_itr_drag_adapter_test

namespace dd_cell_itr_drag_adapter_test
{
TEST_F(Pastes, TheFirstDraggedFrameTellsTheClassOfItsDrawing)
{
    m_project.vectorA->GetDrawing(UT_String("a"))->SetDrawingObj(new GR_VectorDrawingObj);
    DD_CellItrDragAdapter const adapter(Project::Select(m_project.sceneA, {m_project.vectorA}, 0, 1),
                                        DD_DragMode());
    DD_DragLevelList const* levels = adapter.GetLevelList();
    DD_DragLevelDescriptorList const* descriptors = adapter.GetLevelDescriptorList();
    ASSERT_TRUE(levels && descriptors);
    // 202: the vector drawing class.
    EXPECT_TRUE(DD_DragUtilCmd::ContainsObjectWithTypeID(202, levels, descriptors));
    EXPECT_FALSE(DD_DragUtilCmd::ContainsObjectWithTypeID(201, levels, descriptors));
    EXPECT_FALSE(DD_DragUtilCmd::ContainsObjectWithTypeID(202, nullptr, descriptors));
    DD_DragLevelList const empty;
    EXPECT_FALSE(DD_DragUtilCmd::ContainsObjectWithTypeID(202, &empty, descriptors));
}
} // namespace dd_cell_itr_drag_adapter_test

namespace dd_cell_itr_drag_adapter_test
{
// A payload of two columns' frames 0 to 3 whose runs in the level descriptors say other ranges: a run of 2^26
// frames once had the paste's snapshot of the cells it overwrites copy 2^26 cells (gigabytes), and runs that
// end before they start or lie beyond any scene are as wrong. Every such payload is refused by the reader at
// once, with the paste's refusal, and the project and its undo stack stay as they were.
TEST_F(Pastes, APayloadWhoseRunsLeaveTheFramesIsRefusedAtOnce)
{
    QByteArray original;
    {
        std::unique_ptr<DB_MemFile> file = DD_DragUtilCmd::StoreSelection(
            Project::Select(m_project.sceneA, {m_project.vectorA, m_second}, 0, 3), DD_DragMode(),
            CopyMode());
        ASSERT_TRUE(file);
        original = QByteArray(reinterpret_cast<char const*>(file->GetBuffer()),
                              static_cast<qsizetype>(file->GetLength()));
    }
    // Each column's run: two values, start 0 and count 4.
    QByteArray const run = QByteArray::fromHex("020000000000000004000000");
    qsizetype const first = original.indexOf(run);
    ASSERT_GE(first, 0);
    qsizetype const second = original.indexOf(run, first + 1);
    ASSERT_GT(second, first);
    ASSERT_EQ(original.indexOf(run, second + 1), -1);
    auto Little = [](std::int32_t value)
    {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
        return bytes;
    };
    struct Case
    {
        std::int32_t start, count;
    };
    AS_CellIterator target = Project::Select(m_project.sceneA, {m_project.vectorA, m_second}, 2, 2);
    std::vector<unsigned char> const before = m_project.Bytes();
    for (qsizetype const at : {first, second})
        for (Case const c :
             {Case{0, 1 << 26}, Case{0, 0x7FFFFFFF}, Case{0x7FFFFFFF, 1}, Case{2, -3}, Case{-5, 3}})
        {
            SCOPED_TRACE(std::to_string(at) + ": " + std::to_string(c.start) + ", " +
                         std::to_string(c.count));
            QByteArray crafted = original;
            crafted.replace(at + 4, 8, Little(c.start) + Little(c.count));
            Offer(crafted);
            m_messages.messages.clear();
            unsigned int frames = 7;
            unsigned int columns = 7;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            long const peak = usage.ru_maxrss;
            auto const start = std::chrono::steady_clock::now();
            EXPECT_FALSE(DC_ClipBoardInfo::PasteFromClipboard(
                m_project.project.get(), target, DD_DropMode::GetClipBoardDefault(), false, frames, columns));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
            getrusage(RUSAGE_SELF, &usage);
            EXPECT_LT(usage.ru_maxrss - peak, 100 * 1024) << "kilobytes";
            EXPECT_EQ(m_messages.messages, std::vector<std::string>{"Paste not allowed here.\n[E1172]"});
            EXPECT_EQ(dope_sheet_test::FirstDifference(m_project.Bytes(), before), "same");
            EXPECT_TRUE(m_project.Undo().IsUndoListEmpty());
        }
}
} // namespace dd_cell_itr_drag_adapter_test
