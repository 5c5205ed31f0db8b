#include "UI_OKCancelButtons.h"

#include <QPushButton>

UI_OKCancelButtons::UI_OKCancelButtons(QWidget* parent, char const* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    QSize const cell = m_ok->sizeHint().expandedTo(m_cancel->sizeHint());
    m_sizeHint = QSize(cell.width() * 2, cell.height());
    setFixedSize(m_sizeHint);
    m_cancel->setGeometry(0, 0, cell.width(), cell.height());
    m_ok->setGeometry(cell.width(), 0, cell.width(), cell.height());
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel->setAutoDefault(false);
    setTabOrder(m_cancel, m_ok);
    connect(m_ok, &QPushButton::clicked, this, &UI_OKCancelButtons::clickedOK);
    connect(m_cancel, &QPushButton::clicked, this, &UI_OKCancelButtons::clickedCancel);
}

void UI_OKCancelButtons::EnableBtnOK(bool enable)
{
    m_ok->setEnabled(enable);
}

void UI_OKCancelButtons::EnableBtnCancel(bool enable)
{
    m_cancel->setEnabled(enable);
}

void UI_OKCancelButtons::SetOKDefault(bool isDefault)
{
    m_ok->setDefault(isDefault);
    m_ok->setAutoDefault(isDefault);
}

void UI_OKCancelButtons::setPaletteBackgroundColor(QColor const& colour)
{
    for (QWidget* widget :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel)})
    {
        QPalette palette = widget->palette();
        palette.setColor(widget->backgroundRole(), colour);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
}
