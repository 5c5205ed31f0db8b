#pragma once
// The text tool: a click or drag on the canvas creates a text object, a click in one places the caret, a
// drag across it selects characters, the width handle fixes the block's width, the frame moves the object,
// a double click selects all of it, and keys type. The text editing access does the editing and keeps the
// undo records; the tool keeps the interaction state, the frame drawn on the canvas and the blinking caret.

#include "CDrawTool.h"
#include "GR_Point2d.h"

#include <QObject>
#include <QTimer>

class DT_TextAccess;
class DT_VectorToolContext;
class OB_FontPropUpdateData;
class UT_String;

class DT_TextTool : public QObject, public CDrawTool
{
    Q_OBJECT

public:
    enum State : int
    {
        eIdle = 0,
        eTyping = 1,
        eWidthHandle = 2,
        eCreating = 3,
        eSelecting = 4,
        eMoving = 5
    };

    explicit DT_TextTool(DT_ToolContext& context);
    ~DT_TextTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void OnLButtonDblClk(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat, UT_String const& text);
    bool OnTypedKeyDown(PL_Keyboard::Key key, bool repeat, UT_String const& text) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    void SetPenStyle(CPenStyle const& pen, OB_PenStyleUpdateData const& data) override;
    void SetFontProperties(OB_FontPropUpdateData const& update) override;
    bool SelectionExist() override;
    void SetEmptySelection() override;
    bool SelectAll() override;
    bool IsSupportingFeature(Feature feature) override;
    bool StoreSelection(CPersistentStore& store) override;
    bool RestoreSelection(CPersistentStore& store) override;

    bool isTyping() const { return m_state == eTyping; }
    void StartTyping();
    void StopTyping();
    void DrawTextCursor(DT_OverlayWindow& overlay);
    bool PointIsOnHandle(GR_Point2d const& point) const;
    bool PointIsOnBorder(GR_Point2d const& point) const;

    int GetState() const { return m_state; }
    GR_Point2d const* GetCorners() const { return m_corners; }
    DT_TextAccess* GetTextAccess() const { return m_access; }
    QTimer& GetBlinkTimer() { return *m_blinkTimer; }

public slots:
    void OnBlinkTimeout();

private:
    // The text access of the vector tool context, given the view's window.
    void FetchAccess(DT_VectorToolContext& vector);
    GR_Point2d Model(UT_Point const& point) const;
    void RefreshCorners();
    void RestartBlink();
    void Invalidate();
    static int BlinkInterval();

    GR_Point2d m_corners[4];
    GR_Point2d m_anchor;
    GR_Point2d m_dragPoint;
    GR_Point2d m_lastPoint;
    int m_state = eIdle;
    DT_TextAccess* m_access = nullptr;
    QTimer* m_blinkTimer;
    bool m_blinkPhase = true;
};
