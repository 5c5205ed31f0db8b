// Library items dropped into scenes (templates as new levels, items that cannot be written, items whose node
// is gone) and Cut, each with what undo gives back.
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_RegisterObjList.h"
#include "DC_ClipBoardInfo.h"
#include "DC_CopyCommand.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtilCmd.h"
#include "DD_DrawingDragAdapter.h"
#include "DD_DrawingLevelDrop.h"
#include "DopeSheetFixture.h"
#include "GuiTestApplication.h"
#include "TB_FileNodes.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_Command.h"
#include "UT_MessageHandler.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dd_file_drag_adapter_test
{
namespace
{
using dope_sheet_test::Cells;
using dope_sheet_test::Project;
using dope_sheet_test::SetCells;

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

std::vector<std::string> LevelNames(CDopeSheetObj const& scene)
{
    std::vector<std::string> names;
    for (CDopeSheetObj::LevelListElem const& elem : scene.GetLevelList())
        if (elem.GetLevel() && !elem.IsDeleted())
            names.push_back(elem.GetLevel()->GetLevelName().utf8());
    return names;
}

AS_DrawingLevelObj* LevelNamed(CDopeSheetObj const& scene, char const* name)
{
    for (CDopeSheetObj::LevelListElem const& elem : scene.GetLevelList())
        if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(elem.GetLevel()); level && !elem.IsDeleted())
            if (level->GetLevelName() == UT_String(name))
                return level;
    return nullptr;
}

class LibraryDrops : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test_support::GuiTestApplication();
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.project.get();
        SetCells(*m_project.vectorA, "a a b c");
        m_template = MakeTemplate(*m_project.vectorA);
        ASSERT_TRUE(TB_NodeRegistry::GetCurrent()->InsertTemplateNode(m_template.get()));
    }
    void TearDown() override
    {
        m_template.reset();
        CAnimationSetObj::s_pAS = m_previous;
    }

    // A template of the level's cells, as the library makes one from dragged levels.
    std::unique_ptr<TB_ZorvaneTemplate> MakeTemplate(AS_DrawingLevelObj& level)
    {
        auto* descriptors = new DD_DragLevelDescriptorList;
        auto* levels = new DD_DragLevelList(UT_String("drag"), m_project.sceneA->GetDopeSheetId());
        auto* descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
        descriptor->AddSequence(0, level.GetCellCount());
        descriptors->AddObjectDescriptor(descriptor, true);
        DD_DrawingLevelDrop drop(level);
        DB_RegisterObjList registers;
        auto* dragged = new DD_DragLevel;
        dragged->SetProperties(drop.CreateLevelProperties(), true);
        dragged->AddSequence(0,
                             drop.CreateSequence(0, level.GetCellCount(), registers, DD_DragMode(),
                                                 m_project.sceneA->GetDopeSheetId(), nullptr),
                             true);
        levels->AddLevel(dragged, true);
        DD_DragObject drag(levels, descriptors, nullptr);
        return std::make_unique<TB_ZorvaneTemplate>(nullptr, UT_String("Walk.zvt"), drag);
    }

    UT_Command* Drop(UT_Id const& node, DD_DragFileDescriptor* descriptor, bool asNewLevels, int frame)
    {
        DD_DragObject object(new DD_DragFile(node, UT_String("item")), descriptor, nullptr);
        DD_DropMode mode(DD_DropMode::eOverwrite);
        mode.m_copy = true;
        unsigned int columns = 0;
        unsigned int frames = 0;
        bool accepted = false;
        bool noCommand = false;
        UT_Command* command = DD_DragUtilCmd::DropObjectToDopeSheet(
            object, nullptr, nullptr, mode, m_project.project.get(), *m_project.sceneB,
            *m_project.sceneB->GetSPCompositionOrder(), AS_COVisIdx(AS_COVisIdx::eAllGroup, 0), frame,
            asNewLevels, false, false, true, columns, frames, accepted, noCommand);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(noCommand, command == nullptr);
        return command;
    }

    Project m_project;
    CAnimationSetObj* m_previous = nullptr;
    std::unique_ptr<TB_ZorvaneTemplate> m_template;
    MessageRecorder m_messages;
    UT_MsgHandlerSetter m_handler{&m_messages};
};
} // namespace

TEST_F(LibraryDrops, ATemplateDroppedAsNewLevelsComesWithTheCommandThatRemovesExactlyThem)
{
    std::vector<std::string> const before = LevelNames(*m_project.sceneB);
    std::unique_ptr<UT_Command> undo(Drop(m_template->GetId(), new DD_DragTemplateFileDescriptor, true, 2));
    ASSERT_TRUE(undo);
    std::vector<std::string> after = LevelNames(*m_project.sceneB);
    ASSERT_EQ(after.size(), before.size() + 1);
    AS_DrawingLevelObj* dropped = LevelNamed(*m_project.sceneB, after.back().c_str());
    if (!dropped || dropped == m_project.vectorB)
        dropped = LevelNamed(*m_project.sceneB, after.front().c_str());
    ASSERT_TRUE(dropped);
    EXPECT_EQ(Cells(*dropped), ". . a a b c");
    // The views heard of the new levels (kind 15).
    EXPECT_NE(std::find(m_project.notices.Kinds().begin(), m_project.notices.Kinds().end(), 15),
              m_project.notices.Kinds().end());

    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(LevelNames(*m_project.sceneB), before);
    ASSERT_TRUE(redo);
    std::unique_ptr<UT_Command> again(redo->Execute());
    EXPECT_EQ(LevelNames(*m_project.sceneB).size(), before.size() + 1);
    EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(LibraryDrops, AnItemThatCannotBeWrittenSaysSoAndItsNewLevelGoes)
{
    TB_ImageFileNode image(nullptr, UT_String("broken.png"), TB_TemplateNode::Bytes{1, 2, 3}, false);
    ASSERT_TRUE(TB_NodeRegistry::GetCurrent()->InsertTemplateNode(&image));
    std::vector<std::string> const before = LevelNames(*m_project.sceneB);
    EXPECT_EQ(Drop(image.GetId(), new DD_DragImageFileDescriptor, true, 0), nullptr);
    EXPECT_EQ(m_messages.messages, std::vector<std::string>{"Cannot import template.\n[E1178]"});
    EXPECT_EQ(LevelNames(*m_project.sceneB), before);
    TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(image.GetId());
}

TEST_F(LibraryDrops, AnItemWhoseNodeLeftTheLibraryDropsNothingAndSaysNothing)
{
    std::vector<std::string> const before = LevelNames(*m_project.sceneB);
    std::string const cells = Cells(*m_project.vectorB);
    EXPECT_EQ(Drop(UT_Id(), new DD_DragTemplateFileDescriptor, true, 0), nullptr);
    EXPECT_EQ(LevelNames(*m_project.sceneB), before);
    EXPECT_EQ(Cells(*m_project.vectorB), cells);
    EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(LibraryDrops, CutEmptiesOrRemovesTheCellsAfterCopyingThemAndUndoPutsThemBack)
{
    struct Case
    {
        int cutMode;
        char const* cells;
        bool drawingKept;
    };
    for (Case const& c : {Case{1, "a . . c", true}, Case{0, "a c", false}})
    {
        SCOPED_TRACE("cut mode " + std::to_string(c.cutMode));
        SetCells(*m_project.vectorA, "a a b c");
        QGuiApplication::clipboard()->clear();
        AS_CellIterator selection = Project::Select(m_project.sceneA, {m_project.vectorA}, 1, 2);
        selection.SetCurrentPos(2, selection.GetLeftIdx());
        DD_DropMode mode = DD_DropMode::GetClipBoardDefault();
        mode.m_reverseMode = c.cutMode;
        DC_CutCommand cut(m_project.project.get(), true, selection, mode, m_project.sceneA->GetDopeSheetId());
        std::unique_ptr<UT_Command> undo(cut.Execute());
        ASSERT_TRUE(undo);
        EXPECT_TRUE(DC_ClipBoardInfo::IsClipboardDataAvailable());
        EXPECT_EQ(Cells(*m_project.vectorA), c.cells);
        EXPECT_EQ(m_project.vectorA->FindDrawing(UT_String("b")).IsValid(), c.drawingKept);
        undo->RestoreContext();
        std::unique_ptr<UT_Command> redo(undo->Execute());
        EXPECT_EQ(Cells(*m_project.vectorA), "a a b c");
        EXPECT_TRUE(m_project.vectorA->FindDrawing(UT_String("b")).IsValid());
    }
    // Copy changes nothing and leaves nothing to undo.
    QGuiApplication::clipboard()->clear();
    DC_CopyCommand copy(m_project.project.get(), true,
                        Project::Select(m_project.sceneA, {m_project.vectorA}, 0, 3), DD_DropMode(),
                        m_project.sceneA->GetDopeSheetId());
    EXPECT_EQ(copy.Execute(), nullptr);
    EXPECT_TRUE(DC_ClipBoardInfo::IsClipboardDataAvailable());
    EXPECT_EQ(Cells(*m_project.vectorA), "a a b c");
}

} // namespace dd_file_drag_adapter_test

namespace dd_file_drag_adapter_test
{
TEST_F(LibraryDrops, ADrawingDragsAsOneLevelWithOneSequenceFromFrameZero)
{
    AS_DopeSheetDrawingObj* b = m_project.vectorA->GetDrawing(UT_String("b"));
    ASSERT_TRUE(b);
    struct Case
    {
        char const* name;
        std::unique_ptr<DD_DrawingDragAdapter> adapter;
        long frames;
    };
    Case cases[] = {{"one drawing",
                     std::make_unique<DD_DrawingDragAdapter>(*m_project.sceneA, *m_project.vectorA, *b), 1},
                    {"the whole bank",
                     std::make_unique<DD_DrawingDragAdapter>(*m_project.sceneA, *m_project.vectorA), 3}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        DD_DragLevelDescriptorList const* descriptors = c.adapter->GetLevelDescriptorList();
        DD_DragLevelList const* levels = c.adapter->GetLevelList();
        ASSERT_TRUE(descriptors && levels);
        EXPECT_EQ(descriptors->GetDragCompareInfo(), "VEC");
        EXPECT_EQ(levels->GetName().utf8(), "V");
        ASSERT_EQ(levels->CountLevel(), 1);
        DD_DragLevelDescriptor const* descriptor = descriptors->GetLevelDescriptor(0);
        ASSERT_TRUE(descriptor);
        ASSERT_EQ(descriptor->CountSequences(), 1u);
        long start = -1;
        long count = -1;
        descriptor->GetSequence(0, start, count);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(count, c.frames);
        auto const* sequence = dynamic_cast<DD_DragSequence const*>(levels->GetLevel(0)->GetSequence(0));
        ASSERT_TRUE(sequence);
        EXPECT_EQ(sequence->CountFrames(), c.frames);
    }
}
} // namespace dd_file_drag_adapter_test
