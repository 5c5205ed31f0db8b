// The timeline's edits as a user runs them from the menus: each action of the program's resource folder,
// triggered on the command handler of a timeline over a real project, leaves one undo step under its label;
// undo gives back the stored bytes from before and redo those from after. The questions the edits ask are
// answered by a fixed set of answers; a bar's loops are asked for in the real integer dialog.

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "ByteTestSupport.h"
#include "CCatmullCurve.h"
#include "CFunctionBase.h"
#include "CM_SingleVersionColor.h"
#include "CPersistentStore.h"
#include "CUI_ColorPickerCtrl.h"
#include "DB_MemFile.h"
#include "DC_AbstractFileImporter.h"
#include "DC_ClipBoardInfo.h"
#include "DC_LevelCommands.h"
#include "DS_ImportServices.h"
#include "DS_OperationDialogs.h"
#include "GUT_Action.h"
#include "PR_UserColorSettings.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "SPO_SettingsMgr.h"
#include "SP_ScenePlanningToolManager.h"
#include "TL_ApplicationInterface.h"
#include "TL_LayerKinds.h"
#include "TL_LayersControl.h"
#include "TL_TimelineCommandHandlerQT.h"
#include "TL_TimelineViews.h"
#include "TL_TracksControl.h"
#include "TL_VelmarTimeline.h"
#include "TimelineSceneFixture.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"
#include "UT_ComplexCommand.h"
#include "UT_ImportOptionDlg.h"
#include "UT_UndoRedoManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using timeline_test::Scene;

// The answers a user gives.
class Answers : public DS_OperationDialogs
{
public:
    bool AskDrawingName(QWidget*, bool, UT_String& name) override
    {
        name = UT_String("B2");
        return true;
    }
    bool AskAnnotation(QWidget*, UT_String& text) override
    {
        text = UT_String("A note");
        return true;
    }
    bool AskExposure(QWidget*, int& frames) override
    {
        frames = 4;
        return true;
    }
    bool AskExtendExposure(QWidget*, int, int&) override { return false; }
    bool AskElementName(QWidget*, UT_String const&, CDopeSheetObj*, UT_String& name) override
    {
        name = UT_String("Renamed ") + UT_String(std::to_string(++m_renames).c_str());
        return true;
    }
    bool AskCycle(QWidget*, int& cycles) override
    {
        cycles = 2;
        return true;
    }
    bool AskNewElement(QWidget*, CDopeSheetObj*, UT_String& name, int& count, int& type) override
    {
        name = UT_String("New");
        count = 3;
        type = 0;
        return true;
    }
    bool AskCreateCells(QWidget*, bool, bool& before, int& count, bool& named, bool& inAllElements) override
    {
        before = true;
        count = 2;
        named = true;
        inAllElements = false;
        return true;
    }
    bool AskLipSyncMapping(QWidget*, UT_String const&, std::vector<UT_String> const&, int&,
                           std::vector<UT_String>&) override
    {
        return false;
    }
    void RunAdvancedCycle(QWidget*) override {}
    std::unique_ptr<SE_SoundConverterProgressIntrf> LipSyncProgress(QWidget*) override { return nullptr; }

private:
    int m_renames = 0;
};

// An importer that makes the vector levels it is asked for, at the top of the scene, as one undo step.
class FakeImporter : public DC_AbstractFileImporter
{
public:
    FakeImporter() { _instance = this; }
    ~FakeImporter() override { _instance = nullptr; }
    bool IsFormatSupported(UT_String const& extension, int kind) const override
    {
        return (kind == eDrawing && extension == UT_String("ai")) ||
               (kind == eImage && extension == UT_String("png"));
    }
    // A level for a picture, made the current one, its removal into the command.
    bool AddBitmapElement(int, UT_String const& name, int, AS_CellIterator& iterator, bool,
                          UT_ComplexCommand* command, bool) override
    {
        CDopeSheetObj* scene = iterator.GetDopeSheet();
        AS_DopeSheetLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(name, scene->GetNextLevelId());
        scene->AddLevel(level, false);
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
        AS_COVisIdx const at(AS_COVisIdx::eAllGroup, order->GetIdxFromLevelId(level->GetLevelId()));
        AS_GlobalCellIteratorObservable.SetCurrentPos(0, at);
        command->AddCommand(new DC_RemoveLevelCommand(CAnimationSetObj::s_pAS, true, scene->GetDopeSheetId(),
                                                      {level->GetLevelId()}));
        return true;
    }
    bool AddElement(int count, UT_String const& name, int type, bool note, int length,
                    AS_CellIterator& iterator, bool, UT_ComplexCommand*, bool) override
    {
        asked.push_back(std::to_string(count) + " '" + name.utf8() + "' type " + std::to_string(type) +
                        (note ? " note" : "") + " length " + std::to_string(length));
        CDopeSheetObj* scene = iterator.GetDopeSheet();
        std::vector<DopeSheetLevelId> ids;
        for (int i = 0; i < count; ++i)
        {
            AS_DopeSheetLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(name, scene->GetNextLevelId());
            scene->AddLevel(level, false);
            ids.push_back(level->GetLevelId());
        }
        CAnimationSetObj::s_pAS->GetUndoRedoManager()->AddUndo(
            new DC_RemoveLevelCommand(CAnimationSetObj::s_pAS, true, scene->GetDopeSheetId(), ids),
            UT_String("Add Element"));
        return true;
    }
    // The picture goes into the level made for it.
    bool ImportImageFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*, bool) override
    {
        return true;
    }
    // A drawing file becomes a level, recorded as the importer records its steps.
    bool AddAndInsertIllustratorFile(int kind, std::vector<PL_FileSpec> const& files, bool, UT_Progress*,
                                     bool, bool, bool) override
    {
        illustrator.push_back(kind);
        CDopeSheetObj* scene = CAnimationSetObj::s_pAS->GetCurrentDopeSheet();
        std::vector<DopeSheetLevelId> ids;
        for (PL_FileSpec const& file : files)
        {
            AS_DopeSheetLevelObj* level =
                AS_VectorGraphicLevelObj::BuildLevel(file.GetName(false), scene->GetNextLevelId());
            scene->AddLevel(level, false);
            ids.push_back(level->GetLevelId());
        }
        CAnimationSetObj::s_pAS->GetUndoRedoManager()->AddUndo(
            new DC_RemoveLevelCommand(CAnimationSetObj::s_pAS, true, scene->GetDopeSheetId(), ids),
            UT_String("Illustrator"));
        return true;
    }
    bool ImportSoundFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return false;
    }
    bool ImportFlashFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return false;
    }
    bool ImportMovieFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, float, bool,
                         UT_Progress*, bool, bool) override
    {
        return false;
    }
    int NumberOfAddedLevels() const override { return 0; }
    void ShowError(UT_String const&) override {}

    std::vector<std::string> asked;
    std::vector<int> illustrator;
};

struct Edits
{
    explicit Edits(int levels) : scene(levels)
    {
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), registry, &owner);
        UI_DialogController::SetActionRegistry(&registry);
    }
    ~Edits()
    {
        if (window)
            window->ConnectToDataSet(nullptr, nullptr);
        UI_DialogController::SetActionRegistry(nullptr);
        RM_CoreResource::SetResourceFolder(UT_String(""));
    }
    void Open()
    {
        window = std::make_unique<TL_VelmarTimeline>();
        window->resize(800, 300);
        window->ConnectToDataSet(scene.project.get(), nullptr);
        window->GetLayerList().SetOperationDialogs(std::make_unique<Answers>());
        handler.SetTimeline(window.get());
    }
    TL_VelmarLayerList& List() { return window->GetLayerList(); }
    UT_UndoRedoManager& Undo() { return *scene.project->GetUndoRedoManager(); }
    // A click on the header of the level's row.
    void Select(AS_DopeSheetLevelObj* level)
    {
        window->UpdateViews();
        int const row = List().GetRowOfInternalIndex(scene.IndexOf(level));
        ASSERT_GE(row, 0);
        TL_LayersControl& control = window->GetLayersView().GetControl();
        int const y = row * TL_Layer::GetLayerHeight() + TL_Layer::GetLayerHeight() / 2;
        TL_VisualControl* capture = control.OnLeftButtonDown(120, y, PL_Keyboard::Flags());
        control.OnLeftButtonUp(120, y, PL_Keyboard::Flags(), capture);
    }
    // The cell at the frame of the level as the global cell iterator's selection and position.
    void Cell(AS_DopeSheetLevelObj* level, int frame)
    {
        AS_COVisIdx const at(AS_COVisIdx::eAllGroup, scene.IndexOf(level));
        AS_GlobalCellIteratorObservable.SetSelection(frame, at, frame, at);
        AS_GlobalCellIteratorObservable.SetByLevel(false);
        AS_GlobalCellIteratorObservable.SetCurrentPos(frame, at);
    }
    // The action as a menu shows it and runs it: validated, then triggered when enabled.
    bool Run(char const* id)
    {
        GUT_Action* action = registry.GetAction(QString::fromLatin1(id));
        if (action == nullptr)
            return false;
        action->validateAction();
        if (!action->isEnabled())
            return false;
        action->GetQAction()->trigger();
        window->UpdateViews();
        return true;
    }
    // What the project holds, one line per item, without the counters that only grow (next level, drawing
    // and clone numbers) and without the levels a scene keeps removed for undo.
    std::vector<std::string> Bytes() const
    {
        std::vector<std::string> lines;
        for (CDopeSheetObj* each : scene.project->GetDopeSheetOrder())
        {
            lines.push_back(
                "scene " + each->GetName().utf8() + " order " +
                Stored([each](CPersistentStore& store) { each->GetSPCompositionOrder()->Store(store); }));
            for (CDopeSheetObj::LevelListElem const& element : each->GetLevelList())
            {
                if (element.IsDeleted())
                    continue;
                AS_DopeSheetLevelObj* level = element.GetLevel();
                std::ostringstream text;
                text << "level " << level->GetLevelId().GetId() << " type " << level->GetLevelType().GetType()
                     << " '" << level->GetLevelName().utf8() << "' bank " << level->GetCommonLevelId().GetId()
                     << " note '" << level->GetAnnotation().utf8() << "' locked "
                     << level->IsScenePlanningLocked();
                if (auto* placed = dynamic_cast<AS_BaseLevelElement*>(level))
                    text << " placement "
                         << Stored([placed](CPersistentStore& store) { placed->PropertyStore(store); });
                if (auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(level))
                {
                    text << " cells";
                    for (int frame = 0; frame < drawings->GetCellCount(); ++frame)
                        text << " " << drawings->GetCellName(frame).utf8();
                }
                lines.push_back(text.str());
            }
        }
        return lines;
    }
    static std::string Stored(std::function<void(CPersistentStore&)> const& write)
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            store.SetFileVersion(CPersistentStore::kCurrentVersion);
            write(store);
        }
        return test_support::ToHex(
            std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength()));
    }

    Scene scene;
    QObject owner;
    UI_Accelerators registry;
    TL_TimelineCommandHandlerQT handler;
    std::unique_ptr<TL_VelmarTimeline> window;
};

// Levels 1 to 4, "A A B" on each, level 2 under level 1.
void Prepare(Edits& edits)
{
    for (AS_DrawingLevelObj* level : edits.scene.levels)
        Scene::SetCells(*level, "A A B . C");
    edits.scene.Order()->ChangeParent(edits.scene.IndexOf(edits.scene.levels[1]),
                                      edits.scene.IndexOf(edits.scene.levels[0]));
    edits.Open();
}

} // namespace

// One table over the execute, undo and redo paths of the commands the menus offer.
TEST(TL_TimelineEdits, EachCommandIsOneUndoStepThatUndoAndRedoReplay)
{
    struct Case
    {
        char const* id;
        int level; // the row clicked first
        int frame; // the cell then selected, -1 for none
        char const* label;
    };
    Case const cases[] = {
        {"lockLock", 2, -1, "Lock"},
        {"lockLockAll", 2, -1, "Lock All"},
        {"lockLockAllOthers", 2, -1, "Lock All Others"},
        {"setAsNoteLevel", 2, -1, "Set As Annotation Element"},
        {"showHideSP", 2, -1, "Hide"},
        {"hideAllOthersSP", 2, -1, "Hide All Others"},
        {"addExposure", 2, 0, "Add Frame"},
        {"removeExposure", 2, 0, "Remove Frame"},
        {"insertBlankFrame", 2, 1, "Insert Blank Cell"},
        {"tlRemoveBlankFrame", 2, 3, "&Delete Cell"},
        {"dopesheetSetExposure3", 2, 2, "Change Exposure"},
        {"dopesheetSetExposureCustom", 2, 2, "Change Exposure"},
        {"createCycle", 2, 0, "Create Cycle"},
        {"cloneColumn", 2, -1, "Clone Element"},
        {"duplicateElementSP", 2, -1, "Duplicate Element"},
        {"dopesheetDeleteElement", 2, -1, "Delete Element"},
        {"dopesheetRenameElement", 2, -1, "Rename Drawing Element"},
        {"insertElementAnnotation", 2, -1, "Modify Element Note"},
        {"elementBringForward", 3, -1, "Bring Forward"},
        {"elementSendBackward", 2, -1, "Send Backward"},
        {"elementSendToBack", 0, -1, "Send To Back"},
        {"arrangeAttachtonextobject", 2, -1, "Attach to Next Object"},
        {"arrangeDetachfromparent", 1, -1, "Detach"},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.id);
        Edits edits(4);
        Prepare(edits);
        edits.Select(edits.scene.levels[static_cast<std::size_t>(row.level)]);
        if (row.frame >= 0)
            edits.Cell(edits.scene.levels[static_cast<std::size_t>(row.level)], row.frame);
        std::vector<std::string> const before = edits.Bytes();
        std::size_t const steps = edits.Undo().GetUndoCount();
        ASSERT_TRUE(edits.Run(row.id)) << "disabled";
        ASSERT_EQ(edits.Undo().GetUndoCount(), steps + 1);
        EXPECT_EQ(edits.Undo().GetUndoLabel().utf8(), row.label);
        std::vector<std::string> const after = edits.Bytes();
        EXPECT_NE(after, before) << "the step changed nothing";
        ASSERT_TRUE(edits.Undo().Undo());
        EXPECT_EQ(edits.Bytes(), before) << "undo";
        ASSERT_TRUE(edits.Undo().Redo());
        EXPECT_EQ(edits.Bytes(), after) << "redo";
    }
}

TEST(TL_TimelineEdits, LockingOthersLeavesTheSelectedRowsAsTheyWere)
{
    Edits edits(3);
    Prepare(edits);
    edits.Select(edits.scene.levels[2]);
    ASSERT_TRUE(edits.Run("lockLock"));
    edits.Select(edits.scene.levels[0]);
    ASSERT_TRUE(edits.Run("lockLockAllOthers"));
    EXPECT_FALSE(edits.scene.levels[0]->IsScenePlanningLocked());
    EXPECT_TRUE(edits.scene.levels[2]->IsScenePlanningLocked());
    ASSERT_TRUE(edits.Run("lockUnlockAll"));
    EXPECT_FALSE(edits.scene.levels[2]->IsScenePlanningLocked());
    EXPECT_EQ(edits.Undo().GetUndoLabel().utf8(), "Unlock All");
}

TEST(TL_TimelineEdits, DetachingARowAndItsChildDetachesTheRowOnlyInOneStep)
{
    Edits edits(3);
    Prepare(edits);
    AS_CompositionOrder* order = edits.scene.Order();
    // Level 3 goes under level 2, under level 1; rows 2 and 3 are selected together.
    order->ChangeParent(edits.scene.IndexOf(edits.scene.levels[2]),
                        edits.scene.IndexOf(edits.scene.levels[1]));
    edits.List().MarkForUpdate(true);
    edits.window->UpdateViews();
    TL_Selection both;
    both.AddLayer(edits.List().GetRowOfInternalIndex(edits.scene.IndexOf(edits.scene.levels[1])));
    both.AddLayer(edits.List().GetRowOfInternalIndex(edits.scene.IndexOf(edits.scene.levels[2])));
    edits.List().SetSelection(both);
    std::vector<std::string> const before = edits.Bytes();
    ASSERT_TRUE(edits.Run("arrangeDetachfromparent"));
    EXPECT_EQ(order->GetParentIdx(edits.scene.IndexOf(edits.scene.levels[1])), -1);
    EXPECT_EQ(order->GetParentIdx(edits.scene.IndexOf(edits.scene.levels[2])),
              edits.scene.IndexOf(edits.scene.levels[1]));
    ASSERT_TRUE(edits.Undo().Undo());
    EXPECT_EQ(edits.Bytes(), before);
}

// Show/Hide changes what the scene shows: on a peg or a skeleton row alone, which draw nothing themselves and
// leave their children as they are, it is off and records nothing; on a drawing row it hides the drawing in
// one "Hide" step.
TEST(TL_TimelineEdits, ShowHideIsOffWhereItWouldShowNothing)
{
    Edits edits(1);
    AS_DrawingLevelObj* const drawing = edits.scene.levels[0];
    CDopeSheetObj& scene = *edits.scene.scene;
    auto* const peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), scene.GetNextLevelId(), 0);
    scene.AddLevel(peg, false);
    auto* const skeleton =
        AS_SkeletonLevelObj::BuildSkeleton(UT_String("Skeleton"), scene.GetNextLevelId(), 0);
    scene.AddLevel(skeleton, false);
    AS_SPCompositionOrder* const order = edits.scene.Order();
    for (AS_DopeSheetLevelObj* level :
         {static_cast<AS_DopeSheetLevelObj*>(peg), static_cast<AS_DopeSheetLevelObj*>(skeleton)})
    {
        order->ChangeParent(edits.scene.IndexOf(level), -1);
        order->SetSceneVisible(edits.scene.IndexOf(level), false);
    }
    edits.Open();
    edits.window->show();
    for (AS_DopeSheetLevelObj* level :
         {static_cast<AS_DopeSheetLevelObj*>(peg), static_cast<AS_DopeSheetLevelObj*>(skeleton)})
    {
        SCOPED_TRACE(level->GetLevelName().utf8());
        edits.Select(level);
        std::size_t const steps = edits.Undo().GetUndoCount();
        EXPECT_FALSE(edits.Run("showHideSP"));
        EXPECT_EQ(edits.Undo().GetUndoCount(), steps);
    }
    edits.Select(drawing);
    ASSERT_TRUE(order->IsSceneVisible(edits.scene.IndexOf(drawing)));
    std::size_t const steps = edits.Undo().GetUndoCount();
    EXPECT_TRUE(edits.Run("showHideSP"));
    EXPECT_FALSE(order->IsSceneVisible(edits.scene.IndexOf(drawing)));
    EXPECT_EQ(edits.Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(edits.Undo().GetUndoLabel().utf8(), "Hide");
    ASSERT_TRUE(edits.Undo().Undo());
    EXPECT_TRUE(order->IsSceneVisible(edits.scene.IndexOf(drawing)));
}

TEST(TL_TimelineEdits, TheNumberOfLoopsIsAskedWithTheCurrentCountAndSetsTheBarLength)
{
    Edits edits(1);
    auto* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), edits.scene.scene->GetNextLevelId(), 4);
    edits.scene.scene->AddLevel(peg, false);
    edits.scene.Order()->ChangeParent(edits.scene.IndexOf(peg), -1);
    peg->SetFirstkeyframe(0);
    peg->SetKeyframeDuration(4);
    peg->SetLoopType(Keyframe::LoopFixedLength);
    peg->SetLoopValue(10);
    peg->SetLoopFlag(true);
    edits.Open();
    edits.window->show();
    edits.Select(peg);
    TL_Layer* layer = edits.List().GetInternalLayer(edits.scene.IndexOf(peg));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->GetTrack().GetNumberOfFrames(), 10);

    struct Case
    {
        char const* typed;
        int frames;
    };
    for (Case const& row : {Case{"2", 7}, Case{"0", 4}})
    {
        SCOPED_TRACE(row.typed);
        QString offered;
        bool answered = false;
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                               if (dialog == nullptr)
                                   return;
                               auto* edit = dialog->findChild<QLineEdit*>();
                               if (edit == nullptr)
                                   return;
                               offered = edit->text();
                               edit->setText(QString::fromLatin1(row.typed));
                               answered = true;
                               dialog->accept();
                           });
        int const frames = layer->GetTrack().GetNumberOfFrames();
        ASSERT_TRUE(edits.Run("changeLoops"));
        ASSERT_TRUE(answered);
        EXPECT_EQ(offered.toInt(), (frames - 1) / 3);
        EXPECT_EQ(edits.Undo().GetUndoLabel().utf8(), "Change Duration");
        edits.List().MarkForUpdate(true);
        edits.window->UpdateViews();
        layer = edits.List().GetInternalLayer(edits.scene.IndexOf(peg));
        EXPECT_EQ(layer->GetTrack().GetNumberOfFrames(), row.frames);
        EXPECT_EQ(peg->GetKeyframeRange(), row.frames);
    }

    // A loop of one keyframe has nothing to repeat: the command is not offered.
    peg->SetLoopFlag(false);
    peg->SetKeyframeDuration(1);
    peg->SetLoopValue(6);
    peg->SetLoopFlag(true);
    edits.List().MarkForUpdate(true);
    edits.window->UpdateViews();
    edits.Select(peg);
    GUT_Action* loops = edits.registry.GetAction(QStringLiteral("changeLoops"));
    loops->validateAction();
    EXPECT_FALSE(loops->isEnabled());
}

// Twenty-five seeded random edits from the menus, each at most one undo step; undoing them all gives back
// the stored bytes from before, redoing them all those from after each step.
TEST(TL_TimelineEdits, UndoAllAndRedoAllOfRandomEditsGiveTheStoredBytesBack)
{
    char const* const ids[] = {"lockLock",
                               "lockUnlock",
                               "lockLockAllOthers",
                               "lockUnlockAll",
                               "setAsNoteLevel",
                               "unsetAsNoteLevel",
                               "showHideSP",
                               "showAllSP",
                               "hideAllOthersSP",
                               "hideAllNoteLevels",
                               "showAllNoteLevels",
                               "addExposure",
                               "removeExposure",
                               "insertBlankFrame",
                               "tlRemoveBlankFrame",
                               "dopesheetSetExposure1",
                               "dopesheetSetExposure2",
                               "createCycle",
                               "cloneColumn",
                               "duplicateElementSP",
                               "dopesheetRenameElement",
                               "insertElementAnnotation",
                               "elementBringForward",
                               "elementSendBackward",
                               "arrangeDetachfromparent",
                               "dopesheetDeleteElement"};
    for (unsigned seed = 1; seed <= 4; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Edits edits(4);
        Prepare(edits);
        std::mt19937 random(seed);
        std::vector<std::vector<std::string>> states{edits.Bytes()};
        std::vector<std::string> done;
        for (int i = 0; i < 25; ++i)
        {
            int const levels = edits.scene.scene->GetNumberOfLevel();
            AS_CompositionOrder* order = edits.scene.Order();
            int const index = std::uniform_int_distribution<int>(0, order->GetSize() - 1)(random);
            AS_DopeSheetLevelObj* level = order->GetLevelPtr(static_cast<unsigned int>(index));
            char const* id = ids[std::uniform_int_distribution<std::size_t>(0, std::size(ids) - 1)(random)];
            if (level == nullptr || levels == 0)
                break;
            edits.Select(level);
            edits.Cell(level, std::uniform_int_distribution<int>(0, 4)(random));
            std::size_t const steps = edits.Undo().GetUndoCount();
            edits.Run(id);
            std::size_t const added = edits.Undo().GetUndoCount() - steps;
            ASSERT_LE(added, 1U) << id;
            if (added == 1)
            {
                states.push_back(edits.Bytes());
                done.push_back(id);
            }
            else
                ASSERT_EQ(edits.Bytes(), states.back()) << "unrecorded change by " << id;
        }
        // Most edits of the walk are offered where they land.
        EXPECT_GE(done.size(), 12U);
        for (std::size_t k = states.size() - 1; k > 0; --k)
        {
            ASSERT_TRUE(edits.Undo().Undo());
            ASSERT_EQ(edits.Bytes(), states[k - 1]) << "undo of " << done[k - 1];
        }
        for (std::size_t k = 1; k < states.size(); ++k)
        {
            ASSERT_TRUE(edits.Undo().Redo());
            ASSERT_EQ(edits.Bytes(), states[k]) << "redo of " << done[k - 1];
        }
    }
}

TEST(TL_TimelineEdits, NewElementsComeFromTheImporterUpToTheLargestScene)
{
    Edits edits(1);
    FakeImporter importer;
    edits.scene.Add("Peg");
    edits.Open();

    // A unique name for the kind; a peg starts without frames.
    ASSERT_TRUE(edits.Run("addPegElement"));
    edits.handler.OnAddNoteVectorElement();
    ASSERT_EQ(importer.asked.size(), 2U);
    EXPECT_NE(importer.asked[0].find("1 '"), std::string::npos);
    EXPECT_EQ(importer.asked[0].find("1 'Peg'"), std::string::npos) << "the name is made unique";
    EXPECT_NE(importer.asked[0].find("type 3 length 0"), std::string::npos);
    EXPECT_EQ(importer.asked[1], "1 '1' type 0 note length 10");

    // With 9999 levels, three asked for in the dialog make one; then the scene is full.
    while (edits.scene.scene->GetNumberOfLevel() < 9999)
    {
        AS_DopeSheetLevelObj* level =
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("L"), edits.scene.scene->GetNextLevelId());
        edits.scene.scene->AddLevel(level, false);
    }
    ASSERT_TRUE(edits.Run("dopesheetAddElement"));
    EXPECT_EQ(importer.asked.back(), "1 'New' type 0 length 20");
    EXPECT_EQ(edits.scene.scene->GetNumberOfLevel(), 10000);
    EXPECT_FALSE(edits.Run("dopesheetAddElement"));
}

TEST(TL_TimelineEdits, CellsSelectedOnTheTracksAreInsertedCopiedAndPasted)
{
    Edits edits(1);
    AS_DrawingLevelObj& level = *edits.scene.levels[0];
    Scene::SetCells(level, "A A B C C D");
    edits.Open();
    edits.window->show();
    TL_TracksControl& tracks = edits.window->GetTracksView().GetControl();
    int const y = TL_Layer::GetLayerHeight() / 2;
    int const cell = tracks.GetCellWidth();
    auto press = [&](int from, int to)
    {
        TL_VisualControl* capture = tracks.OnLeftButtonDown(from * cell + cell / 2, y, PL_Keyboard::Flags());
        tracks.OnMouseMove(to * cell + cell / 2, y, PL_Keyboard::Flags(), capture);
        tracks.OnLeftButtonUp(to * cell + cell / 2, y, PL_Keyboard::Flags(), capture);
    };
    GUT_Action* insert = edits.registry.GetAction(QStringLiteral("dopesheetAddNamedCells"));
    ASSERT_NE(insert, nullptr);
    press(2, 2);
    insert->validateAction();
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_EQ(insert->text(), QStringLiteral("Insert Cell..."));
    press(0, 4);
    insert->validateAction();
    EXPECT_EQ(insert->text(), QStringLiteral("Insert Cell"));

    // Frames 0 to 4 copied and pasted at frame 10 expose the same drawings there.
    std::vector<DopeSheetDrawingId> copied;
    for (int frame = 0; frame <= 4; ++frame)
        copied.push_back(level.GetCellDrawingId(frame));
    edits.window->copy();
    ASSERT_TRUE(DC_ClipBoardInfo::IsClipboardDataAvailable());
    press(10, 10);
    std::size_t const steps = edits.Undo().GetUndoCount();
    edits.window->paste();
    EXPECT_EQ(edits.Undo().GetUndoCount(), steps + 1);
    for (int frame = 0; frame <= 4; ++frame)
        EXPECT_EQ(level.GetCellDrawingId(10 + frame).GetId(), copied[static_cast<std::size_t>(frame)].GetId())
            << frame;

    // Two named cells inserted before a single selected cell, in one step.
    press(1, 1);
    ASSERT_TRUE(edits.Run("dopesheetAddNamedCells"));
    EXPECT_EQ(edits.Undo().GetUndoLabel().utf8(), "Create Numbered Cell");
    EXPECT_EQ(level.GetCellCount(), 17);
}

TEST(TL_TimelineEdits, DuplicatingADrawingGivesTheRestOfItsExposureANewCopy)
{
    Edits edits(1);
    AS_DrawingLevelObj& level = *edits.scene.levels[0];
    Scene::SetCells(level, "A A A A A B");
    edits.Open();
    edits.Select(&level);
    edits.Cell(&level, 2);
    std::vector<std::string> const before = edits.Bytes();
    DopeSheetDrawingId const old = level.GetCellDrawingId(0);
    ASSERT_TRUE(edits.Run("duplicateDrawingSP"));
    EXPECT_EQ(edits.Undo().GetUndoLabel().utf8(), "Duplicate Drawing Exposure");
    DopeSheetDrawingId const made = level.GetCellDrawingId(2);
    EXPECT_NE(made.GetId(), old.GetId());
    std::vector<int> const expected{old.GetId(), old.GetId(), made.GetId(), made.GetId(), made.GetId()};
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(level.GetCellDrawingId(frame).GetId(), expected[static_cast<std::size_t>(frame)]) << frame;
    ASSERT_TRUE(edits.Undo().Undo());
    EXPECT_EQ(edits.Bytes(), before);
}

TEST(TL_TimelineEdits, KeysOverSelectedFramesAreOneStepOnTheFunctionsOfTheCurrentTool)
{
    for (bool const rotateTool : {false, true})
    {
        SCOPED_TRACE(rotateTool ? "rotate tool" : "no tool");
        Edits edits(1);
        auto* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), edits.scene.scene->GetNextLevelId(), 12);
        edits.scene.scene->AddLevel(peg, false);
        edits.scene.Order()->ChangeParent(edits.scene.IndexOf(peg), -1);
        SPO_SettingsMgr settings(edits.scene.project.get());
        SP_ScenePlanningToolManager tools(edits.scene.project.get(), &settings);
        edits.Open();
        if (rotateTool)
        {
            ASSERT_TRUE(tools.SelectTool(SP_ScenePlanningToolManager::eRotateTool));
            edits.List().SetSPToolManager(&tools);
        }
        edits.Select(peg);
        AS_COVisIdx const at(AS_COVisIdx::eAllGroup, edits.scene.IndexOf(peg));
        AS_GlobalCellIteratorObservable.SetSelection(5, at, 9, at);
        AS_GlobalCellIteratorObservable.SetByLevel(false);
        AS_GlobalCellIteratorObservable.SetCurrentPos(5, at);
        std::size_t const steps = edits.Undo().GetUndoCount();
        ASSERT_TRUE(edits.Run("insertKeyframe"));
        ASSERT_EQ(edits.Undo().GetUndoCount(), steps + 1);
        EXPECT_EQ(edits.Undo().GetUndoLabel().utf8(), "Add Keyframe");
        for (int frame = 5; frame <= 9; ++frame)
        {
            EXPECT_TRUE(peg->GetPegRotationAngle()->IsKeyPoint(frame)) << frame;
            EXPECT_EQ(peg->GetPegScaleEW()->IsKeyPoint(frame), !rotateTool) << frame;
        }
        // Every key goes again in one step, and comes back with its undo.
        ASSERT_TRUE(edits.Run("removeAllKeyframes"));
        EXPECT_EQ(edits.Undo().GetUndoLabel().utf8(), "Remove All Keyframes");
        EXPECT_FALSE(peg->GetPegRotationAngle()->IsKeyPoint(7));
        ASSERT_TRUE(edits.Undo().Undo());
        EXPECT_TRUE(peg->GetPegRotationAngle()->IsKeyPoint(7));
        edits.List().SetSPToolManager(nullptr);
    }
}

// A peg's keys as text: its range, its rotation keys (frame, value, constant switch) and its depth switch.
std::string PegKeys(AS_PegLevelObj* peg)
{
    std::ostringstream out;
    out << peg->GetFirstKeyframe() << "+" << peg->GetKeyframeDuration();
    for (CFunctionPoint const* p : peg->GetPegRotationAngle()->Points())
        out << " " << p->Frame() << ":" << p->Value() << (p->m_constant ? "c" : "");
    auto const* path = dynamic_cast<CCatmullCurve const*>(peg->GetPegMotionPath());
    out << (path != nullptr && path->IsConstantZ() ? " z" : "");
    // How far along its path the peg is at frame 3, in per cent: its velocity there.
    if (CFunctionBase* velocity = peg->GetPegVelocity())
        out << " v" << std::lround(velocity->ValueAt(3));
    return out.str();
}

struct KeyCommand
{
    char const* label;
    // The action id, or null for a command the handler gets without an action.
    char const* action;
    void (TL_TimelineCommandHandlerQT::*slot)();
    int frame;
    std::function<void(AS_PegLevelObj* peg, AS_PegLevelObj* child)> expect;
    // What the peg holds before the command, when it differs from the common keys.
    std::function<void(AS_PegLevelObj* peg)> prepare = nullptr;
};

TEST(TL_TimelineEdits, EachKeyframeCommandIsOneStepUnderItsLabelThatUndoesAndRedoes)
{
    using H = TL_TimelineCommandHandlerQT;
    KeyCommand const commands[] = {
        {"Remove Keyframe", "removeKeyframe", nullptr, 3,
         [](AS_PegLevelObj* peg, AS_PegLevelObj*)
         { EXPECT_FALSE(peg->GetPegRotationAngle()->IsKeyPoint(3)); }},
        {"Uniform Keyframe", nullptr, &H::OnUniformRightKeyframe, 3,
         [](AS_PegLevelObj* peg, AS_PegLevelObj*)
         { EXPECT_NEAR(peg->GetPegRotationAngle()->ValueAt(6), 30.0, 1e-6); }},
        {"Uniform Keyframe", nullptr, &H::OnUniformLeftKeyframe, 6,
         [](AS_PegLevelObj* peg, AS_PegLevelObj*)
         { EXPECT_NEAR(peg->GetPegRotationAngle()->ValueAt(3), 60.0, 1e-6); }},
        {"Toggle constant interval", "pegSetConstantInterval", nullptr, 4,
         [](AS_PegLevelObj* peg, AS_PegLevelObj*)
         {
             CFunctionBase* rotation = peg->GetPegRotationAngle();
             EXPECT_TRUE(rotation->GetKeyPoint(rotation->GetKeyPointNumber(3))->m_constant);
             EXPECT_NEAR(rotation->ValueAt(5), 30.0, 1e-6);
         }},
        {"Set Constant Z", nullptr, &H::OnToggleConstantZ, 4,
         [](AS_PegLevelObj* peg, AS_PegLevelObj*) { EXPECT_NE(PegKeys(peg).find(" z"), std::string::npos); }},
        {"Ease In/Out", "pegEaseInOut", nullptr, 4,
         [](AS_PegLevelObj* peg, AS_PegLevelObj* child)
         {
             // The move over the peg's eleven frames starts slowly and arrives slowly; the peg under it keeps
             // its own even pace.
             CFunctionBase* velocity = peg->GetPegVelocity();
             // At an even pace it would be 27 per cent of the way at frame 3 and 73 at frame 8.
             EXPECT_LT(velocity->ValueAt(3), 100.0 * 3 / 11 - 5);
             EXPECT_GT(velocity->ValueAt(8), 100.0 * 8 / 11 + 5);
             EXPECT_NEAR(velocity->ValueAt(5.5), 50.0, 1.0);
             EXPECT_NEAR(velocity->ValueAt(11), 100.0, 1e-6);
             EXPECT_NEAR(child->GetPegVelocity()->ValueAt(3), 100.0 * 3 / 11, 1.0);
         }},
        {"Toggle constant interval", "pegSetNonConstantInterval", nullptr, 4,
         [](AS_PegLevelObj* peg, AS_PegLevelObj*)
         {
             CFunctionBase* rotation = peg->GetPegRotationAngle();
             EXPECT_FALSE(rotation->GetKeyPoint(rotation->GetKeyPointNumber(3))->m_constant);
         },
         [](AS_PegLevelObj* peg)
         {
             CFunctionBase* rotation = peg->GetPegRotationAngle();
             rotation->SetConstantKeyFrame(rotation->GetKeyPointNumber(3), true);
         }},
        {"Set Constant Z", nullptr, &H::OnToggleConstantZ, 4,
         [](AS_PegLevelObj* peg, AS_PegLevelObj*) { EXPECT_EQ(PegKeys(peg).find(" z"), std::string::npos); },
         [](AS_PegLevelObj* peg)
         {
             if (auto* path = dynamic_cast<CCatmullCurve*>(peg->GetPegMotionPath()))
                 path->SetConstantZ(true);
         }},
        {"Add Default Keyframe", nullptr, &H::OnAddDefaultKeyframe, 8,
         [](AS_PegLevelObj* peg, AS_PegLevelObj* child)
         {
             // The peg and the peg under it each take the rest pose at the frame.
             for (AS_PegLevelObj* each : {peg, child})
             {
                 EXPECT_TRUE(each->GetPegRotationAngle()->IsKeyPoint(8));
                 EXPECT_NEAR(each->GetPegRotationAngle()->ValueAt(8), 0.0, 1e-6);
                 EXPECT_NEAR(each->GetPegScaleEW()->ValueAt(8), 1.0, 1e-6);
             }
         }},
    };
    for (KeyCommand const& command : commands)
    {
        SCOPED_TRACE(command.label);
        Edits edits(1);
        auto* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), edits.scene.scene->GetNextLevelId(), 12);
        edits.scene.scene->AddLevel(peg, false);
        edits.scene.Order()->ChangeParent(edits.scene.IndexOf(peg), -1);
        auto* child = AS_PegLevelObj::BuildPeg(UT_String("Child"), edits.scene.scene->GetNextLevelId(), 12);
        edits.scene.scene->AddLevel(child, false);
        edits.scene.Order()->ChangeParent(edits.scene.IndexOf(child), edits.scene.IndexOf(peg));
        for (AS_PegLevelObj* each : {peg, child})
        {
            CFunctionBase* rotation = each->GetPegRotationAngle();
            rotation->MakeKeyPoint(0, 0.0, false, 0.0, true);
            rotation->MakeKeyPoint(3, 30.0, false, 0.0, true);
            rotation->MakeKeyPoint(6, 60.0, false, 0.0, true);
            rotation->MakeKeyPoint(11, 90.0, false, 0.0, true);
        }
        if (command.prepare)
            command.prepare(peg);
        edits.Open();
        edits.Select(peg);
        edits.Cell(peg, command.frame);
        std::string const before = PegKeys(peg) + " / " + PegKeys(child);
        std::size_t const steps = edits.Undo().GetUndoCount();
        if (command.action != nullptr)
            ASSERT_TRUE(edits.Run(command.action));
        else
            (edits.handler.*command.slot)();
        ASSERT_EQ(edits.Undo().GetUndoCount(), steps + 1);
        EXPECT_EQ(edits.Undo().GetUndoLabel().utf8(), command.label);
        command.expect(peg, child);
        std::string const after = PegKeys(peg) + " / " + PegKeys(child);
        EXPECT_NE(after, before);
        ASSERT_TRUE(edits.Undo().Undo());
        EXPECT_EQ(PegKeys(peg) + " / " + PegKeys(child), before);
        ASSERT_TRUE(edits.Undo().Redo());
        EXPECT_EQ(PegKeys(peg) + " / " + PegKeys(child), after);
    }
}

TEST(TL_TimelineEdits, ARowsColourPickedInThePickerIsKeptWithTheProjectUntilItsDefaultComesBack)
{
    Edits edits(2);
    edits.Open();
    AS_DrawingLevelObj* level = edits.scene.levels[1];
    edits.Select(level);
    ASSERT_TRUE(edits.Run("changeElementColor"));
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    ASSERT_EQ(picker->GetListener(), &edits.List());
    CM_SingleVersionColor picked(UT_String(), static_cast<CM_Color::enColorType>(0), -1, false);
    picked.GetColor().AddColorMarker(picked.GetStyle(), CM_GradientData(0.0, CM_Rgba(10, 20, 30, 255)));
    picker->OnColorChange(picked);
    PR_UserColorSettings::LevelColumn const key{level->GetLevelId(), level->GetLevelType()};
    PR_UserColorSettings::ColumnSettings const stored =
        edits.scene.project->GetTimelineSettings()->GetSettingForLevelObj(key);
    EXPECT_EQ(stored.red, 10);
    EXPECT_EQ(stored.green, 20);
    EXPECT_EQ(stored.blue, 30);
    TL_Layer* layer = edits.List().GetInternalLayer(edits.scene.IndexOf(level));
    EXPECT_EQ(layer->GetTrack().GetBarColor(), 0x1E140AUL);

    ASSERT_TRUE(edits.Run("defaultElementColor"));
    PR_UserColorSettings::ColumnSettings const reset =
        edits.scene.project->GetTimelineSettings()->GetSettingForLevelObj(key);
    EXPECT_FALSE(reset == stored);
    layer = edits.List().GetInternalLayer(edits.scene.IndexOf(level));
    EXPECT_EQ(layer->GetTrack().GetBarColor(), static_cast<unsigned long>(reset.red) |
                                                   (static_cast<unsigned long>(reset.green) << 8) |
                                                   (static_cast<unsigned long>(reset.blue) << 16));
    picker->SetListener(nullptr, false);
    CUI_ColorPickerCtrl::Destroy();
}

// The movie the recording plays is made for it alone: it goes when the recording dialog closes.
TEST(TL_TimelineEdits, RecordingASoundRemovesItsTemporaryMovieWhenTheDialogCloses)
{
    class Application : public TL_ApplicationInterface
    {
    public:
        explicit Application(QString folder) : m_folder(std::move(folder)) {}
        PL_FileSpec ExportTemporaryMovie(unsigned fileType, UT_String const& extension) override
        {
            asked = fileType;
            path = m_folder + QStringLiteral("/preview.") + extension.ToQString();
            QFile movie(path);
            if (!movie.open(QIODevice::WriteOnly))
                return PL_FileSpec();
            movie.write("not a movie");
            return PL_FileSpec(UT_String(path));
        }
        unsigned asked = 0;
        QString path;

    private:
        QString m_folder;
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Application application(folder.path());
    TL_ApplicationInterface::Install(&application);
    Edits edits(1);
    AS_SoundLevel* sound = AS_SoundLevel::BuildLevel(UT_String("Voice"), edits.scene.scene->GetNextLevelId());
    edits.scene.scene->AddLevel(sound, false);
    edits.scene.Order()->ChangeParent(edits.scene.IndexOf(sound), -1);
    edits.Open();
    edits.Select(sound);
    bool closed = false;
    std::function<void()> closeDialog = [&]
    {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        {
            EXPECT_TRUE(QFile::exists(application.path)) << "the movie plays while the dialog is open";
            closed = true;
            dialog->reject();
            return;
        }
        QTimer::singleShot(20, closeDialog);
    };
    QTimer::singleShot(0, closeDialog);
    std::size_t const steps = edits.Undo().GetUndoCount();
    ASSERT_TRUE(edits.Run("tlRecordSound"));
    TL_ApplicationInterface::Install(nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(application.asked, 0x56665720U);
    EXPECT_FALSE(QFile::exists(application.path));
    EXPECT_EQ(edits.Undo().GetUndoCount(), steps) << "a cancelled recording changes nothing";
}

// A special paste asks which parts travel the first time, then reuses the answer; Paste Special asks again.
TEST(TL_TimelineEdits, ASpecialPasteAsksOnceThenReusesItsOptionsUnlessAskedAgain)
{
    Edits edits(1);
    AS_DrawingLevelObj& level = *edits.scene.levels[0];
    Scene::SetCells(level, "A A B");
    edits.Open();
    edits.Select(&level);
    edits.Cell(&level, 0);
    edits.handler.OnCopy();
    ASSERT_TRUE(DC_ClipBoardInfo::IsClipboardDataAvailable());
    int asked = 0;
    auto expectDialog = [&]
    {
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                               if (dialog == nullptr)
                                   return;
                               ++asked;
                               if (auto* drawing =
                                       dialog->findChild<QCheckBox*>(QStringLiteral("m_chDrawing")))
                                   drawing->setChecked(false);
                               dialog->accept();
                           });
    };
    edits.Select(&level);
    edits.Cell(&level, 5);
    expectDialog();
    ASSERT_TRUE(edits.Run("tlPasteSpecialAgain"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(edits.List().GetPasteOptions().m_drawingMode, 2);
    edits.Select(&level);
    edits.Cell(&level, 8);
    ASSERT_TRUE(edits.Run("tlPasteSpecialAgain"));
    EXPECT_EQ(asked, 1) << "the second special paste reuses the options";
    edits.Select(&level);
    edits.Cell(&level, 11);
    expectDialog();
    ASSERT_TRUE(edits.Run("tlPasteSpecial"));
    EXPECT_EQ(asked, 2) << "Paste Special always asks";
}

TEST(TL_TimelineEdits, ImportingADrawingFileAndAPictureAsksWithTheirOptionsAndIsOneStep)
{
    struct Options : UT_ImportOptionDlg
    {
        explicit Options(int* shown) : m_shown(shown) {}
        bool ExecOverriden() override { return true; }
        void SetEnabled(int groups) override { *m_shown = groups; }
        int GetEnabled() override { return *m_shown; }
        int GetChecked() override { return 0; }
        float GetAlphaScale() override { return 100.0f; }
        bool GetIllustratorLayerPreserve() override { return false; }
        bool GetPsdLayerPreserve() override { return false; }
        bool GetIfImageScaled() override { return false; }
        float GetImageScaleFactor() override { return 1.0f; }
        int* m_shown;
    };
    struct Chooser : DS_ImportServices
    {
        std::vector<PL_FileSpec> ChooseFiles(bool, PL_FileSpec::SpecialFolderType, UT_String const&, QWidget*,
                                             char const* remembered, UT_String const&) override
        {
            key = remembered;
            return files;
        }
        std::string key;
        std::vector<PL_FileSpec> files;
    };
    int shown = 0;
    UT_ImportOptionDlg::SetMaker([&shown] { return std::make_unique<Options>(&shown); });
    Chooser chooser;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (char const* name : {"scan.ai", "sky.png"})
    {
        QString const path = folder.filePath(QString::fromLatin1(name));
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        if (QString::fromLatin1(name).endsWith(QStringLiteral(".png")))
            ASSERT_TRUE(picture.save(path));
        else
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("%!PS-Adobe");
        }
        chooser.files.push_back(PL_FileSpec(UT_String(path)));
    }
    DS_ImportServices::Register(&chooser);
    FakeImporter importer;
    Edits edits(1);
    edits.Open();
    std::size_t const steps = edits.Undo().GetUndoCount();
    auto count = [&edits]
    {
        int live = 0;
        for (CDopeSheetObj::LevelListElem const& element : edits.scene.scene->GetLevelList())
            live += element.IsDeleted() ? 0 : 1;
        return live;
    };
    int const levels = count();
    ASSERT_TRUE(edits.Run("importFromFile"));
    DS_ImportServices::Register(nullptr);
    UT_ImportOptionDlg::SetMaker(nullptr);
    EXPECT_EQ(chooser.key, "LastImport");
    EXPECT_EQ(shown, UT_ImportOptionDlg::eIllustratorOptions | UT_ImportOptionDlg::eImageOptions);
    EXPECT_EQ(importer.illustrator, std::vector<int>{DC_AbstractFileImporter::eDrawing});
    EXPECT_EQ(count(), levels + 2);
    ASSERT_EQ(edits.Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(edits.Undo().GetUndoLabel().utf8(), "Insert Files");
    ASSERT_TRUE(edits.Undo().Undo());
    EXPECT_EQ(count(), levels);
}
