// Dragging a level's header to another place moves the level in the scene's composition order, as one undo
// step of the sheet's controller; the header itself keeps showing the sheet's order.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "SheetFixture.h"
#include "UT_UndoRedoManager.h"

#include <QHeaderView>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace column_move_test
{

using sheet_test::Sheet;

std::string Columns(CDopeSheetObj const& scene)
{
    std::string names;
    AS_SPCompositionOrder const* const order = scene.GetSPCompositionOrder();
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eExposureGroup); ++i)
        names += order->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, i)->GetLevelName().utf8() + " ";
    return names;
}

TEST(DopeSheetColumnMoveTest, AHeaderDraggedToAnyLineMovesItsLevelThere)
{
    struct Case
    {
        int from;
        int toVisual;
        char const* after;
    };
    // Visual places as the header's own move reports them: the last place is the line after the last column.
    for (Case const c : {Case{0, 1, "L1 L0 L2 "}, Case{1, 2, "L0 L2 L1 "}, Case{0, 2, "L1 L2 L0 "},
                         Case{2, 0, "L2 L0 L1 "}, Case{1, 1, "L0 L1 L2 "}})
    {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.toVisual));
        Sheet sheet(3);
        auto const view = std::make_unique<CDopeSheetView>(nullptr);
        DS_DopeSheetGrid& grid = *view->GetController()->GetGrid();
        view->GetController()->InternalUpdate();
        ASSERT_EQ(3, grid.numLevels());
        UT_UndoRedoManager& undo = *sheet.project->GetUndoRedoManager();
        grid.horizontalHeader()->moveSection(c.from, c.toVisual);
        EXPECT_EQ(c.after, Columns(*sheet.scene));
        EXPECT_EQ(c.from == c.toVisual ? 0u : 1u, undo.GetUndoCount());
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(column, grid.horizontalHeader()->visualIndex(column));
        if (undo.GetUndoCount() > 0)
        {
            undo.Undo();
            EXPECT_EQ("L0 L1 L2 ", Columns(*sheet.scene));
        }
    }
}

} // namespace column_move_test
