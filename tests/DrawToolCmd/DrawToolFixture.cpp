#include "DrawToolFixture.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PageLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "GR_BezierPathDiscretizer.h"
#include "GR_Contour.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_Progress.h"
#include "UT_String.h"
#include "UT_UndoRedoManager.h"
#include "VS_Matrix.h"

namespace draw_tool_fixture
{

namespace
{
constexpr int kWidth = 800;
constexpr int kHeight = 600;

void AddLevel(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level)
{
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
}

std::vector<unsigned char> Bytes(DB_MemFile const& memory)
{
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

// A progress window whose Cancel a test presses after a number of asks, and which tells the app what the
// operation did with it.
class TestProgress : public UT_Progress
{
public:
    explicit TestProgress(TestApp& app) : m_app(app) {}

    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { m_pos += m_step; }
    bool Cancelled() const override
    {
        ++m_asks;
        return m_app.softenCancelAfter >= 0 && m_asks > m_app.softenCancelAfter;
    }
    void SetPos(unsigned pos) override { m_pos = pos; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override { m_app.softenShown = true; }
    void Hide() override { m_app.softenHidden = true; }

private:
    TestApp& m_app;
    unsigned m_lower = 0;
    unsigned m_upper = 0;
    unsigned m_step = 1;
    unsigned m_pos = 0;
    mutable int m_asks = 0;
};
} // namespace

std::unique_ptr<UT_Progress> TestApp::GetSoftenEdgesPars(int& count, int& width, bool& accepted)
{
    count = softenCount;
    width = softenWidth;
    accepted = softenAccepted;
    softenShown = false;
    softenHidden = false;
    return accepted ? std::make_unique<TestProgress>(*this) : nullptr;
}

TestView::TestView()
{
    // Model units are the view's pixels, y up as in the program's views: pixel (x, y) is model (x, 600 - y).
    ops.SetWindowCoord(UT_Rect(0, 0, kWidth, kHeight));
    VS_Matrix projection;
    projection.OrthoMatrix(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 1.0f);
    ops.SetProjectionMatrix(projection);
}

void DrawToolTest::SetUp()
{
    PL_Keyboard::SetKeyboardState(&keys);
    // Each test starts as the program's first document does, without a current pen: a tool keeps the pen
    // its context was given. The eraser of an earlier test would otherwise leave the shared pen current.
    GR_GlobalPenStyleObservable::Instance().SetCurrentPenStyle(nullptr);
    project = std::make_unique<CAnimationSetObj>();
    scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project->GetNextDopeSheetId();
    scene->Initialize(id, UT_String("Scene"), project->GetMainPaletteList());
    project->AddDopeSheet(scene, -1);
    project->GetMainPaletteList()->AddNewScene(id);
    project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    vectorLevel = AS_VectorGraphicLevelObj::BuildLevel(UT_String("V"), scene->GetNextLevelId());
    AddLevel(*scene, vectorLevel);
    bitmapLevel = AS_BitmapLevelObj::BuildLevel(UT_String("B"), scene->GetNextLevelId());
    AddLevel(*scene, bitmapLevel);
    pageLevel = AS_PageLevelObj::BuildLevel(UT_String("P"), scene->GetNextLevelId());
    AddLevel(*scene, pageLevel);
    AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
    Select(vectorLevel, 0);
    ZVSAppCommandInterface::_instance = &app;
    tools = std::make_unique<DT_DrawingToolManager>(project.get());
    app.manager = tools.get();
    tools->SetDrawingView(&view);
    tools->SetCurrentToolManager(true);
}

void DrawToolTest::TearDown()
{
    tools.reset();
    app.manager = nullptr;
    ZVSAppCommandInterface::_instance = nullptr;
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
    project.reset();
    PL_Keyboard::SetKeyboardState(nullptr);
}

void DrawToolTest::Select(AS_DopeSheetLevelObj* level, int frame, int kind)
{
    AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable.SetSelection(level);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        frame, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                           level->GetLevelId()));
    AS_GlobalCellIteratorObservable.UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(static_cast<AS_CellIteratorObserverData::State>(kind)));
}

GR_VectorDrawingObj* DrawToolTest::MakeDrawing(int frame)
{
    Select(vectorLevel, frame);
    AS_DopeSheetDrawingObj* const drawing = AS_GlobalCellIteratorObservable.CreateDrawing();
    if (!drawing)
        return nullptr;
    drawing->CreateDrawing();
    AS_GlobalCellIteratorObservable.UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    return dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj());
}

GR_VectorDrawingObj* DrawToolTest::CurrentVectorDrawing() const
{
    AS_DopeSheetDrawingObj* const drawing = AS_GlobalCellIteratorObservable.GetDrawing();
    return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
}

bool DrawToolTest::Down(int x, int y, float pressure, PL_Keyboard::Flags flags)
{
    UT_Point const point(x, y);
    return tools->HandleToolMessage(DT_ToolManager::eButtonDown, flags, &point, &pressure, 1, PL_Window());
}

bool DrawToolTest::Move(std::vector<UT_Point> const& points, float pressure, PL_Keyboard::Flags flags)
{
    std::vector<float> pressures(points.size(), pressure);
    return tools->HandleToolMessage(DT_ToolManager::eMove, flags, points.data(), pressures.data(),
                                    static_cast<int>(points.size()), PL_Window());
}

bool DrawToolTest::Up(int x, int y, PL_Keyboard::Flags flags)
{
    UT_Point const point(x, y);
    float pressure = 0.0f;
    return tools->HandleToolMessage(DT_ToolManager::eButtonUp, flags, &point, &pressure, 1, PL_Window());
}

void DrawToolTest::Drag(UT_Point from, UT_Point to, PL_Keyboard::Flags flags)
{
    Down(from.x, from.y, 1.0f, flags);
    Move({to}, 1.0f, flags);
    Up(to.x, to.y, flags);
}

UT_UndoRedoManager& DrawToolTest::Undo() const
{
    return *project->GetUndoRedoManager();
}

GR_Box2d PathBox(GR_VectorDrawingObj const& drawing)
{
    GR_Box2d box;
    for (GR_Layer* const layer : drawing.GetLayers())
        for (GR_VectorStroke const* const stroke : layer->GetStrokes())
        {
            std::vector<GR_Point2d> points;
            GR_BezierPathDiscretizer(1.0, nullptr).Discretize(stroke->GetBezierPath(), points);
            for (GR_Point2d const& point : points)
                box.AddClosed(point);
        }
    return box;
}

int StrokeCount(GR_VectorDrawingObj const& drawing)
{
    int count = 0;
    for (GR_Layer* const layer : drawing.GetLayers())
        count += static_cast<int>(layer->GetStrokes().size());
    return count;
}

int VisibleCount(GR_VectorDrawingObj const& drawing)
{
    int count = 0;
    for (GR_Layer* const layer : drawing.GetLayers())
    {
        for (GR_VectorStroke const* const stroke : layer->GetStrokes())
            if (stroke->GetLineStyle().GetLineType() != GR_LineStyle::NoLine)
                ++count;
        for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
            for (UT_SharedPtr<GR_Contour> const& inside : it->GetInsideContours())
                if (inside->GetInsideColor())
                    ++count;
    }
    return count;
}

std::vector<unsigned char> NodeBytes(GR_VectorDrawingObj const& drawing, UT_Node const* node)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        drawing.StoreNode(store, node);
    }
    return Bytes(memory);
}

std::vector<unsigned char> TreeBytes(GR_VectorDrawingObj const& drawing)
{
    if (!drawing.GetRootnode())
        return {};
    return NodeBytes(drawing, drawing.GetRootnode());
}

} // namespace draw_tool_fixture
