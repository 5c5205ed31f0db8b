#pragma once
// Push buttons and tool buttons whose faces are images for the normal, checked and hovered states, and a push
// button that shows an animated SVG drawing.
#include "FAN_WidgetBuilder.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

class QSvgRenderer;

class FAN_Button : public QPushButton
{
    Q_OBJECT
public:
    FAN_Button(QWidget* parent, const char* name, Qt::WindowFlags flags = Qt::WindowFlags());

    QPixmap m_normal;
    QPixmap m_active;
    QPixmap m_over;

signals:
    void DoubleClicked();

public slots:
    virtual void toggled(bool on);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool m_hovered = false;
};

class FAN_SVGButton : public FAN_Button
{
    Q_OBJECT
public:
    FAN_SVGButton(QWidget* parent, const char* name, Qt::WindowFlags flags = Qt::WindowFlags());
    QSvgRenderer* renderer() const { return m_renderer; }

public slots:
    void toggled(bool on) override;
    void poluteImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* m_renderer;
};

class FAN_ToolButton : public QToolButton
{
    Q_OBJECT
public:
    FAN_ToolButton(QWidget* parent, const char* name, Qt::WindowFlags flags = Qt::WindowFlags());
    void setIcons(const QIcon& icons);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
    QIcon m_icons;
};

class FAN_ButtonBuilder : public FAN_WidgetBuilder
{
protected:
    QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* owner, QWidget* parent,
                    const QString& name, Qt::WindowFlags flags, FAN_Style* style) const override;
};

class FAN_ToolButtonBuilder : public FAN_WidgetBuilder
{
protected:
    QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* owner, QWidget* parent,
                    const QString& name, Qt::WindowFlags flags, FAN_Style* style) const override;
};
