// Editor canvases: which objects a draw call paints and whether it clears, overlays through a second
// context, and the queue that spreads deferred builds over successive refreshes of the views.

#include "CCanvas.h"
#include "GR_QueuedCanvasOperationManager.h"
#include "GR_VectorDrawingObj.h"
#include "GuiTestApplication.h"
#include "RenderTestSupport.h"
#include "TracingCanvas.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace c_canvas_test
{

using namespace render_test;

namespace
{
// Logs its name and the context it was drawn with.
class NamedObj : public CCanvasObj
{
public:
    NamedObj(std::string name, std::vector<std::string>& log, std::vector<CGraphicOps*>* contexts = nullptr)
        : m_name(std::move(name)), m_log(log), m_contexts(contexts)
    {
    }
    void Draw(CGraphicOps& ops) override
    {
        m_log.push_back(m_name);
        if (m_contexts)
            m_contexts->push_back(&ops);
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    std::vector<CGraphicOps*>* m_contexts;
};

// A tracing canvas that shows its back buffer directly, or refuses to draw.
class WindowCanvas : public TracingCanvas
{
public:
    bool IsBackEqFront() override { return m_backIsFront; }
    bool BeginDraw(bool back, bool clear, bool copy) override
    {
        TracingCanvas::BeginDraw(back, clear, copy);
        return m_accept;
    }
    bool m_backIsFront = false;
    bool m_accept = true;
};

class CanvasTest : public ::testing::Test
{
protected:
    CanvasTest() : context(nullptr)
    {
        for (int i = 0; i < 5; ++i)
            canvas.AddCanvasObj(new NamedObj(std::to_string(i), log));
        canvas.AddCanvasObj(nullptr);
        canvas.SetWindow(nullptr, &target);
    }

    WindowCanvas target;
    RenderContext context;
    CCanvas canvas;
    std::vector<std::string> log;
};
} // namespace

TEST_F(CanvasTest, DrawFromPaintsTheObjectsFromAnIndexOnAndClearsOnlyFromTheFirst)
{
    struct Case
    {
        unsigned first;
        std::vector<std::string> drawn;
        std::string begin;
    } const cases[] = {{2, {"2", "3", "4"}, "BeginDraw(true, false, false)"},
                       {0, {"0", "1", "2", "3", "4"}, "BeginDraw(true, true, false)"},
                       {9, {}, "BeginDraw(true, false, false)"}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.first);
        log.clear();
        target.Clear();
        canvas.DrawFrom(context.Ops(), c.first);
        EXPECT_EQ(log, c.drawn);
        EXPECT_EQ(target.Calls("BeginDraw"), std::vector<std::string>{c.begin});
        EXPECT_EQ(target.Calls("EndDraw"), std::vector<std::string>{"EndDraw(true)"});
        EXPECT_EQ(context.Part()->GetVisualCanvas(), &target);
    }
    // A canvas that refuses to draw paints nothing and is not ended.
    log.clear();
    target.Clear();
    target.m_accept = false;
    canvas.Draw(context.Ops());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(target.Calls("EndDraw").empty());
}

TEST_F(CanvasTest, DrawObjectDependsOnWhetherTheBackBufferIsShown)
{
    std::vector<std::string> extra;
    NamedObj object("tool", extra);
    struct Case
    {
        bool backIsFront;
        bool erase;
        std::size_t scene;
        std::size_t tool;
    } const cases[] = {{false, false, 5, 1}, {false, true, 5, 0}, {true, true, 0, 1}, {true, false, 0, 1}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.backIsFront) + " " + std::to_string(c.erase));
        log.clear();
        extra.clear();
        target.m_backIsFront = c.backIsFront;
        canvas.DrawObject(context.Ops(), object, c.erase);
        EXPECT_EQ(log.size(), c.scene);
        EXPECT_EQ(extra.size(), c.tool);
        // The context's canvas before the call comes back.
        EXPECT_EQ(context.Part()->GetVisualCanvas(), nullptr);
    }
}

TEST_F(CanvasTest, AnOverlayIsDrawnThroughItsOwnContext)
{
    RenderContext overlay(nullptr);
    std::vector<std::string> extra;
    std::vector<CGraphicOps*> contexts;
    NamedObj object("rubber band", extra, &contexts);
    canvas.DrawOverlay(context.Ops(), overlay.Ops(), object, false);
    EXPECT_EQ(log.size(), 5u);
    ASSERT_EQ(contexts.size(), 1u);
    EXPECT_EQ(contexts[0], &overlay.Ops());
    EXPECT_EQ(overlay.Part()->GetVisualCanvas(), nullptr);

    log.clear();
    canvas.DrawOverlay(context.Ops(), overlay.Ops(), object, true);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_EQ(contexts.size(), 1u);
}

TEST(ComplexCanvasObj, DrawsAndOwnsItsChildren)
{
    std::vector<std::string> log;
    GR_ComplexCanvasObj group;
    group.Append(new NamedObj("a", log));
    group.Append(nullptr);
    group.Append(new NamedObj("b", log));
    RenderContext context(nullptr);
    group.Draw(context.Ops());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    group.Clear();
    EXPECT_EQ(group.GetCount(), 0u);
}

TEST(QueuedCanvasOperations, QueuedDrawingsAreReleasedOnePerRefreshInOrder)
{
    test_support::GuiTestApplication();
    GR_QueuedCanvasOperationManager* const manager = GR_QueuedCanvasOperationManager::GetInstance();
    ASSERT_TRUE(manager->IsEmpty());
    GR_VectorDrawingObj first;
    GR_VectorDrawingObj second;

    // What the views do: each refresh builds what was released, and each redraw posts the next processing.
    std::vector<GR_DrawingObj*> built;
    int refreshes = 0;
    QObject::connect(manager, &GR_QueuedCanvasOperationManager::RefreshAllViewsRequested, manager,
                     [&]
                     {
                         ++refreshes;
                         for (GR_DrawingObj* drawing :
                              {static_cast<GR_DrawingObj*>(&first), static_cast<GR_DrawingObj*>(&second)})
                             if (drawing->IsBuildNow())
                             {
                                 EXPECT_FALSE(drawing->IsQueued());
                                 built.push_back(drawing);
                                 drawing->SetBuildNow(false);
                             }
                         manager->PostProcessing();
                     });

    // Processing an empty queue refreshes nothing.
    manager->OnProcessQueuedCanvasOperations();
    EXPECT_EQ(refreshes, 0);

    // One redraw queues both.
    manager->AddDrawingObjToBeBuild(&first);
    manager->AddDrawingObjToBeBuild(&second);
    EXPECT_TRUE(first.IsQueued());
    EXPECT_TRUE(second.IsQueued());
    manager->PostProcessing();
    // Nothing is built within the redraw that queued it.
    EXPECT_TRUE(built.empty());

    QElapsedTimer timer;
    timer.start();
    while (built.size() < 2 && timer.elapsed() < 10000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(built, (std::vector<GR_DrawingObj*>{&first, &second}));
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(manager->IsEmpty());
    QObject::disconnect(manager, nullptr, manager, nullptr);
}

} // namespace c_canvas_test
