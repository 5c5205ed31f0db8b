// A clip column of the exposure sheet relabelled by typing: the cell's editor holds the name of the media it
// shows; a name of another media of the column, typed and returned, shows that media there as one undo step
// "Change Label", which undo takes back and redo does again; a name no media of the column has leaves every
// cell as it was. The project saved and read back shows what the sheet showed.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_MediaLinkLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetGridItem.h"
#include "DS_DopeSheetViewImpl.h"
#include "MediaTestSupport.h"
#include "OperationsFixture.h"
#include "SceneTestSupport.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace media_relabel_test
{

using operations_test::SheetWindow;

// The cells of a clip column from frame 0: the media's name and the media frame each shows, "." for none.
std::string Cells(AS_MediaLinkLevelObj const& level)
{
    std::string text;
    for (int frame = 0; frame < level.GetCellCount(); ++frame)
    {
        AS_MediaName name;
        level.GetCellName(frame, name);
        text += (frame ? " " : "") + (name.m_parts.empty()
                                          ? std::string(".")
                                          : name.m_name.utf8() + ":" + name.m_parts.front().utf8());
    }
    return text;
}

// What the sheet draws in the cells from frame 0, "|"-joined.
std::string Texts(DS_DopeSheetGridItem const& item, AS_MediaLinkLevelObj const& level)
{
    std::string text;
    for (int frame = 0; frame < level.GetCellCount(); ++frame)
        text += (frame ? "," : "") + item.GetMediaText(&level, frame).toStdString();
    return text;
}

AS_MediaLinkLevelObj* ClipOf(CAnimationSetObj& project)
{
    CDopeSheetObj* const scene = project.GetCurrentDopeSheet();
    AS_SPCompositionOrder* const order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return nullptr;
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eExposureGroup); ++i)
        if (auto* const clip = dynamic_cast<AS_MediaLinkLevelObj*>(
                order->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, i)))
            return clip;
    return nullptr;
}

TEST(MediaRelabel, ATypedMediaNameRelabelsTheClipsCellsAsOneUndoStepKeptBySaving)
{
    SheetWindow w(0);
    CAnimationSetObj& project = *w.sheet.project;
    auto* const clip = static_cast<AS_MediaLinkLevelObj*>(
        AS_MediaLinkLevelObj::BuildLevel(UT_String("Clip"), w.sheet.scene->GetNextLevelId()));
    ASSERT_TRUE(w.sheet.scene->AddLevel(clip, false));
    AS_SPCompositionOrder* const order = w.sheet.scene->GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(clip->GetLevelId()), -1);
    clip->SetMediaManager(project.GetMediaManager());
    // Two media of the library, Walk over frames 0 to 5 and Run over 6 to 9.
    TestTemplateNode walk(UT_Id(31), "Local/Walk", 6);
    TestTemplateNode run(UT_Id(32), "Local/Run", 4);
    unsigned int length = 0;
    ASSERT_TRUE(clip->DropMedia(walk, 0, 1, length));
    ASSERT_TRUE(clip->DropMedia(run, 6, 1, length));
    std::string const before = "Walk:1 Walk:2 Walk:3 Walk:4 Walk:5 Walk:6 Run:1 Run:2 Run:3 Run:4";
    ASSERT_EQ(Cells(*clip), before);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded,
                                                  *w.sheet.scene, nullptr);
    QApplication::processEvents();

    DS_DopeSheetGrid& grid = *w.Controller().GetGrid();
    w.view->resize(400, 600);
    w.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.view.get()));
    ASSERT_GE(grid.numLevels(), 1);
    int const column = 0;
    std::string const textsBefore = Texts(*grid.GetItem(), *clip);

    // Types over the name in frame 2's cell and returns; the editor first holds the media the cell shows.
    auto typeAt = [&](int frame, QString const& typed)
    {
        int const row = grid.RowOf(frame, column);
        int const at = grid.ColumnOf(frame, column);
        grid.clearSelection(true);
        grid.setCurrentCell(row, at);
        grid.selectCells(row, at, row, at);
        QApplication::processEvents();
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* const editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor)
        {
            ADD_FAILURE() << "no editor at frame " << frame;
            return QString();
        }
        QString const held = editor->text();
        if (!typed.isEmpty())
        {
            editor->selectAll();
            QTest::keyClicks(editor, typed);
        }
        // Return takes the name and opens the cell below for the next; Escape leaves that one as it is.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        if (QWidget* const next = QApplication::focusWidget(); next && qobject_cast<QLineEdit*>(next))
            QTest::keyClick(next, Qt::Key_Escape);
        QApplication::processEvents();
        return held;
    };

    std::size_t const steps = w.Undo().GetUndoCount();
    EXPECT_EQ(typeAt(2, QStringLiteral("run")), QStringLiteral("Walk"));
    std::string const relabelled = "Walk:1 Walk:2 Run:1 Walk:4 Walk:5 Walk:6 Run:1 Run:2 Run:3 Run:4";
    EXPECT_EQ(Cells(*clip), relabelled);
    EXPECT_EQ(w.Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(w.TopLabel(), "Change Label");
    // The sheet names the media where a cell shows another media than the cell above.
    EXPECT_EQ(grid.GetItem()->GetMediaText(clip, 2), QStringLiteral("Run"));
    EXPECT_EQ(grid.GetItem()->GetMediaText(clip, 3), QStringLiteral("Walk"));

    ASSERT_TRUE(w.Undo().Undo());
    EXPECT_EQ(Cells(*clip), before);
    EXPECT_EQ(Texts(*grid.GetItem(), *clip), textsBefore);
    ASSERT_TRUE(w.Undo().Redo());
    EXPECT_EQ(Cells(*clip), relabelled);

    // The name the cell shows, returned as it is, and a name that no media of the column has: nothing of the
    // cells is lost, and no step is recorded for the first.
    std::string const textsRelabelled = Texts(*grid.GetItem(), *clip);
    std::size_t const relabelSteps = w.Undo().GetUndoCount();
    EXPECT_EQ(typeAt(4, QString()), QStringLiteral("Walk"));
    EXPECT_EQ(Cells(*clip), relabelled);
    EXPECT_EQ(w.Undo().GetUndoCount(), relabelSteps);
    EXPECT_EQ(typeAt(4, QStringLiteral("Jump")), QStringLiteral("Walk"));
    EXPECT_EQ(Cells(*clip), relabelled);
    EXPECT_EQ(Texts(*grid.GetItem(), *clip), textsRelabelled);

    // Saved and read back, the project's clip shows the relabelled cells.
    std::vector<unsigned char> const bytes = scene_test::StoreProject(project);
    std::unique_ptr<CAnimationSetObj> const reopened = scene_test::LoadProject(bytes);
    ASSERT_NE(reopened, nullptr);
    AS_MediaLinkLevelObj* const again = ClipOf(*reopened);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Cells(*again), relabelled);
}

} // namespace media_relabel_test
