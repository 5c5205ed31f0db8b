// Drops on the editor window: which drags it takes, the preview under the pointer, and each drop as one undo
// step (or none), with the import of system files a turn of the event loop later.
#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "CScrollDrawView.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "GUT_ConfigGUI.h"
#include "UT_Command.h"
#include "UT_Config.h"
#include "UT_UndoRedoManager.h"
#include "ViewTestSupport.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace view_test;

// An undoable change that only counts how often it ran.
class CountingCommand : public UT_Command
{
public:
    explicit CountingCommand(int& runs) : m_runs(runs) {}
    UT_Command* Execute() override
    {
        ++m_runs;
        return new CountingCommand(m_runs);
    }

private:
    int& m_runs;
};

// The importer: records each call and answers a command, or none when told to.
class RecordingAdapter : public CCanvasDropAdapter
{
public:
    std::unique_ptr<UT_Command> DropFile(DD_DragFileDescriptor&, DD_DragFile& file, DD_DragBmpList*,
                                         DD_DropMode const&, Target const& target) override
    {
        calls.push_back("file " + file.GetName().ToQString().toStdString());
        lastTarget = target;
        return Answer();
    }
    std::unique_ptr<UT_Command> DropExternalFiles(std::list<UT_String> const& paths, DD_DropMode const&,
                                                  Target const& target) override
    {
        calls.push_back("external " +
                        (paths.empty() ? UT_String() : paths.front()).ToQString().toStdString());
        lastTarget = target;
        return Answer();
    }
    std::unique_ptr<UT_Command> DropLevels(DD_DragLevelList&, DD_DragLevelDescriptorList&, DD_DragBmpList*,
                                           DD_DropMode const& mode, Target const&) override
    {
        calls.push_back("levels " + std::to_string(mode.m_drawingMode));
        return Answer();
    }
    std::unique_ptr<UT_Command> Answer()
    {
        return imports ? std::make_unique<CountingCommand>(runs) : nullptr;
    }

    bool imports = true;
    int runs = 0;
    std::vector<std::string> calls;
    Target lastTarget;
};

std::unique_ptr<DD_DragObject> FileDrag(char const* name)
{
    return std::make_unique<DD_DragObject>(new DD_DragFile(UT_Id(7), UT_String(name)),
                                           new DD_DragImageFileDescriptor(), nullptr);
}

std::unique_ptr<DD_DragObject> ExternalDrag(char const* path)
{
    return std::make_unique<DD_DragObject>(
        static_cast<CPersistentObjBase*>(nullptr),
        new DD_DragExternalFileDescriptor(std::list<UT_String>{UT_String(path)}, false), nullptr);
}

DD_DropMode CopyMode()
{
    DD_DropMode mode;
    mode.m_copy = true;
    return mode;
}

// The product's drop switches: drops go to the exposure sheet, not into the current drawing, and may copy.
class ProductDropSwitches : public GUT_ConfigGUI
{
public:
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>&,
              std::map<StringConfig_t, UT_String>&) override
    {
        bools[static_cast<BoolConfig_t>(32)] = false;
        bools[static_cast<BoolConfig_t>(33)] = true;
    }
};

class Drops : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_Config<GUT_ConfigGUI>::Register(new ProductDropSwitches);
        // System files are kept in a drag only when they are images the program reads.
        BM_System::InstallDefault();
        m_fixture.Paint();
        m_fixture.m_window->SetDropAdapter(&m_adapter);
    }
    UT_UndoRedoManager& Undo() { return *m_fixture.m_project->GetUndoRedoManager(); }
    CScrollDrawView& Window() { return *m_fixture.m_window; }

    ViewFixture m_fixture{ViewKind::Drawing};
    RecordingAdapter m_adapter;
};

TEST_F(Drops, FilesAreOfferedCopyOrWithTheLinkKeyLinkWhileLevelsAreRefused)
{
    struct Case
    {
        char const* kind;
        bool linkKey;
        bool copy;
        bool link;
    };
    std::vector<Case> cases;
    // Template, sound, image and movie files from the library, files from the system, and levels.
    for (char const* kind : {"template", "sound", "image", "movie", "external"})
    {
        cases.push_back(Case{kind, false, true, false});
        cases.push_back(Case{kind, true, false, true});
    }
    cases.push_back(Case{"levels", false, false, false});
    cases.push_back(Case{"levels", true, false, false});
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + (c.linkKey ? " with link key" : ""));
        std::string const kind(c.kind);
        std::unique_ptr<DD_DragObjectDescriptor> descriptor;
        if (kind == "template")
            descriptor = std::make_unique<DD_DragTemplateFileDescriptor>();
        else if (kind == "sound")
            descriptor = std::make_unique<DD_DragSoundFileDescriptor>();
        else if (kind == "image")
            descriptor = std::make_unique<DD_DragImageFileDescriptor>();
        else if (kind == "movie")
            descriptor = std::make_unique<DD_DragMovieFileDescriptor>();
        else if (kind == "external")
            descriptor = std::make_unique<DD_DragExternalFileDescriptor>(
                std::list<UT_String>{UT_String("/a.png")}, false);
        else
            descriptor = std::make_unique<DD_DragLevelDescriptorList>();
        DD_DragMessage message;
        message.m_linkKey = c.linkKey;
        DD_DropMode const entered = Window().DragEnter(message, *descriptor);
        EXPECT_EQ(entered.m_copy, c.copy);
        EXPECT_EQ(entered.m_link, c.link);
        EXPECT_FALSE(entered.m_move);
        EXPECT_EQ(entered.m_writeMode, DD_DropMode::eInsert);
        DD_DropMode const over = Window().DragOver(message, *descriptor);
        EXPECT_EQ(over.m_copy, entered.m_copy);
        EXPECT_EQ(over.m_link, entered.m_link);
        Window().DragLeave();
    }
}

TEST_F(Drops, ThePreviewCentresTheDraggedArtworkOnThePointerUntilTheDragLeaves)
{
    DD_DragMessage message;
    message.m_x = 120;
    message.m_y = 80;
    message.m_previewMin = VS_Vector(-100.0f, -50.0f, 0.0f);
    message.m_previewMax = VS_Vector(300.0f, 150.0f, 0.0f);
    std::unique_ptr<DD_DragFileDescriptor> const descriptor(new DD_DragImageFileDescriptor());
    Window().DragEnter(message, *descriptor);
    DT_DrawingToolManager const& tools = *m_fixture.m_drawingTools;
    EXPECT_TRUE(tools.m_showPreview);
    // The pointer's world point, less the artwork's centre (100, 50).
    EXPECT_FLOAT_EQ(tools.m_previewOffset[0], tools.m_dropPoint[0] - 100.0f);
    EXPECT_FLOAT_EQ(tools.m_previewOffset[1], tools.m_dropPoint[1] - 50.0f);
    // Another pointer position moves the drop point.
    float const firstX = tools.m_dropPoint[0];
    message.m_x = 220;
    Window().DragOver(message, *descriptor);
    EXPECT_GT(tools.m_dropPoint[0], firstX);
    Window().DragLeave();
    EXPECT_FALSE(tools.m_showPreview);
}

TEST_F(Drops, AFileDropIsOneUndoStepAndADropThatImportsNothingLeavesTheHistoryAlone)
{
    std::size_t const before = Undo().GetUndoCount();
    EXPECT_TRUE(Window().DropObject(CopyMode(), *FileDrag("ball.png")));
    EXPECT_EQ(m_adapter.calls, (std::vector<std::string>{"file ball.png"}));
    EXPECT_EQ(m_adapter.lastTarget.project, m_fixture.m_project.get());
    EXPECT_FALSE(Undo().IsUndoMarkOpen());
    ASSERT_EQ(Undo().GetUndoCount(), before + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString().toStdString(), CScrollDrawView::kDropUndoLabel);
    EXPECT_FALSE(m_fixture.m_drawingTools->m_showPreview);

    m_adapter.imports = false;
    EXPECT_FALSE(Window().DropObject(CopyMode(), *FileDrag("nothing.png")));
    EXPECT_FALSE(Undo().IsUndoMarkOpen());
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);
}

TEST_F(Drops, TwoDropsInsideAnOpenUndoMarkLeaveItOpenForItsOwner)
{
    std::size_t const before = Undo().GetUndoCount();
    Undo().OpenUndoMark();
    EXPECT_TRUE(Window().DropObject(CopyMode(), *FileDrag("a.png")));
    EXPECT_TRUE(Window().DropObject(CopyMode(), *FileDrag("b.png")));
    EXPECT_TRUE(Undo().IsUndoMarkOpen());
    Undo().CloseUndoMark(UT_String("Both"));
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);
    // The one step undoes both drops.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(m_adapter.runs, 2);
}

TEST_F(Drops, SystemFilesAreImportedOnTheNextTurnOfTheEventLoop)
{
    std::size_t const before = Undo().GetUndoCount();
    EXPECT_TRUE(Window().DropObject(CopyMode(), *ExternalDrag("/tmp/ball.png")));
    // The answer comes at once; the mark waits open for the import.
    EXPECT_TRUE(m_adapter.calls.empty());
    EXPECT_TRUE(Window().HasPendingExternalDrop());
    EXPECT_TRUE(Undo().IsUndoMarkOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_adapter.calls.empty(); }, 10000));
    EXPECT_EQ(m_adapter.calls, (std::vector<std::string>{"external /tmp/ball.png"}));
    EXPECT_FALSE(Undo().IsUndoMarkOpen());
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);

    // One that imports nothing cancels the mark it opened.
    m_adapter.imports = false;
    EXPECT_TRUE(Window().DropObject(CopyMode(), *ExternalDrag("/tmp/none.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window().HasPendingExternalDrop(); }, 10000));
    EXPECT_FALSE(Undo().IsUndoMarkOpen());
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);
}

TEST_F(Drops, LevelsDropWithTheirThirdModeValueSetAndNeverAsLinks)
{
    auto drag = []
    {
        return std::make_unique<DD_DragObject>(new DD_DragLevelList(UT_String("L"), AS_DopeSheetId(1)),
                                               new DD_DragLevelDescriptorList(), nullptr);
    };
    DD_DropMode mode = CopyMode();
    mode.m_drawingMode = 0;
    EXPECT_TRUE(Window().DropObject(mode, *drag()));
    EXPECT_EQ(m_adapter.calls, (std::vector<std::string>{"levels 2"}));
    mode.m_link = true;
    EXPECT_FALSE(Window().DropObject(mode, *drag()));
    EXPECT_EQ(m_adapter.calls.size(), 1u);
}
} // namespace
