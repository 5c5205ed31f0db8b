#pragma once
// One colour shown as a "pot": a swatch clipped to a mask shape with a decorative image drawn over it.
// CUI_ColorPreview only shows a colour; CUI_FavoriteColor is a button holding one favourite colour, which the
// favourite-colour command reads and writes through CM_FavoriteColorBase.

// moc cannot read <compare>, which the model's value types use: it is kept from the model headers, which
// declare nothing it needs.
#ifndef Q_MOC_RUN
#include "CM_FavoriteColorBase.h"
#endif
#include "FAN_WidgetBuilder.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QColor>
#include <QPixmap>
#include <QTransform>
#include <QWidget>

class CUI_ColorPreviewBase
{
public:
    virtual ~CUI_ColorPreviewBase() = default;
    virtual void Update() = 0;
    virtual QSize Size() = 0;

    void SetBackgroundImage(QPixmap const& image);
    void SetColorMask(QBitmap const& mask);
    void SetColor(QColor const& colour);
    QColor const& GetQColor() const { return m_color; }
    QPixmap const& ColorImage() const { return m_colorImage; }

protected:
    QColor m_color;
    QPixmap m_backgroundImage;
    QBitmap m_colorMask;
    QPixmap m_colorImage;
};

class CUI_ColorPreview : public QWidget, public CUI_ColorPreviewBase
{
    Q_OBJECT

public:
    CUI_ColorPreview(QWidget* parent, char const* name);
    void Update() override;
    QSize Size() override { return size(); }
    QSize sizeHint() const override;

    // The drawing state the spectrum's flying preview animates, shared by every preview.
    static QTransform paintTrans;
    static double opacity;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CUI_FavoriteColor : public QAbstractButton, public CUI_ColorPreviewBase, public CM_FavoriteColorBase
{
    Q_OBJECT

public:
    CUI_FavoriteColor(QWidget* parent, char const* name);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void SetSelectedBackgroundImage(QPixmap const& image);
    void Update() override;
    QSize Size() override { return size(); }
    QSize sizeHint() const override;
    // The scale the pot is drawn at: smaller while hovered and while pressed.
    double Scale() const;

    void InitColor(CM_Rgba const& colour) override;
    CM_Rgba GetColor() const override;
    void SetColorPos(UT_Point const& position) override { m_colorPos = position; }
    UT_Point GetColorPos() const override { return m_colorPos; }
    void Activated() override { click(); }

signals:
    void doubleclicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    UT_Point m_colorPos;
    bool m_selected = false;
    bool m_pressed = false;
    bool m_hover = false;
    QPixmap m_selectedBackgroundImage;
};

class CUI_ColorPreviewBuilder : public FAN_WidgetBuilder
{
public:
    static void registerBuilder();

protected:
    QWidget* _build(QDomNode const& node, QDomElement const& element, QWidget* owner, QWidget* parent,
                    QString const& name, Qt::WindowFlags flags, FAN_Style* style) const override;
};

class CUI_FavoriteColorBuilder : public FAN_WidgetBuilder
{
public:
    static void registerBuilder();
    void polish(QWidget* widget) const override;

protected:
    QWidget* _build(QDomNode const& node, QDomElement const& element, QWidget* owner, QWidget* parent,
                    QString const& name, Qt::WindowFlags flags, FAN_Style* style) const override;
};
