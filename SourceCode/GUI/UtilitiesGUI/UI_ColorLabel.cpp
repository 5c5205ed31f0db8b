#include "UI_ColorLabel.h"

#include <QColorDialog>
#include <QPainter>

UI_ColorLabel::UI_ColorLabel(QWidget* parent, char const* name) : QToolButton(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    connect(this, &QToolButton::clicked, this, &UI_ColorLabel::ChangeColor);
}

void UI_ColorLabel::SetColor(QColor const& colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, backgroundRole(), colour);
    setPalette(palette);
    update();
}

QColor UI_ColorLabel::GetColor() const
{
    return palette().color(backgroundRole());
}

void UI_ColorLabel::ChangeColor()
{
    QColor const current = GetColor();
    QColor const chosen = m_chooser ? m_chooser(current, this) : QColorDialog::getColor(current, this);
    if (!chosen.isValid() || chosen == current)
        return;
    SetColor(chosen);
    emit ColorChanged(chosen);
}

void UI_ColorLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBrush(GetColor());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
