#include "TimelineStrip.h"

#include "TL_GraphicToolbox.h"

namespace timeline_test
{

namespace
{
unsigned long const kBlue = TL_GraphicToolbox::Pack(120, 160, 220);
unsigned long const kBrown = TL_GraphicToolbox::Pack(200, 150, 90);
unsigned long const kPurple = TL_GraphicToolbox::Pack(170, 130, 210);
} // namespace

TimelineStrip::TimelineStrip() : m_ruler(this), m_bar(this)
{
    UT_String const none;
    // An element exposed over frames 1 to 8 in three runs, its cells 2 to 4 selected.
    auto element =
        std::make_unique<TL_ElementLayer>(nullptr, nullptr, UT_String("Drawing"), 1, true, false, false, true,
                                          1, 8, kBlue, false, 0, false, false, false, UT_String("note"));
    int const runs[8] = {2, 1, 3, 2, 1, 3, 2, 3};
    for (int i = 0; i < 8; ++i)
        element->GetTrack().SetExposureSymbol(
            i, TL_ElementLayer::GetExposureSymbol(static_cast<TL_ExposureSymbol::SymbolType>(runs[i])));
    element->GetTrack().AddBackgroundBox(1, 3);
    element->GetTrack().AddBackgroundBox(4, 3);
    element->GetTrack().AddBackgroundBox(7, 2);
    element->SetSelectedMode(true);
    element->SetCurrentMode(true);
    // A peg with keys at frames 0 and 6, its first cycle 4 frames long, looping to 12.
    auto peg = std::make_unique<TL_PegLayer>(nullptr, UT_String("Peg"), 1, true, true, false, true, 0, 12,
                                             kBrown, false, 0, none, false, false, 4, nullptr);
    auto const key = TL_PegSymbol::eKey;
    auto const line = TL_PegSymbol::eInterpolated;
    auto const nothing = TL_PegSymbol::eNothing;
    for (int f = 0; f < 7; ++f)
        peg->GetTrack().SetFrameSymbol(f, f == 0 || f == 6
                                              ? TL_PegLayer::GetKeyFrameSymbol(key, key, nothing, nothing)
                                              : TL_PegLayer::GetKeyFrameSymbol(line, line, nothing, key));
    // A collapsed group of the effect kind, locked out of the scene.
    auto group = std::make_unique<TL_GroupLayer>(nullptr, 2, UT_String("Group"), 2, false, true, true, true,
                                                 3, 9, kPurple, false, 0, none, true, false, nullptr);
    m_layers.push_back(std::move(element));
    m_layers.push_back(std::move(peg));
    m_layers.push_back(std::move(group));
    m_cells = {TL_CellsSelection(2, 3), TL_CellsSelection(), TL_CellsSelection()};
    for (std::size_t r = 0; r < m_layers.size(); ++r)
    {
        m_layers[r]->SetParent(this);
        m_layers[r]->SetPosition(0, kTop + static_cast<int>(r) * TL_Layer::GetLayerHeight());
        m_layers[r]->SetSize(kHeaderWidth, TL_Layer::GetLayerHeight());
    }
    m_ruler.SetMapper(&m_mapper);
    m_ruler.SetPosition(kHeaderWidth, 0);
    m_ruler.SetCellWidth(8);
    m_ruler.SetSize(240, 23);
    m_ruler.SetStartFrameRange(2);
    m_ruler.SetEndFrameRange(10);
    m_ruler.SetLastFrame(25);
    m_ruler.SetCurrentFrame(4, false);
    m_ruler.SetPlaybackRangeFree(true);
    m_ruler.AddListener(*this);
    m_bar.SetPosition(0, kTop + 3 * TL_Layer::GetLayerHeight() + 2);
    m_bar.SetCellWidth(8);
    TL_GenericVisualControl::SetSize(kHeaderWidth + 240, kTop + 3 * TL_Layer::GetLayerHeight() + 20);
}

void TimelineStrip::SetBasicWindow(TL_BasicWindow* window)
{
    TL_GenericVisualControl::SetBasicWindow(window);
    m_ruler.SetBasicWindow(window);
    m_bar.SetBasicWindow(window);
    for (auto& layer : m_layers)
        layer->SetBasicWindow(window);
}

void TimelineStrip::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int, int, int width,
                         int height)
{
    int const x = originX + GetPositionX();
    int const y = originY + GetPositionY();
    toolbox->DrawSolidRectangle(x, y, width, height, TL_GraphicToolbox::Pack(255, 255, 255));
    m_ruler.Draw(toolbox, x, y, 0, 0, m_ruler.GetWidth(), m_ruler.GetHeight());
    for (std::size_t r = 0; r < m_layers.size(); ++r)
    {
        TL_Layer& layer = *m_layers[r];
        layer.Draw(toolbox, x, y, 0, 0, kHeaderWidth, TL_Layer::GetLayerHeight());
        layer.DrawTrack(toolbox, this, x + kHeaderWidth, y + layer.GetPositionY(), 8, layer.IsSelected(),
                        m_cells[r], false, 0, 30, m_mapper);
    }
    m_bar.Draw(toolbox, x, y, 0, 0, m_bar.GetWidth(), m_bar.GetHeight());
}

TL_VisualControl* TimelineStrip::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    if (y < kTop && x >= kHeaderWidth)
        return m_ruler.OnLeftButtonDown(x - m_ruler.GetPositionX(), y - m_ruler.GetPositionY(), flags);
    return nullptr;
}

void TimelineStrip::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_ruler.OnLeftButtonUp(x - m_ruler.GetPositionX(), y - m_ruler.GetPositionY(), flags, capture);
}

void TimelineStrip::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_ruler.OnMouseMove(x - m_ruler.GetPositionX(), y - m_ruler.GetPositionY(), flags, capture);
}

} // namespace timeline_test
