#include "GUT_ActionComboBox.h"

#include "GUT_Action.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

GUT_ActionComboBoxListView::GUT_ActionComboBoxListView(QWidget* parent, char const*) : QListWidget(parent)
{
    setFrameStyle(QFrame::StyledPanel);
    setResizeMode(QListView::Adjust);
}

void GUT_ActionComboBoxListView::initViewItemOption(QStyleOptionViewItem* option) const
{
    QListWidget::initViewItemOption(option);
    option->showDecorationSelected = true;
}

void GUT_ActionComboBoxListView::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    for (auto* row : findChildren<GUT_ActionComboBoxItem*>())
        row->resize(viewport()->width(), row->height());
}

void GUT_ActionComboBoxListView::SetItemsList(QStringList const& texts)
{
    clear();
    m_texts = texts;
    for (QString const& text : m_texts)
        addItem(text.trimmed());
}

void GUT_ActionComboBoxListView::UnloadActions()
{
    m_actions.clear();
    SetItemsList(m_texts);
}

void GUT_ActionComboBoxListView::AddSeparator()
{
    auto* const item = new QListWidgetItem(QString(), this);
    item->setSizeHint(QSize(100, 8));
    item->setFlags(Qt::NoItemFlags);
    auto* const row =
        new GUT_ActionComboBoxItem(viewport(), GUT_ActionComboBoxItem::elemSeparator, QString(), nullptr);
    row->FinishCreate();
    setItemWidget(item, row);
}

void GUT_ActionComboBoxListView::AddActionRows()
{
    if (m_actions.empty())
        return;
    AddSeparator();
    for (GUT_Action* action : m_actions)
    {
        auto* const item = new QListWidgetItem(QString(), this);
        item->setFlags(Qt::NoItemFlags);
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        auto* const row =
            new GUT_ActionComboBoxItem(viewport(), GUT_ActionComboBoxItem::elemAction, text, action);
        row->FinishCreate();
        item->setSizeHint(row->sizeHint());
        setItemWidget(item, row);
        connect(row, &GUT_ActionComboBoxItem::actionActivated, this,
                &GUT_ActionComboBoxListView::actionActivated);
    }
}

void GUT_ActionComboBoxListView::SetActionsList(std::list<GUT_Action*> const& actions)
{
    UnloadActions();
    if (actions.empty())
        return;
    m_actions = actions;
    AddActionRows();
}

void GUT_ActionComboBoxListView::addNormalItem(QString const& text)
{
    m_texts.append(text);
    std::list<GUT_Action*> const actions = m_actions;
    SetItemsList(m_texts);
    m_actions = actions;
    AddActionRows();
}

GUT_ActionRowLabel::GUT_ActionRowLabel(QWidget* parent, int index, QString const& text,
                                       QString const& toolTip, QString const& statusTip,
                                       QPixmap const& pixmap)
    : QWidget(parent), m_index(index)
{
    setToolTip(toolTip);
    setStatusTip(statusTip);
    auto* const layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto* const icon = new QLabel(this);
    icon->setPixmap(pixmap);
    auto* const label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("text"));
    layout->addWidget(icon);
    layout->addWidget(label, 1);
}

void GUT_ActionRowLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit Clicked(m_index);
}

GUT_ActionComboBoxItem::GUT_ActionComboBoxItem(QWidget* parent, elemType kind, QString const& text,
                                               GUT_Action* action)
    : QWidget(parent), m_kind(kind), m_action(action)
{
    setAutoFillBackground(true);
    if (m_kind == elemAction && m_action)
    {
        m_label = new GUT_ActionRowLabel(this, 1, text, m_action->toolTip(), m_action->statusTip(),
                                         m_action->iconSet().pixmap(QSize(16, 16)));
        m_label->show();
        connect(m_label, &GUT_ActionRowLabel::Clicked, this,
                qOverload<int>(&GUT_ActionComboBoxItem::OnToggleAction));
    }
}

void GUT_ActionComboBoxItem::FinishCreate()
{
    auto* const layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addSpacing(3);
    if (m_label)
        layout->addWidget(m_label, 1, Qt::AlignLeft);
    layout->addStretch();
}

void GUT_ActionComboBoxItem::showEvent(QShowEvent* event)
{
    if (m_action)
    {
        m_action->validateAction();
        setEnabled(m_action->isEnabled());
        if (m_label)
            m_label->setEnabled(m_action->isEnabled());
    }
    QWidget::showEvent(event);
}

void GUT_ActionComboBoxItem::mousePressEvent(QMouseEvent*)
{
    if (m_kind == elemAction)
        QTimer::singleShot(0, this, qOverload<>(&GUT_ActionComboBoxItem::OnToggleAction));
    update();
}

void GUT_ActionComboBoxItem::OnToggleAction(int)
{
    OnToggleAction();
}

void GUT_ActionComboBoxItem::OnToggleAction()
{
    if (!m_action || !m_action->isEnabled())
        return;
    emit actionActivated();
    m_action->activateAction();
}

void GUT_ActionComboBoxItem::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void GUT_ActionComboBoxItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void GUT_ActionComboBoxItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    int const width = parentWidget() ? parentWidget()->width() : this->width();
    QPalette const colours = parentWidget() && parentWidget()->parentWidget()
                                 ? parentWidget()->parentWidget()->palette()
                                 : palette();
    painter.fillRect(QRect(QPoint(0, 0), QPoint(width - 1, height() - 1)), colours.color(QPalette::Base));
    if (m_kind == elemSeparator)
    {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(5, 2, width * 3 / 4, 2);
        return;
    }
    if (m_hovered && isEnabled())
    {
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        painter.drawRect(QRect(QPoint(0, 0), QPoint(width - 1, height() - 2)));
    }
}

GUT_ActionComboBox::GUT_ActionComboBox(QWidget* parent) : WUComboBox(parent)
{
    auto* const view = new GUT_ActionComboBoxListView(this);
    setModel(view->model());
    setView(view);
    connect(view, &GUT_ActionComboBoxListView::actionActivated, this, &GUT_ActionComboBox::OnActionSelected);
}

GUT_ActionComboBoxListView* GUT_ActionComboBox::ListView() const
{
    return qobject_cast<GUT_ActionComboBoxListView*>(view());
}

void GUT_ActionComboBox::SetItemsList(QStringList const& texts)
{
    if (GUT_ActionComboBoxListView* const list = ListView())
        list->SetItemsList(texts);
}

void GUT_ActionComboBox::SetActionsList(std::list<GUT_Action*> const& actions)
{
    if (GUT_ActionComboBoxListView* const list = ListView())
        list->SetActionsList(actions);
}

void GUT_ActionComboBox::addNormalItem(QString const& text)
{
    if (GUT_ActionComboBoxListView* const list = ListView())
        list->addNormalItem(text);
}

int GUT_ActionComboBox::itemCount() const
{
    GUT_ActionComboBoxListView const* const list = ListView();
    return list ? list->PlainCount() : 0;
}

void GUT_ActionComboBox::OnActionSelected()
{
    hidePopup();
}
