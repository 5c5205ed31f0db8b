// Payloads dropped on the timeline from elsewhere and from its own tracks. The payloads travel as the
// platform carries them: the program's drag bytes or a uri-list, read back by the drop receiver's reader.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_Exception.h"
#include "DC_AbstractFileImporter.h"
#include "DC_LevelCommands.h"
#include "DD_CellItrDragAdapter.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayload.h"
#include "DD_DropReceiver.h"
#include "DD_QtDragSource.h"
#include "PL_FileSpec.h"
#include "TL_DDDragObject.h"
#include "TL_Layer.h"
#include "TL_TimelineViews.h"
#include "TL_TracksControl.h"
#include "TL_VelmarTimeline.h"
#include "TimelineDropSupport.h"
#include "TimelineSceneFixture.h"
#include "UT_ComplexCommand.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tl_external_drop_test
{

using timeline_test::PictureImporter;
using timeline_test::Scene;

class Messages : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        texts.push_back(text.utf8());
        return 0;
    }
    std::vector<std::string> texts;
};

// The program's drag bytes of a drag object, as the drop receiver reads them on a drop.
std::unique_ptr<TL_DDDragObject> Received(DD_DragObject const& source, DD_DropReceiver const& receiver)
{
    QByteArray const bytes = DD_DragPayload::Write(DD_DropMode(), source, VS_Vector(), VS_Vector(), UT_Id(0));
    DD_DragPayload::Head head = DD_DragPayload::ReadHead(bytes);
    QMimeData mime;
    mime.setData(DD_QtDragSource::MimeType(), bytes);
    auto* drag = new DD_DragObject(new DD_QtDragObject(mime, head.version), head.descriptor.release(),
                                   head.bmpList.release());
    return std::make_unique<TL_DDDragObject>(*drag, receiver);
}

// Files dropped from the system as a uri-list.
std::unique_ptr<TL_DDDragObject> ReceivedFiles(QStringList const& paths, DD_DropReceiver const& receiver)
{
    QMimeData mime;
    QByteArray list;
    std::list<UT_String> lines;
    for (QString const& path : paths)
    {
        QString const line = QUrl::fromLocalFile(path).toString();
        list += line.toUtf8() + "\r\n";
        lines.push_back(UT_String(line));
    }
    mime.setData(QStringLiteral("text/uri-list"), list);
    auto* drag = new DD_DragObject(new DD_QtDragObject(mime, 0),
                                   new DD_DragExternalFileDescriptor(lines, true), nullptr);
    return std::make_unique<TL_DDDragObject>(*drag, receiver);
}

// Runs the event loop until the list has run its waiting drops, for at most five seconds.
bool RunPendingDrops(TL_VelmarLayerList& list)
{
    QDeadlineTimer const deadline(5000);
    while (list.GetNumberOfPendingDrops() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return list.GetNumberOfPendingDrops() == 0;
}

struct Drops
{
    explicit Drops(int levels) : scene(levels)
    {
        for (AS_DrawingLevelObj* level : scene.levels)
            Scene::SetCells(*level, "A A B . .");
        window = std::make_unique<TL_VelmarTimeline>();
        window->resize(800, 300);
        window->ConnectToDataSet(scene.project.get(), nullptr);
        window->UpdateViews();
    }
    ~Drops() { window->ConnectToDataSet(nullptr, nullptr); }
    TL_VelmarLayerList& List() { return window->GetLayerList(); }
    UT_UndoRedoManager& Undo() { return *scene.project->GetUndoRedoManager(); }
    int Row(AS_DopeSheetLevelObj* level) { return List().GetRowOfInternalIndex(scene.IndexOf(level)); }
    // Cells of the row selected on the tracks, from one frame to another.
    void SelectCells(int row, int from, int to)
    {
        TL_TracksControl& tracks = window->GetTracksView().GetControl();
        int const y = row * TL_Layer::GetLayerHeight() + TL_Layer::GetLayerHeight() / 2;
        int const cell = tracks.GetCellWidth();
        TL_VisualControl* capture = tracks.OnLeftButtonDown(from * cell + cell / 2, y, PL_Keyboard::Flags());
        tracks.OnMouseMove(to * cell + cell / 2, y, PL_Keyboard::Flags(), capture);
        tracks.OnLeftButtonUp(to * cell + cell / 2, y, PL_Keyboard::Flags(), capture);
    }
    static std::string Cells(AS_DrawingLevelObj const& level)
    {
        std::string out;
        for (int frame = 0; frame < level.GetCellCount(); ++frame)
        {
            std::string name = level.GetCellName(frame).utf8();
            name = name.empty() ? std::string(".") : name.substr(name.rfind('-') + 1);
            out += (out.empty() ? "" : " ") + name;
        }
        // Empty cells at the end expose nothing.
        while (out.size() >= 2 && out.compare(out.size() - 2, 2, " .") == 0)
            out.resize(out.size() - 2);
        return out;
    }
    // Three small pictures on disk, and a damaged one.
    QStringList Pictures(QStringList const& names)
    {
        QStringList paths;
        for (QString const& name : names)
        {
            QImage image(4, 4, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QString const path = folder.filePath(name + QStringLiteral(".png"));
            EXPECT_TRUE(image.save(path));
            paths.push_back(path);
        }
        return paths;
    }

    Scene scene;
    std::unique_ptr<TL_VelmarTimeline> window;
    DD_DropReceiver receiver;
    QTemporaryDir folder;
    PictureImporter importer;
};

TEST(TL_ExternalDrops, PayloadMeasuresComeFromTheRunsOrTheFileNames)
{
    Drops drops(1);
    DD_DragLevelDescriptorList levels;
    auto* first = new DD_DragVectorLevelDescriptor(1, true, false);
    first->AddSequence(3, 2);
    first->AddSequence(1, 2);
    auto* second = new DD_DragBitmapLevelDescriptor(1, true);
    second->AddSequence(1, 4);
    levels.AddObjectDescriptor(first, true);
    levels.AddObjectDescriptor(second, true);
    levels.AddObjectDescriptor(new DD_DragPegLevelDescriptor(1, true), true);
    TL_DDDragObject passing(levels);
    EXPECT_EQ(drops.List().GetDragObjectFirstFrame(passing), 1);
    EXPECT_EQ(drops.List().GetDragObjectNumberOfLayers(passing), 3);
    // Frames 3 to 7 of the first level make the longest span.
    EXPECT_EQ(drops.List().GetDragObjectNumberOfFrames(passing), 5);

    std::unique_ptr<TL_DDDragObject> files = ReceivedFiles(
        drops.Pictures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), drops.receiver);
    EXPECT_EQ(drops.List().GetDragObjectFirstFrame(*files), 0);
    EXPECT_EQ(drops.List().GetDragObjectNumberOfLayers(*files), 3);
    EXPECT_EQ(drops.List().GetDragObjectNumberOfFrames(*files), 3);
}

TEST(TL_ExternalDrops, ALayerDropIsOfferedByTheTargetAndThePayload)
{
    Drops drops(3);
    // Level 2 inside level 1.
    drops.scene.Order()->ChangeParent(drops.scene.IndexOf(drops.scene.levels[1]),
                                      drops.scene.IndexOf(drops.scene.levels[0]));
    drops.List().MarkForUpdate(true);
    drops.List().Update(true);
    drops.window->UpdateViews();
    int const top = drops.Row(drops.scene.levels[2]);
    int const nested = drops.Row(drops.scene.levels[1]);
    ASSERT_GT(drops.List().GetLayer(nested)->GetDepth(), 1);

    DD_DragLevelDescriptorList pictures;
    pictures.AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true, false), true);
    DD_DragLevelDescriptorList withSound;
    withSound.AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true, false), true);
    withSound.AddObjectDescriptor(new DD_DragSoundLevelDescriptor(1, true), true);
    TL_DDDragObject plain(pictures);
    TL_DDDragObject sound(withSound);
    PL_Keyboard::Flags const none;
    PL_Keyboard::Flags const link =
        PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kOption | PL_Keyboard::Flags::kCommand);

    struct Case
    {
        char const* what;
        TL_DDDragObject* payload;
        int row;
        bool onto;
        PL_Keyboard::Flags flags;
        bool accepted;
    };
    std::vector<Case> const cases{
        {"between top-level rows, a sound level too", &sound, top, false, none, true},
        {"between rows inside a group", &plain, nested, false, none, true},
        {"between rows inside a group, with a sound level", &sound, nested, false, none, false},
        {"onto a row", &plain, top, true, none, true},
        {"onto a row, with a sound level", &sound, top, true, none, false},
        {"onto the end of the list", &sound, -1, true, none, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        DD_DropMode mode;
        EXPECT_EQ(drops.List().TestExternalMoveOnLayer(*c.payload, mode, c.row, c.flags, c.onto, false),
                  c.accepted);
        EXPECT_TRUE(mode.m_copy);
        EXPECT_FALSE(mode.m_link);
    }

    // Option with Command links; never into a template.
    DD_DropMode mode;
    EXPECT_TRUE(drops.List().TestExternalMoveOnLayer(plain, mode, top, link, true, false));
    EXPECT_TRUE(mode.m_link);
    EXPECT_FALSE(mode.m_copy);
    drops.scene.project->SetCurrentDopeSheet(drops.scene.scene, CAnimationSetObj::eTemplate);
    EXPECT_FALSE(drops.List().TestExternalMoveOnLayer(plain, mode, top, link, true, false));
    EXPECT_TRUE(drops.List().TestExternalMoveOnLayer(plain, mode, top, none, true, false));
}

TEST(TL_ExternalDrops, SystemPicturesDroppedOnTheRowsBecomeLevelsInOneStepEachDropOfItsOwn)
{
    Drops drops(2);
    std::size_t const levels = drops.scene.scene->GetSPCompositionOrder()->GetSize();
    std::size_t const steps = drops.Undo().GetUndoCount();
    std::unique_ptr<TL_DDDragObject> three = ReceivedFiles(
        drops.Pictures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), drops.receiver);
    std::unique_ptr<TL_DDDragObject> two =
        ReceivedFiles(drops.Pictures({QStringLiteral("d"), QStringLiteral("e")}), drops.receiver);
    DD_DropMode mode;
    mode.m_copy = true;
    // A second drop arrives before the event loop has run the first: both come in, each as its own step.
    drops.List().ExternalMoveOnLayer(*three, mode, 0, PL_Keyboard::Flags(), false, true);
    drops.List().ExternalMoveOnLayer(*two, mode, 1, PL_Keyboard::Flags(), false, true);
    EXPECT_EQ(drops.List().GetNumberOfPendingDrops(), 2U);
    EXPECT_FALSE(drops.Undo().IsUndoMarkOpen()) << "no mark waits open for the event loop";
    ASSERT_TRUE(RunPendingDrops(drops.List()));
    EXPECT_FALSE(drops.Undo().IsUndoMarkOpen());
    EXPECT_EQ(static_cast<std::size_t>(drops.scene.Order()->GetSize()), levels + 5);
    ASSERT_EQ(drops.Undo().GetUndoCount(), steps + 2);
    EXPECT_EQ(drops.Undo().GetUndoLabel().utf8(), "Insert Files");
    ASSERT_TRUE(drops.Undo().Undo());
    EXPECT_EQ(static_cast<std::size_t>(drops.scene.Order()->GetVisibleSize(AS_COVisIdx::eAllGroup)),
              levels + 3);
    EXPECT_EQ(drops.Undo().GetUndoLabel().utf8(), "Insert Files");
    ASSERT_TRUE(drops.Undo().Undo());
    EXPECT_EQ(static_cast<std::size_t>(drops.scene.Order()->GetVisibleSize(AS_COVisIdx::eAllGroup)), levels);
    EXPECT_TRUE(drops.List().GetSelection() == TL_Selection());
}

TEST(TL_ExternalDrops, AFailingImportIsShownAndChangesNothing)
{
    Drops drops(2);
    Messages messages;
    UT_MsgHandlerSetter const shown(&messages);
    std::size_t const levels = drops.scene.Order()->GetSize();
    std::size_t const steps = drops.Undo().GetUndoCount();
    std::unique_ptr<TL_DDDragObject> files =
        ReceivedFiles(drops.Pictures({QStringLiteral("broken")}), drops.receiver);
    DD_DropMode mode;
    mode.m_copy = true;
    drops.List().ExternalMoveOnLayer(*files, mode, 0, PL_Keyboard::Flags(), false, true);
    ASSERT_TRUE(RunPendingDrops(drops.List()));
    EXPECT_FALSE(drops.Undo().IsUndoMarkOpen());
    EXPECT_EQ(drops.Undo().GetUndoCount(), steps);
    EXPECT_EQ(static_cast<std::size_t>(drops.scene.Order()->GetVisibleSize(AS_COVisIdx::eAllGroup)), levels);
    EXPECT_EQ(messages.texts, std::vector<std::string>{"The picture is damaged."});
}

TEST(TL_ExternalDrops, CellsMovedAlongTheTracksAreOneStepAndStayWhenTheWriteBringsNothing)
{
    Drops drops(1);
    AS_DrawingLevelObj& level = *drops.scene.levels[0];
    int const row = drops.Row(&level);
    std::string const before = Drops::Cells(level);
    drops.SelectCells(row, 0, 1);
    AS_COVisIdxCol const columns{AS_COVisIdx(AS_COVisIdx::eAllGroup, drops.scene.IndexOf(&level))};
    DD_CellItrDragAdapter const source(*drops.scene.scene, *drops.scene.Order(), columns, 0, 1,
                                       DD_DragMode());

    // A link brings nothing along a track: the cells the move took first come back, and no step is left.
    {
        std::unique_ptr<TL_DDDragObject> payload = Received(source, drops.receiver);
        std::size_t const steps = drops.Undo().GetUndoCount();
        DD_DropMode mode;
        mode.m_link = true;
        drops.List().ExternalMoveOnTrack(*payload, mode, row, PL_Keyboard::Flags(), 3, 3, true);
        EXPECT_EQ(Drops::Cells(level), before);
        EXPECT_EQ(drops.Undo().GetUndoCount(), steps);
        EXPECT_FALSE(drops.Undo().IsUndoMarkOpen());
    }

    std::unique_ptr<TL_DDDragObject> payload = Received(source, drops.receiver);
    std::size_t const steps = drops.Undo().GetUndoCount();
    DD_DropMode mode;
    mode.m_move = true;
    drops.List().ExternalMoveOnTrack(*payload, mode, row, PL_Keyboard::Flags(), 3, 3, true);
    std::string const moved = Drops::Cells(level);
    EXPECT_NE(moved, before);
    EXPECT_EQ(moved.substr(moved.size() - 3), "A A") << moved;
    EXPECT_EQ(moved.substr(0, 1), ".") << moved;
    ASSERT_EQ(drops.Undo().GetUndoCount(), steps + 1);
    EXPECT_FALSE(drops.Undo().IsUndoMarkOpen());
    ASSERT_TRUE(drops.Undo().Undo());
    EXPECT_EQ(Drops::Cells(level), before);
    ASSERT_TRUE(drops.Undo().Redo());
    EXPECT_EQ(Drops::Cells(level), moved);
}

TEST(TL_ExternalDrops, LevelsDraggedOverATrackFromElsewhereShowWhereTheyLand)
{
    Drops drops(2);
    int const row = drops.Row(drops.scene.levels[0]);
    DD_DragLevelDescriptorList vector;
    auto* runs = new DD_DragVectorLevelDescriptor(1, true, false);
    runs->AddSequence(2, 3);
    vector.AddObjectDescriptor(runs, true);
    TL_DDDragObject passing(vector);
    DD_DropMode mode;
    ASSERT_TRUE(drops.List().TestExternalMoveOnTrack(passing, mode, row, PL_Keyboard::Flags(), 10, false));
    EXPECT_TRUE(mode.m_copy);
    TL_Layer* layer = drops.List().GetLayer(row);
    EXPECT_EQ(layer->GetGhostStart(), 10);
    EXPECT_EQ(layer->GetGhostLength(), 3);
    drops.List().ClearExternalMoveOnLayer();
    EXPECT_EQ(layer->GetGhostLength(), 0);

    // A camera's cells never land on a track from elsewhere.
    DD_DragLevelDescriptorList camera;
    auto* cameraRuns = new DD_DragCameraLevelDescriptor(1, true);
    cameraRuns->AddSequence(0, 3);
    camera.AddObjectDescriptor(cameraRuns, true);
    TL_DDDragObject cameraPassing(camera);
    EXPECT_FALSE(
        drops.List().TestExternalMoveOnTrack(cameraPassing, mode, row, PL_Keyboard::Flags(), 10, false));
    EXPECT_EQ(layer->GetGhostLength(), 0);
}

TEST(TL_ExternalDrops, LevelsDroppedOnTheRowsBecomeNewLevelsInOneStepButNeverByLink)
{
    Drops drops(1);
    AS_DrawingLevelObj& level = *drops.scene.levels[0];
    AS_COVisIdxCol const columns{AS_COVisIdx(AS_COVisIdx::eAllGroup, drops.scene.IndexOf(&level))};
    DD_CellItrDragAdapter const source(*drops.scene.scene, *drops.scene.Order(), columns, 0, 2,
                                       DD_DragMode());
    int const levels = drops.scene.Order()->GetVisibleSize(AS_COVisIdx::eAllGroup);
    std::size_t const steps = drops.Undo().GetUndoCount();

    std::unique_ptr<TL_DDDragObject> linked = Received(source, drops.receiver);
    DD_DropMode link;
    link.m_link = true;
    drops.List().ExternalMoveOnLayer(*linked, link, -1, PL_Keyboard::Flags(), true, false);
    EXPECT_EQ(drops.scene.Order()->GetVisibleSize(AS_COVisIdx::eAllGroup), levels);
    EXPECT_EQ(drops.Undo().GetUndoCount(), steps);
    EXPECT_FALSE(drops.Undo().IsUndoMarkOpen());

    std::unique_ptr<TL_DDDragObject> copied = Received(source, drops.receiver);
    DD_DropMode copy;
    copy.m_copy = true;
    drops.List().ExternalMoveOnLayer(*copied, copy, -1, PL_Keyboard::Flags(), true, false);
    EXPECT_EQ(drops.scene.Order()->GetVisibleSize(AS_COVisIdx::eAllGroup), levels + 1);
    ASSERT_EQ(drops.Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(drops.Undo().GetUndoLabel().utf8(), "Insert Files");
    EXPECT_FALSE(drops.Undo().IsUndoMarkOpen());
    ASSERT_TRUE(drops.Undo().Undo());
    EXPECT_EQ(drops.scene.Order()->GetVisibleSize(AS_COVisIdx::eAllGroup), levels);
}

TEST(TL_ExternalDrops, CellsWrittenIntoALoopingPegLeaveItsLoopAsItWasInTheSameStep)
{
    Drops drops(0);
    auto add = [&drops](char const* name, int duration)
    {
        AS_PegLevelObj* peg =
            AS_PegLevelObj::BuildPeg(UT_String(name), drops.scene.scene->GetNextLevelId(), duration);
        drops.scene.scene->AddLevel(peg, false);
        drops.scene.Order()->ChangeParent(drops.scene.IndexOf(peg), -1);
        return peg;
    };
    AS_PegLevelObj* looping = add("Looping", 12);
    AS_PegLevelObj* source = add("Source", 4);
    looping->SetLoopType(Keyframe::LoopFixedLength);
    looping->SetLoopFlag(true);
    looping->SetLoopValue(20);
    drops.List().MarkForUpdate(true);
    drops.List().Update(true);
    drops.window->UpdateViews();
    AS_COVisIdxCol const columns{AS_COVisIdx(AS_COVisIdx::eAllGroup, drops.scene.IndexOf(source))};
    DD_CellItrDragAdapter const cells(*drops.scene.scene, *drops.scene.Order(), columns, 0, 3, DD_DragMode());
    std::unique_ptr<TL_DDDragObject> payload = Received(cells, drops.receiver);
    std::size_t const steps = drops.Undo().GetUndoCount();
    DD_DropMode mode;
    mode.m_copy = true;
    // Frame 2 lies inside the loop's span.
    drops.List().ExternalMoveOnTrack(*payload, mode, drops.Row(looping), PL_Keyboard::Flags(), 2, 0, false);
    ASSERT_EQ(drops.Undo().GetUndoCount(), steps + 1);
    EXPECT_FALSE(drops.Undo().IsUndoMarkOpen());
    auto* after = dynamic_cast<AS_PegLevelObj*>(drops.scene.scene->GetLevelPtr(looping->GetLevelId()));
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->GetLoopFlag());
    EXPECT_EQ(after->GetLoopType(), Keyframe::LoopFixedLength);
    EXPECT_EQ(after->GetLoopValue(), 20);
}

} // namespace tl_external_drop_test
