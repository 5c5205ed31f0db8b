#include "DT_PageElementCommand.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "CDopeSheetObj.h"
#include "CPenStyle.h"
#include "DT_DrawingSelection.h"
#include "DT_Selection.h"
#include "DrawToolFixture.h"
#include "GR_GlobalElementStyleObservable.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_PageElementObj.h"
#include "GR_PageElementStyle.h"
#include "GR_PageObj.h"
#include "GUT_CmdUI.h"
#include "UT_UndoRedoManager.h"
#include "VS_Matrix.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace dt_page_element_command_test
{
using namespace draw_tool_fixture;

namespace
{
class PageElementCommandTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        DT_CreatePageElementCommand::ResetCascade();
    }
    void TearDown() override
    {
        DT_CreatePageElementCommand::ResetCascade();
        DrawToolTest::TearDown();
    }

    // The page exposed at the frame of the page level, made current.
    GR_PageObj* MakePage(int frame)
    {
        Select(pageLevel, frame);
        AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.CreateDrawing();
        if (!cell)
            return nullptr;
        cell->CreateDrawing();
        // The tools take the new page as the current drawing.
        AS_GlobalCellIteratorObservable.UpdateAllObserver(
            nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        return dynamic_cast<GR_PageObj*>(cell->GetDrawingObj());
    }

    // A view showing model x from -1600 to 1600 and y from -1200 to 1200, room for the default box.
    void WideView()
    {
        VS_Matrix projection;
        projection.OrthoMatrix(-1600.0f, 1600.0f, 1200.0f, -1200.0f, -1.0f, 1.0f);
        view.ops.SetProjectionMatrix(projection);
    }

    GR_PageElementObj* Create(GR_PageObj* page)
    {
        DT_CreatePageElementCommand create(scene->GetDopeSheetId(), UT_Id(-1), page, nullptr, tools.get());
        std::unique_ptr<UT_Command>(create.Execute());
        return create.GetCreatedElement();
    }

    // Runs a command, then its inverse, then the inverse of that: the change, its undo and its redo.
    template <class Check> void ExecuteUndoRedo(UT_Command* command, Check&& check)
    {
        std::unique_ptr<UT_Command> const change(command);
        std::unique_ptr<UT_Command> const undo(change->Execute());
        ASSERT_NE(undo, nullptr);
        check(true);
        std::unique_ptr<UT_Command> const redo(undo->Execute());
        ASSERT_NE(redo, nullptr);
        check(false);
        std::unique_ptr<UT_Command>(redo->Execute());
        check(true);
    }
};

GR_Point2d TopLeft(GR_PageElementObj const* element)
{
    GR_Box2d const box = element->GetWorldBBox();
    return GR_Point2d(box.GetMin().x, box.GetMax().y);
}

std::vector<UT_Id> Order(GR_PageObj const& page)
{
    return page.GetOrderList();
}
} // namespace

TEST_F(PageElementCommandTest, NewPanelsCascadeOnOnePageAndRestartOnAnother)
{
    WideView();
    GR_PageObj* const first = MakePage(0);
    ASSERT_NE(first, nullptr);
    GR_PageElementObj* const a = Create(first);
    GR_PageElementObj* const b = Create(first);
    GR_PageElementObj* const c = Create(first);
    ASSERT_TRUE(a && b && c);
    EXPECT_NEAR(TopLeft(a).x, -1000.0, 1e-6);
    EXPECT_NEAR(TopLeft(a).y, 1000.0, 1e-6);
    EXPECT_NEAR(a->GetWorldBBox().GetWidth(), 2000.0, 1e-6);
    EXPECT_NEAR(TopLeft(b).x - TopLeft(a).x, 30.0, 1e-6);
    EXPECT_NEAR(TopLeft(b).y - TopLeft(a).y, -30.0, 1e-6);
    EXPECT_NEAR(TopLeft(c).x - TopLeft(a).x, 60.0, 1e-6);
    EXPECT_NEAR(TopLeft(c).y - TopLeft(a).y, -60.0, 1e-6);
    EXPECT_EQ(first->GetCurrentPageElement(), c);

    // The first element on another page stays in place; the next one there cascades from it again.
    GR_PageObj* const second = MakePage(1);
    ASSERT_NE(second, nullptr);
    GR_PageElementObj* const d = Create(second);
    GR_PageElementObj* const e = Create(second);
    EXPECT_NEAR(TopLeft(d).x, -1000.0, 1e-6);
    EXPECT_NEAR(TopLeft(e).x - TopLeft(d).x, 30.0, 1e-6);
}

TEST_F(PageElementCommandTest, AViewSmallerThanTheDefaultBoxGetsItsCornerAtTheViewCentre)
{
    // The fixture's view shows 800 by 600 model units: the visible box less the 30-unit strips is
    // (0, 30)-(770, 600), whose centre is (385, 315).
    GR_PageObj* const page = MakePage(0);
    GR_PageElementObj* const element = Create(page);
    ASSERT_NE(element, nullptr);
    GR_Box2d const box = element->GetWorldBBox();
    EXPECT_NEAR(box.GetMin().x, 385.0, 1e-6);
    EXPECT_NEAR(box.GetMin().y, 315.0, 1e-6);
    EXPECT_NEAR(box.GetWidth(), 2000.0, 1e-6);
}

TEST_F(PageElementCommandTest, UndoingACreationRemovesTheElementAndRedoBringsItBack)
{
    WideView();
    GR_PageObj* const page = MakePage(0);
    DT_CreatePageElementCommand create(scene->GetDopeSheetId(), UT_Id(-1), page, nullptr, tools.get());
    std::unique_ptr<UT_Command> const undo(create.Execute());
    ASSERT_NE(undo, nullptr);
    UT_Id const id = create.GetCreatedElement()->GetID();
    GR_Box2d const placed = create.GetCreatedElement()->GetWorldBBox();
    std::unique_ptr<UT_Command> const redo(undo->Execute());
    EXPECT_EQ(page->GetPageElementCount(), 0u);
    std::unique_ptr<UT_Command> const again(redo->Execute());
    ASSERT_EQ(page->GetPageElementCount(), 1u);
    GR_PageElementObj* const back = page->GetPageElementByID(id);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->GetWorldBBox().GetMin().x, placed.GetMin().x, 1e-9);
    EXPECT_EQ(page->GetCurrentPageElement(), back);
}

TEST_F(PageElementCommandTest, UndoOfARemovalRestoresStackingAndTheCurrentElement)
{
    GR_PageObj* const page = MakePage(0);
    GR_PageElementObj* const back = page->CreatePageElement(nullptr);
    GR_PageElementObj* const middle = page->CreatePageElement(nullptr);
    GR_PageElementObj* const front = page->CreatePageElement(nullptr);
    page->SetCurrentPageElement(middle);
    std::vector<UT_Id> const order = Order(*page);
    UT_Id const middleId = middle->GetID();
    UT_Id const backId = back->GetID();
    (void)front;

    ExecuteUndoRedo(new DT_RemovePageElementCommand(
                        scene->GetDopeSheetId(), DT_PageElementCommand::Elements{middle, back}, tools.get()),
                    [&](bool removed)
                    {
                        if (removed)
                        {
                            EXPECT_EQ(page->GetPageElementCount(), 1u);
                            EXPECT_EQ(page->GetPageElementByID(middleId), nullptr);
                            EXPECT_EQ(page->GetCurrentPageElement(), nullptr);
                        }
                        else
                        {
                            EXPECT_EQ(Order(*page), order);
                            EXPECT_EQ(page->GetCurrentPageElementID(), middleId);
                            EXPECT_NE(page->GetPageElementByID(backId), nullptr);
                        }
                    });
}

TEST_F(PageElementCommandTest, StackingChangesComeBackForEveryPageTheyTouched)
{
    GR_PageObj* const one = MakePage(0);
    GR_PageElementObj* const a = one->CreatePageElement(nullptr);
    GR_PageElementObj* const b = one->CreatePageElement(nullptr);
    GR_PageElementObj* const c = one->CreatePageElement(nullptr);
    GR_PageObj* const two = MakePage(1);
    GR_PageElementObj* const d = two->CreatePageElement(nullptr);
    two->CreatePageElement(nullptr);
    std::vector<UT_Id> const orderOne = Order(*one);
    std::vector<UT_Id> const orderTwo = Order(*two);
    (void)b;

    using Z = DT_ChangePageElementZOrderCommand;
    ExecuteUndoRedo(
        new Z(scene->GetDopeSheetId(), DT_PageElementCommand::Elements{a, c, d}, tools.get(), Z::eSendToBack),
        [&](bool changed)
        {
            if (changed)
            {
                EXPECT_EQ(one->GetPageElementZOrder(b), 2u);
                EXPECT_EQ(two->GetPageElementZOrder(d), 0u);
            }
            else
            {
                EXPECT_EQ(Order(*one), orderOne);
                EXPECT_EQ(Order(*two), orderTwo);
            }
        });
}

TEST_F(PageElementCommandTest, TransformsUndoWithTheInverseAndStylesAndPensWithTheFormerValues)
{
    GR_PageObj* const page = MakePage(0);
    GR_PageElementObj* const element = page->CreatePageElement(nullptr);
    GR_Box2d const before = element->GetWorldBBox();
    GR_Matrix2x3 const move = GR_Matrix2x3::CreateTranslate(GR_Vector2d(120.0, -40.0)) *
                              GR_Matrix2x3::CreateScale(GR_Vector2d(2.0, 0.5));
    AS_DopeSheetId const sceneId = scene->GetDopeSheetId();
    ExecuteUndoRedo(new DT_TransformPageElementCommand(sceneId, DT_PageElementCommand::Elements{element},
                                                       move, tools.get(), false),
                    [&](bool moved)
                    {
                        GR_Box2d const box = element->GetWorldBBox();
                        if (moved)
                            EXPECT_NEAR(box.GetWidth(), 2.0 * before.GetWidth(), 1e-6);
                        else
                        {
                            EXPECT_NEAR(box.GetMin().x, before.GetMin().x, 1e-6);
                            EXPECT_NEAR(box.GetMax().y, before.GetMax().y, 1e-6);
                        }
                    });

    DT_PageElementCommand::Keys const named{DT_PageElementCommand::GetPageElementObjId(element)};
    ASSERT_EQ(named[0].m_id, element->GetID());
    UT_Id const formerStyle = element->GetStyleID();
    UT_Id const style(7);
    ExecuteUndoRedo(new DT_ChangePageElementStyleCommand(style, named, sceneId, tools.get()),
                    [&](bool changed) { EXPECT_EQ(element->GetStyleID(), changed ? style : formerStyle); });

    GR_PageElmPenStyle pen = element->GetPenStyle();
    unsigned int const formerWidth = pen.GetLineWidth();
    pen.SetLineWidth(formerWidth + 9);
    ExecuteUndoRedo(new DT_ChangePageElemPenStyleCommand(sceneId, named, tools.get(), {pen}),
                    [&](bool changed)
                    {
                        EXPECT_EQ(element->GetLineWidth(), changed ? formerWidth + 9 : formerWidth);
                        EXPECT_TRUE(element->IsDirty());
                    });

    // A style list that does not match the keys changes nothing and gives no inverse.
    DT_ChangePageElementStyleCommand mismatch(std::vector<UT_Id>{UT_Id(1), UT_Id(2)}, named, sceneId,
                                              tools.get());
    EXPECT_EQ(mismatch.Execute(), nullptr);
    EXPECT_EQ(element->GetStyleID(), style);
}

TEST_F(PageElementCommandTest, InsertedElementsGoOnThePageAndUndoTakesThemOff)
{
    GR_PageObj* const page = MakePage(0);
    GR_PageElementObj* const original = page->CreatePageElement(nullptr);
    GR_PageElementObj* const copy = original->Dupliate();
    UT_Id const copyId = copy->GetID();
    ExecuteUndoRedo(new DT_InsertPageElementCommand(scene->GetDopeSheetId(),
                                                    DT_PageElementCommand::Elements{copy}, page, tools.get()),
                    [&](bool inserted)
                    {
                        EXPECT_EQ(page->GetPageElementCount(), inserted ? 2u : 1u);
                        EXPECT_EQ(page->GetPageElementByID(copyId) != nullptr, inserted);
                        if (inserted)
                        {
                            EXPECT_EQ(page->GetOrderList().front(), copyId);
                        }
                    });
}

TEST_F(PageElementCommandTest, UndoPutsBackTheExposureSheetSelectionOfTheChange)
{
    GR_PageObj* const page = MakePage(0);
    GR_PageElementObj* const element = page->CreatePageElement(nullptr);
    AS_LevelsSelection const atChange = AS_GlobalCellIteratorObservable.GetAbsoluteSelection();
    std::unique_ptr<UT_Command> remove(new DT_RemovePageElementCommand(
        scene->GetDopeSheetId(), DT_PageElementCommand::Elements{element}, tools.get()));
    std::unique_ptr<UT_Command> const undo(remove->Execute());
    // The user goes elsewhere in the sheet before undoing.
    Select(vectorLevel, 3);
    ASSERT_FALSE(AS_GlobalCellIteratorObservable.GetAbsoluteSelection() == atChange);
    std::unique_ptr<UT_Command>(undo->Execute());
    EXPECT_TRUE(AS_GlobalCellIteratorObservable.GetAbsoluteSelection() == atChange);
    EXPECT_EQ(page->GetPageElementCount(), 1u);
}

TEST_F(PageElementCommandTest, KeysNamingNothingAreSkipped)
{
    GR_PageObj* const page = MakePage(0);
    GR_PageElementObj loose;
    AS_DrawingKey const none = DT_PageElementCommand::GetPageElementObjId(&loose);
    EXPECT_EQ(none.m_level.GetId(), -1);
    GR_PageElementObj* const element = page->CreatePageElement(nullptr);
    DT_PageElementCommand::Keys const named{none, DT_PageElementCommand::GetPageElementObjId(element)};
    DT_RemovePageElementCommand remove(scene->GetDopeSheetId(), named, tools.get());
    std::unique_ptr<UT_Command> const undo(remove.Execute());
    EXPECT_EQ(page->GetPageElementCount(), 0u);
    std::unique_ptr<UT_Command>(undo->Execute());
    EXPECT_EQ(page->GetPageElementCount(), 1u);
}

namespace
{
// The select tool on a page with two panels side by side in the fixture's view (model units are pixels, y
// up).
class PageSelectToolTest : public PageElementCommandTest
{
protected:
    void SetUp() override
    {
        PageElementCommandTest::SetUp();
        QGuiApplication::clipboard()->clear();
        page = MakePage(0);
        ASSERT_NE(page, nullptr);
        left = Place(GR_Point2d(100, 100), GR_Point2d(300, 400));
        right = Place(GR_Point2d(400, 100), GR_Point2d(600, 400));
        tools->SelectTool(DT_DrawingToolManager::eSelectTool);
        tools->selectAll();
        ASSERT_EQ(tools->GetSelection().GetPaintedZoneSelection().m_pageElements.size(), 2u);
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        PageElementCommandTest::TearDown();
    }

    GR_PageElementObj* Place(GR_Point2d const& min, GR_Point2d const& max)
    {
        GR_PageElementObj* const element = page->CreatePageElement(nullptr);
        GR_Box2d box;
        box.AddClosed(min);
        box.AddClosed(max);
        element->SetBBox(box);
        return element;
    }

    GR_PageObj* page = nullptr;
    GR_PageElementObj* left = nullptr;
    GR_PageElementObj* right = nullptr;
};
} // namespace

TEST_F(PageSelectToolTest, DeletingSelectedPanelsIsOneStepThatUndoes)
{
    std::vector<UT_Id> const order = Order(*page);
    std::size_t const steps = Undo().GetUndoCount();
    tools->OnClear();
    EXPECT_EQ(page->GetPageElementCount(), 0u);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Order(*page), order);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(page->GetPageElementCount(), 0u);
}

TEST_F(PageSelectToolTest, RestackingSelectedPanelsMovesOnlyThePanels)
{
    GR_PageElementObj* const third = Place(GR_Point2d(50, 450), GR_Point2d(150, 550));
    ASSERT_EQ(page->GetPageElementZOrder(third), 2u);
    std::vector<UT_Id> const order = Order(*page);
    // The two selected panels go in front of the third, which was made last.
    tools->OnSendToFront();
    EXPECT_EQ(page->GetPageElementZOrder(third), 0u);
    EXPECT_EQ(page->GetPageElementZOrder(left), 1u);
    EXPECT_EQ(page->GetPageElementZOrder(right), 2u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Bring to Front"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Order(*page), order);
}

TEST_F(PageSelectToolTest, FlippingSelectedPanelsIsOneStepThatUndoes)
{
    // Selected with the rubber band, as a user does.
    Drag({50, 550}, {750, 150});
    ASSERT_EQ(tools->GetSelection().GetPaintedZoneSelection().m_pageElements.size(), 2u);
    GR_Box2d const before = left->GetWorldBBox();
    std::size_t const steps = Undo().GetUndoCount();
    // Mirrored about the selection's centre (x = 350), the left panel takes the right one's place.
    tools->OnFlipHorizontal();
    EXPECT_NEAR(left->GetWorldBBox().GetMin().x, 400.0, 1e-6);
    EXPECT_NEAR(right->GetWorldBBox().GetMax().x, 300.0, 1e-6);
    EXPECT_EQ(page->GetPageElementCount(), 2u);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(tools->GetSelection().GetPaintedZoneSelection().m_pageElements.size(), 2u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_NEAR(left->GetWorldBBox().GetMin().x, before.GetMin().x, 1e-6);
    EXPECT_NEAR(right->GetWorldBBox().GetMin().x, 400.0, 1e-6);
}

TEST_F(PageSelectToolTest, PastedPanelsTakeIdsOfTheirOwnEveryTime)
{
    tools->copy();
    tools->paste();
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("P&aste"));
    tools->paste();
    ASSERT_EQ(page->GetPageElementCount(), 6u);
    std::set<UT_Id> ids(page->GetOrderList().begin(), page->GetOrderList().end());
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(tools->GetSelection().GetPaintedZoneSelection().m_pageElements.size(), 2u)
        << "the last paste is what is selected";
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(page->GetPageElementCount(), 2u);
    EXPECT_NE(page->GetPageElementByID(left->GetID()), nullptr);
}
TEST_F(PageSelectToolTest, DraggingASelectedPanelMovesTheSelectionAsOneStep)
{
    GR_Box2d const before = left->GetWorldBBox();
    std::size_t const steps = Undo().GetUndoCount();
    // Pixel (200, 350) is model (200, 250), inside the left panel, which is selected with the right one.
    Drag({200, 350}, {250, 300});
    GR_Box2d const after = left->GetWorldBBox();
    EXPECT_NEAR(after.GetMin().x - before.GetMin().x, 50.0, 1e-6);
    EXPECT_NEAR(after.GetMin().y - before.GetMin().y, 50.0, 1e-6);
    EXPECT_NEAR(right->GetWorldBBox().GetMin().x, 450.0, 1e-6);
    EXPECT_EQ(page->GetPageElementCount(), 2u);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_NEAR(left->GetWorldBBox().GetMin().x, before.GetMin().x, 1e-6);
    EXPECT_NEAR(right->GetWorldBBox().GetMin().x, 400.0, 1e-6);

    // A press on a panel outside the selection picks it alone.
    tools->deselect();
    Drag({500, 350}, {500, 250});
    EXPECT_NEAR(right->GetWorldBBox().GetMin().y, 200.0, 1e-6);
    EXPECT_NEAR(left->GetWorldBBox().GetMin().y, 100.0, 1e-6);
}

TEST_F(PageElementCommandTest, AddPanelAndAddBubbleWorkOnPagesOnly)
{
    WideView();
    GUT_CmdUI onVector;
    tools->OnUpdateCreatePanel(&onVector);
    EXPECT_FALSE(onVector.m_enabled);
    tools->OnCreatePanel();

    GR_PageObj* const page = MakePage(0);
    GUT_CmdUI onPage;
    tools->OnUpdateCreateBubble(&onPage);
    EXPECT_TRUE(onPage.m_enabled);
    std::size_t const steps = Undo().GetUndoCount();
    tools->OnCreatePanel();
    tools->OnCreateBubble();
    ASSERT_EQ(page->GetPageElementCount(), 2u);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 2);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Add Bubble"));
    GR_PageElementObj* const bubble = page->GetCurrentPageElement();
    ASSERT_NE(bubble, nullptr);
    EXPECT_NE(bubble->GetDrawing(), nullptr) << "the new element has a drawing to draw its contents into";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(page->GetPageElementCount(), 1u);
}

TEST_F(PageSelectToolTest, ThePenRestylesSelectedPanelsAsOneStepPerDrag)
{
    CPenStyle pen;
    GR_GlobalPenStyleObservable::Instance().SetCurrentPenStyle(&pen);
    unsigned int const former = left->GetLineWidth();
    unsigned int const wanted = former + 6;
    pen.SetMaxThickness(wanted);
    std::size_t const steps = Undo().GetUndoCount();
    // A slider drag: first, middle and last changes carry the width to the panels as one step.
    for (int status : {OB_PenStyleUpdateData::eFirstOfSeries, OB_PenStyleUpdateData::eMiddleOfSeries,
                       OB_PenStyleUpdateData::eLastOfSeries})
        tools->OnUpdatePenstyleEditor(
            OB_PenStyleUpdateData(OB_PenStyleUpdateData::ePenEdited, false, false, false, true, status, 0));
    EXPECT_EQ(left->GetLineWidth(), wanted);
    EXPECT_EQ(right->GetLineWidth(), wanted);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Set Colour"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(left->GetLineWidth(), former);
    GR_GlobalPenStyleObservable::Instance().SetCurrentPenStyle(nullptr);
}

TEST_F(PageSelectToolTest, AnElementStyleGoesToTheSelectedElementsOfItsKind)
{
    auto panelStyle = std::make_unique<GR_PageElementStyle>();
    UT_Id const panelId = panelStyle->GetID();
    auto bubbleStyle = std::make_unique<GR_PageElementStyle>();
    bubbleStyle->SetType(GR_PageElementStyle::eBubble);
    UT_Id const bubbleId = bubbleStyle->GetID();
    GR_PageElementStyleRepository::Instance()->AddStyle(std::move(panelStyle));
    GR_PageElementStyleRepository::Instance()->AddStyle(std::move(bubbleStyle));
    GR_GlobalElementStyleObservable& styles = GR_GlobalElementStyleObservable::Instance();
    std::size_t const steps = Undo().GetUndoCount();

    // The two panels are panels: a bubble style passes them by.
    styles.SetStyleId(GR_PageElementStyle::eBubble, bubbleId);
    styles.SetCurrentType(GR_PageElementStyle::eBubble);
    tools->OnUpdateElementStyleEditor(OB_ElementStyleUpdateData(bubbleId, false));
    EXPECT_EQ(Undo().GetUndoCount(), steps);

    styles.SetStyleId(GR_PageElementStyle::ePanel, panelId);
    styles.SetCurrentType(GR_PageElementStyle::ePanel);
    // What only reports the selection's state to the editor changes nothing.
    tools->OnUpdateElementStyleEditor(OB_ElementStyleUpdateData(panelId, true));
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    tools->OnUpdateElementStyleEditor(OB_ElementStyleUpdateData(panelId, false));
    EXPECT_EQ(left->GetStyleID(), panelId);
    EXPECT_EQ(right->GetStyleID(), panelId);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Set Style"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_NE(left->GetStyleID(), panelId);

    GR_PageElementStyleRepository::Instance()->RemoveStyle(panelId);
    GR_PageElementStyleRepository::Instance()->RemoveStyle(bubbleId);
    styles.SetStyleId(GR_PageElementStyle::ePanel, UT_Id(-1));
    styles.SetStyleId(GR_PageElementStyle::eBubble, UT_Id(-1));
}

} // namespace dt_page_element_command_test
