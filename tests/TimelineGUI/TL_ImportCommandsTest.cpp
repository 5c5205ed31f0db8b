// The timeline's frame-menu imports and scans, run through the program's actions against a timeline bound to
// a real project: which level and selection enable each, and that a trigger reaches the exposure sheet's
// operation, with the file importer and the import services faked and the file choice answered.

#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "DC_AbstractFileImporter.h"
#include "DS_ImportServices.h"
#include "GUT_Action.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "TL_TimelineCommandHandlerQT.h"
#include "TL_VelmarTimeline.h"
#include "TimelineSceneFixture.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"
#include "UT_UndoRedoManager.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TL_ImportCommandsTest
{

using timeline_test::Scene;

// An importer that reads nothing: the choices of these tests are all cancelled or faked.
class NullImporter : public DC_AbstractFileImporter
{
public:
    NullImporter() { _instance = this; }
    ~NullImporter() override { _instance = nullptr; }

    bool IsFormatSupported(UT_String const&, int) const override { return false; }
    bool AddBitmapElement(int, UT_String const&, int, AS_CellIterator&, bool, UT_ComplexCommand*,
                          bool) override
    {
        return false;
    }
    bool AddElement(int, UT_String const&, int, bool, int, AS_CellIterator&, bool, UT_ComplexCommand*,
                    bool) override
    {
        return false;
    }
    bool ImportImageFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*, bool) override
    {
        return false;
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
};

// Services that can do everything and record each file choice by its remembered-folder key; the user
// cancels every choice.
class RecordingServices : public DS_ImportServices
{
public:
    explicit RecordingServices(bool scanner) : m_scanner(scanner) { Register(this); }
    ~RecordingServices() override { Register(nullptr); }

    std::vector<PL_FileSpec> ChooseFiles(bool multiple, PL_FileSpec::SpecialFolderType, UT_String const&,
                                         QWidget*, char const* folderKey, UT_String const&) override
    {
        keys.push_back(std::string(folderKey) + (multiple ? " many" : " one"));
        return {};
    }
    bool CanImportSounds() const override { return true; }
    bool CanImportMovies() const override { return true; }
    bool CanScan() const override { return m_scanner; }
    bool CanVectorize() const override { return true; }
    bool InitializeMultimedia() override { return true; }
    bool Scan(UT_TWAINListener&) override
    {
        ++scans;
        return false;
    }

    int scans = 0;
    std::vector<std::string> keys;

private:
    bool m_scanner;
};

// A timeline over one vector level, one bitmap level and one sound level, the program's actions routed to
// its command handler.
struct Timeline
{
    explicit Timeline(bool scanner) : scene(1), services(scanner)
    {
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), registry, &owner);
        UI_DialogController::SetActionRegistry(&registry);
        bitmap = dynamic_cast<AS_BitmapLevelObj*>(
            AS_BitmapLevelObj::BuildLevel(UT_String("Images"), scene.scene->GetNextLevelId()));
        scene.scene->AddLevel(bitmap, false);
        scene.Order()->ChangeParent(scene.IndexOf(bitmap), -1);
        sound = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene.scene->GetNextLevelId());
        scene.scene->AddLevel(sound, false);
        scene.Order()->ChangeParent(scene.IndexOf(sound), -1);
        window = std::make_unique<TL_VelmarTimeline>();
        window->resize(800, 200);
        window->ConnectToDataSet(scene.project.get(), nullptr);
        handler.SetTimeline(window.get());
    }
    ~Timeline()
    {
        window->ConnectToDataSet(nullptr, nullptr);
        UI_DialogController::SetActionRegistry(nullptr);
        RM_CoreResource::SetResourceFolder(UT_String(""));
    }
    // A click on one frame of the level: the one-cell selection the frame menu opens on.
    void Click(AS_DopeSheetLevelObj* level, int frame)
    {
        for (int column = 0; column < 3; ++column)
        {
            AS_COVisIdx const index(AS_COVisIdx::eExposureGroup, column);
            AS_GlobalCellIteratorObservable.SetSelection(frame, index, frame, index);
            AS_GlobalCellIteratorObservable.SetCurrentPos(frame, index);
            if (AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == level)
                break;
        }
        ASSERT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), level);
        ASSERT_TRUE(AS_GlobalCellIteratorObservable.IsOneCellSelection());
    }
    GUT_Action& Action(char const* id)
    {
        GUT_Action* action = registry.GetAction(QString::fromLatin1(id));
        EXPECT_NE(action, nullptr) << id;
        return *action;
    }
    bool Enabled(char const* id)
    {
        GUT_Action& action = Action(id);
        action.validateAction();
        return action.isEnabled();
    }
    void Trigger(char const* id) { Action(id).GetQAction()->trigger(); }
    std::size_t UndoCount() const { return scene.project->GetUndoRedoManager()->GetUndoCount(); }

    Scene scene;
    NullImporter importer;
    RecordingServices services;
    QObject owner;
    UI_Accelerators registry;
    TL_TimelineCommandHandlerQT handler;
    std::unique_ptr<TL_VelmarTimeline> window;
    AS_BitmapLevelObj* bitmap = nullptr;
    AS_SoundLevel* sound = nullptr;
};

// Each import follows the exposure sheet's rule for the kind of level the clicked frame is in.
TEST(TL_TimelineCommandHandlerQT, FrameMenuImportsFollowTheKindOfTheClickedLevel)
{
    Timeline t(false);
    struct Case
    {
        char const* id;
        bool onVector;
        bool onBitmap;
        bool onSound;
    };
    Case const cases[] = {
        {"importImageFromPlugin", true, false, false},
        {"dopesheetImportImages", false, true, false},
        {"dopesheetImportImagesWithKeying", false, true, false},
        {"dopesheet_importMovie", false, true, false},
        {"dopesheet_vectorizeBitmapLevel", false, true, false},
        // A sound goes into a sound level's empty cell, or into a sound level of its own from any other.
        {"dopesheet_ImportSound", true, true, true},
        // No scanner: nothing to scan from, nothing to choose.
        {"MenuAcquireTWAIN", false, false, false},
        {"MenuAcquireAndVectorizeTWAIN", false, false, false},
        {"SelectSourceTWAIN", false, false, false},
    };
    for (Case const& c : cases)
    {
        t.Click(t.scene.levels[0], 2);
        EXPECT_EQ(t.Enabled(c.id), c.onVector) << c.id << " on a vector level";
        t.Click(t.bitmap, 2);
        EXPECT_EQ(t.Enabled(c.id), c.onBitmap) << c.id << " on a bitmap level";
        t.Click(t.sound, 2);
        EXPECT_EQ(t.Enabled(c.id), c.onSound) << c.id << " on a sound level";
    }
}

// With a scanner the scan commands come on: the menu scan and the choice of scanner anywhere, the scan to
// vectorise on one vector cell.
TEST(TL_TimelineCommandHandlerQT, ScanCommandsNeedAScanner)
{
    Timeline t(true);
    t.Click(t.scene.levels[0], 0);
    EXPECT_TRUE(t.Enabled("MenuAcquireTWAIN"));
    EXPECT_TRUE(t.Enabled("SelectSourceTWAIN"));
    EXPECT_TRUE(t.Enabled("MenuAcquireAndVectorizeTWAIN"));
    t.Click(t.bitmap, 0);
    EXPECT_FALSE(t.Enabled("MenuAcquireAndVectorizeTWAIN"));
    EXPECT_TRUE(t.Enabled("MenuAcquireTWAIN"));
}

// Each trigger reaches its operation: the file choice of the exposure sheet's import, cancelled, leaves the
// scene as it was.
TEST(TL_TimelineCommandHandlerQT, FrameMenuImportsAskForTheirFiles)
{
    Timeline t(false);
    t.Click(t.sound, 0);
    t.Trigger("dopesheet_ImportSound");
    t.Click(t.scene.levels[0], 0);
    t.Trigger("importImageFromPlugin");
    t.Click(t.bitmap, 0);
    t.Trigger("dopesheet_importMovie");
    t.Trigger("dopesheetImportImages");
    EXPECT_EQ(t.services.keys, (std::vector<std::string>{"SoundImport one", "PluginImport many",
                                                         "MovieImport one", "ImageImport many"}));
    EXPECT_EQ(t.UndoCount(), 0u);
    EXPECT_FALSE(t.scene.project->GetUndoRedoManager()->IsUndoMarkOpen());
}

// The menu scan hands the scan to the services.
TEST(TL_TimelineCommandHandlerQT, AMenuScanGoesToTheScanner)
{
    Timeline t(true);
    t.Click(t.scene.levels[0], 0);
    t.Trigger("MenuAcquireTWAIN");
    EXPECT_EQ(t.services.scans, 1);
}

// The keyed import opens the keying dialog over the timeline; cancelled, it imports nothing.
TEST(TL_TimelineCommandHandlerQT, KeyedImportOpensTheKeyingDialog)
{
    Timeline t(false);
    t.Click(t.bitmap, 0);
    std::vector<QString> seen;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout,
                     [&seen]
                     {
                         QWidget* const modal = QApplication::activeModalWidget();
                         if (auto* const dialog = qobject_cast<QDialog*>(modal))
                         {
                             seen.push_back(dialog->objectName());
                             dialog->reject();
                         }
                     });
    answer.start();
    t.Trigger("dopesheetImportImagesWithKeying");
    answer.stop();
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(t.UndoCount(), 0u);
}

} // namespace TL_ImportCommandsTest
