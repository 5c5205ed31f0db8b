// Extend Exposure and Advanced Cycle as a user runs them from the timeline's menus: validated, then
// triggered on the command handler of a timeline over a real project.

#include "AS_CellIteratorObservable.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "DS_OperationDialogs.h"
#include "GUT_Action.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "SE_SoundConverterProgressIntrf.h"
#include "TL_Layer.h"
#include "TL_TimelineCommandHandlerQT.h"
#include "TL_TimelineViews.h"
#include "TL_TracksControl.h"
#include "TL_VelmarTimeline.h"
#include "TimelineSceneFixture.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"
#include "UT_UndoRedoManager.h"

#include <QAction>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tl_extend_cycle_test
{

using timeline_test::Scene;

// The frame the user types into the extend question (counted from 1), or a cancel; what was asked is kept.
class ExtendAnswers : public DS_OperationDialogs
{
public:
    ExtendAnswers(int answer, std::vector<std::string>& asked) : m_answer(answer), m_asked(asked) {}
    bool AskDrawingName(QWidget*, bool, UT_String&) override { return false; }
    bool AskAnnotation(QWidget*, UT_String&) override { return false; }
    bool AskExposure(QWidget*, int&) override { return false; }
    bool AskExtendExposure(QWidget*, int firstFrame, int& frame) override
    {
        m_asked.push_back("extend from " + std::to_string(firstFrame) + " at " + std::to_string(frame));
        if (m_answer < 0)
            return false;
        frame = m_answer;
        return true;
    }
    bool AskElementName(QWidget*, UT_String const&, CDopeSheetObj*, UT_String&) override { return false; }
    bool AskCycle(QWidget*, int&) override { return false; }
    bool AskNewElement(QWidget*, CDopeSheetObj*, UT_String&, int&, int&) override { return false; }
    bool AskCreateCells(QWidget*, bool, bool&, int&, bool&, bool&) override { return false; }
    bool AskLipSyncMapping(QWidget*, UT_String const&, std::vector<UT_String> const&, int&,
                           std::vector<UT_String>&) override
    {
        return false;
    }
    void RunAdvancedCycle(QWidget*) override { m_asked.push_back("advanced cycle"); }
    std::unique_ptr<SE_SoundConverterProgressIntrf> LipSyncProgress(QWidget*) override { return nullptr; }

private:
    int m_answer;
    std::vector<std::string>& m_asked;
};

struct Timeline
{
    explicit Timeline(int answer) : scene(1)
    {
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), registry, &owner);
        UI_DialogController::SetActionRegistry(&registry);
        Scene::SetCells(*scene.levels[0], "A A B");
        window = std::make_unique<TL_VelmarTimeline>();
        window->resize(800, 300);
        window->ConnectToDataSet(scene.project.get(), nullptr);
        window->GetLayerList().SetOperationDialogs(std::make_unique<ExtendAnswers>(answer, asked));
        handler.SetTimeline(window.get());
        window->UpdateViews();
    }
    ~Timeline()
    {
        window->ConnectToDataSet(nullptr, nullptr);
        UI_DialogController::SetActionRegistry(nullptr);
        RM_CoreResource::SetResourceFolder(UT_String(""));
    }
    void SelectCell(int frame)
    {
        TL_TracksControl& tracks = window->GetTracksView().GetControl();
        int const y = TL_Layer::GetLayerHeight() / 2;
        int const x = frame * tracks.GetCellWidth() + tracks.GetCellWidth() / 2;
        TL_VisualControl* capture = tracks.OnLeftButtonDown(x, y, PL_Keyboard::Flags());
        tracks.OnLeftButtonUp(x, y, PL_Keyboard::Flags(), capture);
    }
    void SelectNothing()
    {
        window->GetLayerList().SetSelection(TL_Selection());
        window->GetLayerList().NotifySelectionListeners();
    }
    bool Enabled(char const* id)
    {
        GUT_Action* action = registry.GetAction(QString::fromLatin1(id));
        if (action == nullptr)
            return false;
        action->validateAction();
        return action->isEnabled();
    }
    bool Run(char const* id)
    {
        if (!Enabled(id))
            return false;
        registry.GetAction(QString::fromLatin1(id))->GetQAction()->trigger();
        window->UpdateViews();
        return true;
    }
    std::string Cells() const
    {
        AS_DrawingLevelObj const& level = *scene.levels[0];
        std::string out;
        for (int frame = 0; frame < level.GetCellCount(); ++frame)
        {
            std::string const name = level.GetCellName(frame).utf8();
            out += (out.empty() ? "" : " ") +
                   (name.empty() ? std::string(".") : name.substr(name.rfind('-') + 1));
        }
        return out;
    }
    UT_UndoRedoManager& Undo() { return *scene.project->GetUndoRedoManager(); }

    Scene scene;
    QObject owner;
    UI_Accelerators registry;
    TL_TimelineCommandHandlerQT handler;
    std::unique_ptr<TL_VelmarTimeline> window;
    std::vector<std::string> asked;
};

TEST(TL_ExtendExposure, TheSelectedDrawingIsExtendedToTheFrameTheUserGivesInOneStep)
{
    Timeline t(6);
    t.SelectNothing();
    EXPECT_FALSE(t.Enabled("extendExposure")) << "nothing selected";
    t.SelectCell(2);
    std::size_t const steps = t.Undo().GetUndoCount();
    ASSERT_TRUE(t.Run("extendExposure"));
    EXPECT_EQ(t.asked, (std::vector<std::string>{"extend from 2 at 3"}));
    EXPECT_EQ(t.Cells(), "A A B B B B");
    ASSERT_EQ(t.Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(t.Undo().GetUndoLabel().utf8(), "Change Exposure");
    ASSERT_TRUE(t.Undo().Undo());
    EXPECT_EQ(t.Cells().substr(0, 5), "A A B");
    EXPECT_EQ(t.Cells().find("B B"), std::string::npos);
    ASSERT_TRUE(t.Undo().Redo());
    EXPECT_EQ(t.Cells(), "A A B B B B");
}

TEST(TL_ExtendExposure, ACancelledQuestionLeavesTheCellsAndNoStep)
{
    Timeline t(-1);
    t.SelectCell(2);
    std::size_t const steps = t.Undo().GetUndoCount();
    ASSERT_TRUE(t.Run("extendExposure"));
    EXPECT_EQ(t.asked.size(), 1U);
    EXPECT_EQ(t.Cells(), "A A B");
    EXPECT_EQ(t.Undo().GetUndoCount(), steps);
}

TEST(TL_AdvancedCycle, TheDialogOpensForOneDrawingRowOnly)
{
    Timeline t(6);
    t.SelectNothing();
    EXPECT_FALSE(t.Enabled("advancedCreateCycle"));
    t.SelectCell(1);
    ASSERT_TRUE(t.Run("advancedCreateCycle"));
    EXPECT_EQ(t.asked, (std::vector<std::string>{"advanced cycle"}));
}

} // namespace tl_extend_cycle_test
