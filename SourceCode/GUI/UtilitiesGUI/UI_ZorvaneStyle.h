#pragma once
// The application's style: Fusion with the program's changes. Tool-bar icons
// are 32 pixels, menus open their sub-menus sloppily, the brush-shape combo box
// drops its list down, and the main window's dock tab bar draws its own base
// and left-aligned tab labels.
#include <QProxyStyle>

class UI_ZorvaneStyle : public QProxyStyle
{
    Q_OBJECT
public:
    UI_ZorvaneStyle();

    static QSize CheckBoxSizeHint();
    // How many check boxes CheckBoxSizeHint has built; for tests.
    static int CheckBoxesBuilt();

    int pixelMetric(PixelMetric metric, QStyleOption const* option = nullptr,
                    QWidget const* widget = nullptr) const override;
    int styleHint(StyleHint hint, QStyleOption const* option = nullptr, QWidget const* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                       QWidget const* widget = nullptr) const override;
    void drawControl(ControlElement element, QStyleOption const* option, QPainter* painter,
                     QWidget const* widget = nullptr) const override;

private:
    void DrawTabLabel(QStyleOption const* option, QPainter* painter, QWidget const* widget) const;
};
