#pragma once
// The rulers of the function-curve editor, drawn over the plot: a frame ruler along the top edge (frames
// labelled from 1) and a value ruler along the left edge with an optional sign word per direction and the
// value axis's title stacked one character under the other. Only the rectangles behind labels and titles are
// filled; the plot shows through the rest, and mouse events pass to it.
#include "UT_String.h"
#include "VS_Matrix.h"

#include <QFont>
#include <QWidget>
#include <map>

class QPainter;

class CRuler : public QWidget
{
    Q_OBJECT
public:
    enum eAxisDirection : int
    {
        eVertical = 0,
        eHorizontal = 1,
        eBoth = 2
    };

    CRuler(eAxisDirection direction, QWidget* parent, char const* name = nullptr);

    virtual void InitArea();
    void SetMatrices(VS_Matrix const& displayToWorld, VS_Matrix const& worldToDisplay);
    void SetStep(eAxisDirection axis, double step);
    void SetPegOffset(eAxisDirection axis, double offset);
    void SetText(eAxisDirection axis, UT_String const& title);
    void SetNegPosLabel(eAxisDirection axis, bool on, UT_String const& negative, UT_String const& positive);
    VS_Vector DtoW(double x, double y) const;
    VS_Vector WtoD(double x, double y) const;

    double Step(eAxisDirection axis) const;
    double PegOffset(eAxisDirection axis) const;
    UT_String Title(eAxisDirection axis) const;
    QRect Area() const { return m_area; }
    // The label the frame ruler writes at world frame x, and the value ruler at value v.
    static QString FrameLabel(double x);
    QString ValueLabel(double v) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void DrawHorizontalTicks(QPainter& painter, QRect const& r);
    void DrawVerticalTicks(QPainter& painter, QRect const& r);
    void DrawHorizontalTitle(QPainter& painter, QRect const& r);
    void DrawVerticalTitle(QPainter& painter, QRect const& r);

private:
    struct Axis
    {
        bool signLabels = false;
        double step = 0.0;
        double pegOffset = 0.0;
        UT_String title;
        UT_String negative;
        UT_String positive;
    };
    template <class F> void ForAxes(eAxisDirection axis, F&& change);

    eAxisDirection m_direction;
    std::map<int, Axis> m_axes;
    QRect m_area;
    VS_Matrix m_displayToWorld;
    VS_Matrix m_worldToDisplay;
    bool m_matricesSet = false;
    QFont m_titleFont;
    QFont m_labelFont;
    bool m_titleLayout = true;
    int m_titleHeight = 0;
    int m_titleWidth = 0;
};
