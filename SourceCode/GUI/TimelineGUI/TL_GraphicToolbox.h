#pragma once
// The drawing layer of the timeline's controls over a QPainter: integer pixel coordinates, colours packed
// 0x00BBGGRR (red in the low byte) and drawn opaque, every coordinate clamped to what the painter accepts,
// and the interface colours read from the window's palette.

#include "UT_String.h"

#include <QRect>

class QPainter;
class QWidget;
class TL_Bitmap;

// A rectangle whose left, top and exclusive right and bottom edges are each clamped on their own.
class QSafeRect : public QRect
{
public:
    QSafeRect(int x, int y, int width, int height);
    // 32766 from 32767 up, -32768 from -32768 down.
    static int ClipCoordinate(int value);
};

class TL_GraphicToolbox
{
public:
    TL_GraphicToolbox(QPainter* painter, QWidget* widget) : m_painter(painter), m_widget(widget) {}

    void DrawLine(int x1, int y1, int x2, int y2, unsigned long colour, int style = 0);
    void DrawSolidRectangle(int x, int y, int width, int height, unsigned long colour);
    void DrawSolidPolygon(int points[][2], int count, unsigned long colour);
    void DrawBox(int x, int y, int width, int height, unsigned long light, unsigned long face,
                 unsigned long shadow, bool leftEdge = true, bool rightEdge = true, bool solidTop = true,
                 bool solidBottom = true, int tickStep = 0);
    void DrawInvertTracker(int x, int y, int width, int height);
    void DrawCheckBox(int x, int y, int width, int height, bool enabled, bool checked);
    void DrawBitmap(int x, int y, TL_Bitmap const& bitmap);
    // Bit 0 of fontFlags: bold; bit 1: italic.
    void DrawText(int x, int y, int pointSize, UT_String const& text, unsigned long colour,
                  unsigned long fontFlags = 0);
    static void ComputeTextDimensions(int pointSize, UT_String const& text, int& width, int& height,
                                      unsigned long fontFlags = 0);

    unsigned long GetHilightColor() const;
    unsigned long GetFaceColor() const;
    unsigned long GetShadowColor() const;
    unsigned long GetDarkShadowColor() const;
    unsigned long GetSelectionColor() const;
    unsigned long GetSelectedTextColor() const;
    unsigned long GetTextColor() const;

    // Each channel lowered, or raised, by 64 within 0 to 255.
    static unsigned long CreateDarkerColor(unsigned long colour);
    static unsigned long CreateLighterColor(unsigned long colour);
    // Each channel moved by delta within 0 to 255.
    static unsigned long ShiftColor(unsigned long colour, int delta);
    static unsigned long Pack(int red, int green, int blue);

    QPainter* GetPainter() const { return m_painter; }
    QWidget* GetWidget() const { return m_widget; }

private:
    QPainter* m_painter;
    QWidget* m_widget;
};
