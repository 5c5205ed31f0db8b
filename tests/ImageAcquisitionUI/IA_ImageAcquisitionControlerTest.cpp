#include "IA_ImageAcquisitionControler.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "SceneTestSupport.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

namespace IA_ImageAcquisitionControlerTest
{

class IA_ImageAcquisitionControlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_project = scene_test::NewProject();
        CAnimationSetObj::s_pAS = m_project.get();
        m_scene = m_project->GetCurrentDopeSheet();
        AS_GlobalCellIteratorObservable = AS_CellIterator(m_scene, m_scene->GetSPCompositionOrder());
    }
    void TearDown() override
    {
        AS_GlobalCellIteratorObservable = AS_CellIterator();
        CAnimationSetObj::s_pAS = nullptr;
    }
    AS_DopeSheetLevelObj* add(AS_DopeSheetLevelType::LevelTypes type, char const* name)
    {
        AS_DopeSheetLevelObj* level = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
            AS_DopeSheetLevelType(type), UT_String(name), m_scene->GetNextLevelId(), 10);
        m_scene->AddLevel(level, false);
        AS_GlobalCellIteratorObservable = AS_CellIterator(m_scene, m_scene->GetSPCompositionOrder());
        AS_GlobalCellIteratorObservable.SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eAllGroup, 0));
        return level;
    }
    static QImage frame()
    {
        QImage image(8, 6, QImage::Format_ARGB32);
        image.fill(qRgb(10, 20, 30));
        return image;
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CDopeSheetObj* m_scene = nullptr;
};

TEST_F(IA_ImageAcquisitionControlerTest, ANullImageIsNoConnectionAndKeepsTheFlag)
{
    IA_ImageAcquisitionControler controler;
    QSignalSpy none(&controler, &IA_CaptureInterface::NoConnection);
    controler.SetInsertLevel(true);
    controler.captured(QImage());
    EXPECT_EQ(none.count(), 1);
    EXPECT_TRUE(controler.insertLevel());
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), 0u);
}

TEST_F(IA_ImageAcquisitionControlerTest, InsertModeMakesOneImageCaptureLevel)
{
    IA_ImageAcquisitionControler controler;
    QSignalSpy levels(&controler, &IA_CaptureInterface::refDopeSheetChanged);
    controler.SetInsertLevel(true);
    controler.captured(frame());
    EXPECT_FALSE(controler.insertLevel());
    UT_UndoRedoManager* undo = m_project->GetUndoRedoManager();
    ASSERT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Capture Image Import"));
    std::vector<UT_String> const names = controler.bitmapLevelNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names.front().ToQString().startsWith(QStringLiteral("Image Capture")));
    EXPECT_GE(levels.count(), 1);
    AS_DopeSheetLevelObj const* current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetLevelType().GetType(), AS_DopeSheetLevelType::eBitmapDrawing);

    // The second capture goes to the same level: no second level.
    controler.captured(frame());
    EXPECT_EQ(controler.bitmapLevelNames().size(), 1u);
}

TEST_F(IA_ImageAcquisitionControlerTest, OtherLevelsTakeNoCapture)
{
    add(AS_DopeSheetLevelType::eSound, "Voice");
    IA_ImageAcquisitionControler controler;
    controler.captured(frame());
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), 0u);
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 0);
}

TEST_F(IA_ImageAcquisitionControlerTest, ReferenceDrawingNeedsAKnownBitmapLevel)
{
    add(AS_DopeSheetLevelType::eBitmapDrawing, "Paper");
    IA_ImageAcquisitionControler controler;
    EXPECT_TRUE(controler.getReferenceDrawing().isNull());
    controler.SetCurrentDecoratedLevelName(controler.bitmapLevelNames().front());
    // The current cell is empty at the first frame: the frame before it does not exist.
    EXPECT_TRUE(controler.getReferenceDrawing().isNull());
}

TEST_F(IA_ImageAcquisitionControlerTest, NotificationsBecomeSignals)
{
    IA_ImageAcquisitionControler controler;
    QSignalSpy drawing(&controler, &IA_CaptureInterface::refDrawingChanged);
    QSignalSpy started(&controler, &IA_CaptureInterface::playbackStarted);
    QSignalSpy stopped(&controler, &IA_CaptureInterface::playbackStopped);
    for (auto state :
         {AS_CellIteratorObserverData::ePositionMoved, AS_CellIteratorObserverData::eSelectionChanged,
          AS_CellIteratorObserverData::ePlaybackFrame, AS_CellIteratorObserverData::ePlaybackStopped,
          AS_CellIteratorObserverData::eSceneChanged})
        controler.OnUpdateCellIterator(AS_CellIteratorObserverData(state));
    EXPECT_EQ(drawing.count(), 2);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(stopped.count(), 1);
}

} // namespace IA_ImageAcquisitionControlerTest
