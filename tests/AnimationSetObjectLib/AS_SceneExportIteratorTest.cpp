// The scene export iterator over real projects: whole-project walks of the visible scenes, frame ranges of
// the current scene, clipping to what the levels show, and the frames where a new drawing starts.

#include "AS_SceneExportIterator.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

namespace as_scene_export_iterator_test
{

using namespace scene_test;

namespace
{
// A vector level holding one drawing over frames 0 to frames - 1.
AS_VectorGraphicLevelObj* Exposed(CDopeSheetObj& scene, char const* name, int frames)
{
    AS_VectorGraphicLevelObj* level = AddVectorLevel(scene, name);
    level->SetCellDrawingId(level->CreateDrawing(), 0, frames);
    return level;
}
} // namespace

TEST(AS_SceneExportIteratorTest, WholeProjectWalksTheVisibleScenesInOrder)
{
    auto project = NewProject();
    CDopeSheetObj* a = project->GetCurrentDopeSheet();
    CDopeSheetObj* b = AddScene(*project, "B");
    CDopeSheetObj* c = AddScene(*project, "C");
    Exposed(*a, "A1", 10);
    Exposed(*b, "B1", 5);
    Exposed(*c, "C1", 24);
    b->SetVisible(false);

    AS_SceneExportIterator exporter;
    exporter.InitIterator(project.get(), AS_SceneExportIterator::eAllFrames);
    EXPECT_TRUE(exporter.ExportFullAnimation());
    AS_CellIterator it;
    ASSERT_TRUE(exporter.GetNextIterator(it));
    EXPECT_EQ(it.GetDopeSheet(), a);
    EXPECT_EQ(it.GetTopFrame(), 0);
    EXPECT_EQ(it.GetBottomFrame(), 9);
    ASSERT_TRUE(exporter.GetNextIterator(it));
    EXPECT_EQ(it.GetDopeSheet(), c);
    EXPECT_FALSE(exporter.GetNextIterator(it));
    EXPECT_FALSE(exporter.GetNextIterator(it));

    AS_SceneExportIterator total;
    total.InitIterator(project.get(), AS_SceneExportIterator::eAllFrames);
    EXPECT_EQ(total.GetTotalNbOfFrames(), 34);
    // Counting walks a copy: the iterator itself still starts from the first scene.
    ASSERT_TRUE(total.GetNextIterator(it));
    EXPECT_EQ(it.GetDopeSheet(), a);
}

TEST(AS_SceneExportIteratorTest, SceneRangesAreOneBasedAndClippedToTheLevels)
{
    auto project = NewProject();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    Exposed(*scene, "Walk", 13);
    struct Case
    {
        int first;
        int last;
        int top;
        int bottom;
    };
    for (Case const& c : {Case{5, 8, 4, 7}, Case{1, 20, 0, 12}, Case{16, 20, 0, 0}, Case{-1, 0, 0, 12}})
    {
        AS_SceneExportIterator exporter;
        exporter.InitIterator(project.get(), true, c.first, c.last);
        EXPECT_FALSE(exporter.ExportFullAnimation());
        AS_CellIterator it;
        ASSERT_TRUE(exporter.GetNextIterator(it)) << c.first;
        EXPECT_EQ(it.GetTopFrame(), c.top) << c.first;
        EXPECT_EQ(it.GetBottomFrame(), c.bottom) << c.first;
        EXPECT_EQ(it.GetCurrentFrame(), c.top) << c.first;
        // A scene gives exactly one part.
        EXPECT_FALSE(exporter.GetNextIterator(it)) << c.first;
    }
}

TEST(AS_SceneExportIteratorTest, NewDrawingFramesOnlyOnTheCurrentLevel)
{
    auto project = NewProject();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    AS_VectorGraphicLevelObj* level = AddVectorLevel(*scene, "Walk");
    level->SetCellDrawingId(level->CreateDrawing(), 0, 3);
    level->SetCellDrawingId(level->CreateDrawing(), 3, 3);

    AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
    AS_GlobalCellIteratorObservable.SetSelection(level);
    AS_GlobalCellIteratorObservable.TopLeft();

    AS_SceneExportIterator current;
    current.InitIterator(project.get(), AS_SceneExportIterator::eNewDrawings, true, -1, 0);
    AS_CellIterator it;
    ASSERT_TRUE(current.GetNextIterator(it));
    EXPECT_EQ(current.GetExportRange(it), (std::vector<int>{0, 3}));

    AS_SceneExportIterator columns;
    columns.InitIterator(project.get(), AS_SceneExportIterator::eNewDrawings, false, -1, 0);
    ASSERT_TRUE(columns.GetNextIterator(it));
    EXPECT_TRUE(columns.GetExportRange(it).empty());
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
}

} // namespace as_scene_export_iterator_test
