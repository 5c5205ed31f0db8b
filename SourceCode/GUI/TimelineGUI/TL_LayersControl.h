#pragma once
// The rows of the layers view: each layer's header drawn by the layer, presses that select layers (alone,
// added, as a range, with their children), and drags of the selection that reorder and reparent the levels,
// with the drop place marked between or on the rows.

#include "TL_VisualControl.h"

class TL_LayerList;

class TL_LayersControl : public TL_GenericVisualControl, public TL_Listener
{
public:
    explicit TL_LayersControl(TL_VisualControl* parent = nullptr);

    void SetLayerList(TL_LayerList* list);
    TL_LayerList* GetLayerList() const { return m_list; }
    int GetMinimalHeight() const;

    // The place a drop at y goes to, as the layer list takes it: a row (or -1 for the end), onto, below.
    struct DropTarget
    {
        int row = -1;
        bool onto = false;
        bool below = false;
        // 0 top edge, 1 onto the layer, 2 bottom edge.
        int zone = 1;
    };
    DropTarget TargetAt(int y) const;

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;
    void ExecuteMenuCommand(int id) override;
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* notifier) override;

private:
    void RefreshSelected();
    void ClearDropPlace();
    void DropFeedback(int y, PL_Keyboard::Flags flags, TL_VisualControl* capture);

    TL_LayerList* m_list = nullptr;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_dropRow = -1;
    int m_dropDepth = 0;
    bool m_dropAccepted = false;
    bool m_externalDrag = false;
    bool m_selectionChangedAtPress = false;
    PL_Keyboard::Flags m_lastFlags;
};
