#pragma once
// The plot of the function-curve editor: one function as a curve of value over frames, its key points and
// the handles of the selected key. It maps curve coordinates (frame from the function's start, value in the
// function's unit) to world coordinates (scene frame, value in the display unit) and those to pixels, zooms,
// pans and fits, and lets the arrow tool select, move, duplicate and retime keys and drag handles. Every
// change of the function is bracketed by calls to the editor, which makes the undoable change at the release.
#include "SUI_FECommon.h"
#include "UT_String.h"
#include "VS_Matrix.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>

class C3DFunction;
class CDiscretizedCurve;
class CFunctionBase;
class CFunctionEditor2;
class CRuler;
class QPolygon;
class QRubberBand;

class CViewArea : public QWidget
{
    Q_OBJECT
public:
    CViewArea(CRuler* ruler, CFunctionEditor2* editor, char const* name = nullptr, QWidget* parent = nullptr);
    ~CViewArea() override;

    void SetAdapter(CFunctionBase* function);
    CFunctionBase* GetAdapter() const { return m_function; }
    void Set1DEditor(bool is1D);
    void SetStartFrame(int frame) { m_startFrame = frame; }
    int GetStartFrame() const { return m_startFrame; }
    void SetConversionParameter(bool enable, short functionUnit, short displayUnit);
    void SetUseAngleForConversion(bool angle) { m_angleConversion = angle; }
    double DtoF(double value) const;
    double FtoD(double value) const;
    void SetPegOffset(double offset) { m_pegOffset = FtoD(offset); }
    void AddPegOffset() {}
    void RemovePegOffset() {}
    void SetWindowPosition(double x0, double y0, double w, double h);
    void GetWindowPosition(double& x0, double& y0, double& w, double& h) const;
    void SetScale(double sx, double sy);
    void GetScale(double& sx, double& sy) const;
    void SetTranslate(double tx, double ty);
    void GetTranslate(double& tx, double& ty) const;
    void GetPixelStats(int& w, int& h, double& worldW, double& worldH) const;
    void InitArea(bool keepSelection);
    void computeMatrices();
    void Refresh();
    void SetGrid(bool on);
    bool GridOn() const { return m_grid; }
    void ResetZoom();
    void ResetCenter();
    void ResetTransform();
    void ResetTransform(double& x0, double& y0, double& w, double& h);
    void AdjustWindowPosition();
    void CenterOnMouse();
    void Zoom(bool zoomOut, bool keepCenter);
    void SetNegPosLabel(bool on, UT_String const& negative, UT_String const& positive);
    void ActivateVRuler(UT_String const& title);
    void ActivateHRuler(UT_String const& title);

    void SetTool(SUI_FECommon::enFEDTools_t tool);
    SUI_FECommon::enFEDTools_t GetTool() const { return m_tool; }
    void SetSelection(double frame, double value, bool valueGiven);
    unsigned GetSelectionType() const { return m_selectionType; }
    int GetAbsoluteFrameNumber() const { return m_selectedFrame; }
    int GetRelativeFrameNumber() const { return m_selectedFrame - m_startFrame; }
    int GetPointNumber() const { return m_selectedPoint; }
    int GetControlPointNumber() const { return m_selectedHandle; }

    VS_Vector DtoW(double x, double y) const;
    VS_Vector WtoD(double x, double y) const;
    int findNearestFrame(double displayX) const;
    double HorizontalStep() const { return m_hStep; }
    double VerticalStep() const { return m_vStep; }
    QRect PlotRect() const { return m_plot; }
    QPoint LastMousePosition() const { return m_lastMouse; }
    void SetLastMousePosition(QPoint const& p) { m_lastMouse = p; }
    // True when the interactive move, duplicate or timing mode is on.
    bool InMoveMode() const { return m_moveMode; }
    bool InDuplicateMode() const { return m_duplicateMode; }
    bool InTimingMode() const { return m_timingMode; }
    bool IsDragging() const { return m_drag; }

    // The curve as it is painted: the widget's pixmap of the current state.
    void PaintInto(QPixmap& pixmap);

    // Public: the editor sets it for values shown in degrees.
    bool m_angleSteps = false;

signals:
    void ViewAreaSelChanged(unsigned int selectionType);
    void ViewAreaExpand();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool findFunctionBBox(double& xMin, double& xMax, double& yMin, double& yMax);
    bool findFunctionEnhancedBBox(double& xMin, double& xMax, double& yMin, double& yMax);
    double findBestHAxisStep() const;
    double findBestVAxisStep() const;
    bool stepValid(VS_Vector const& base, double minimum, double candidate, QSize const& label,
                   bool horizontal) const;
    static void getTextExtentOfValue(double value, QSize& size);
    void handleGrabberTool(double x, double y);

    void drawXGrid(QPainter& painter);
    void drawYGrid(QPainter& painter);
    void drawFrameIndicator(QPainter& painter);
    void drawCurve(QPainter& painter);
    void drawControlPoint(QPainter& painter);
    void drawKeyPoints(QPainter& painter);
    VS_Vector KeyDisplay(double frame, double value) const;

    int hitTestKeyPoint(double x, double y, int radius, bool& direct);
    int hitTestControlPoint(QPoint const& p);
    int hitTest(double x, double y, int radius, bool preferKeyPoint);
    void CheckSelection(QPoint const& pos, int radius, bool preferKeyPoint, bool noDrag);
    void CheckSelection(VS_Vector const& pos, int radius, bool preferKeyPoint, bool noDrag);
    void ApplyHit(int r, bool noDrag);
    void CheckSelectionModifier();
    void StartInteractiveMoveMode();
    void StartInteractiveDuplicateMode();
    void StartInteractiveTimingMode();
    void EndInteractiveMode();
    void TakeSnapshot();
    void RestoreSnapshot();
    // Whether the edited function differs from the snapshot taken when the drag began; true without one.
    bool ChangedSinceSnapshot() const;
    bool LockedInTime(int point) const;
    void handleArrowTool(double x, double y);
    void handleSingleZoomTool();
    void handleRubberBandZoomTool(bool dragging, QPoint const& p);
    void ZoomToRect(QRect const& rect);
    void UpdateCursor();

    CFunctionEditor2* m_controller;
    CRuler* m_ruler;
    CFunctionBase* m_function = nullptr;
    std::unique_ptr<CDiscretizedCurve> m_curve;
    bool m_is1D = false;
    int m_startFrame = 0;
    SUI_FECommon::enFEDTools_t m_tool = SUI_FECommon::eSelect;
    bool m_grid = false;
    bool m_conversion = false;
    bool m_angleConversion = false;
    short m_functionUnit = 0;
    short m_displayUnit = 0;
    bool m_signLabels = false;
    UT_String m_negativeLabel;
    UT_String m_positiveLabel;
    double m_x0 = 0.0;
    double m_y0 = 0.0;
    double m_w = 1.0;
    double m_h = 1.0;
    double m_sx = 1.0;
    double m_sy = 1.0;
    double m_tx = 0.0;
    double m_ty = 0.0;
    double m_hStep = 0.0;
    double m_vStep = 0.0;
    double m_pegOffset = 0.0;
    VS_Matrix m_worldToDisplay;
    VS_Matrix m_displayToWorld;
    QRect m_plot;
    QPoint m_lastMouse;

    int m_selectedFrame = -1;
    int m_selectedPoint = -1;
    int m_selectedHandle = -1;
    unsigned m_selectionType = 0;
    bool m_directHit = false;
    bool m_mouseInside = false;
    bool m_buttonDown = false;
    bool m_drag = false;
    bool m_selecting = false;
    bool m_clickOnly = false;
    QPoint m_pressPosition;
    QRect m_rubberRect;
    QRubberBand* m_rubberBand = nullptr;
    bool m_moveMode = false;
    bool m_duplicateMode = false;
    bool m_timingMode = false;
    int m_modeStartFrame = -1;
    int m_lastAppliedFrame = -1;
    std::unique_ptr<CFunctionBase> m_snapshot;
    std::unique_ptr<C3DFunction> m_snapshot3D;
};
