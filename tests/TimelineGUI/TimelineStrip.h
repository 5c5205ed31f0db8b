#pragma once
// A small timeline for the picture and input tests: the timeline ruler over the tracks of three rows with
// their headers on the left, and the zoom bar below, all in one root control.

#include "TL_IndexMapper.h"
#include "TL_LayerKinds.h"
#include "TL_TimelineRuler.h"

#include <memory>
#include <vector>

namespace timeline_test
{

class TimelineStrip : public TL_GenericVisualControl, public TL_Listener
{
public:
    static constexpr int kHeaderWidth = 150;
    static constexpr int kTop = 23;

    TimelineStrip();
    void SetBasicWindow(TL_BasicWindow* window) override;
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier*, int code) override { m_codes.push_back(code); }

    TL_TimelineMapper m_mapper;
    TL_TimelineRuler m_ruler;
    TL_TimelineBar m_bar;
    std::vector<std::unique_ptr<TL_Layer>> m_layers;
    std::vector<TL_CellsSelection> m_cells;
    std::vector<int> m_codes;
};

} // namespace timeline_test
