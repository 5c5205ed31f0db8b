#include "WM_WebMessageWidgets.h"

#include "WM_AppContext.h"
#include "WM_Diagnostics.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

WM_WebMessageWidget::WM_WebMessageWidget(int const& context, QWidget* parent, char const* name)
    : QLabel(parent)
{
    setObjectName(QString::fromLatin1(name ? name : ""));
    bool const found = WM_MessageProvider::instance()->getCurrentMessage(context, _newMessage);
    WM_ASSERT(found);
    _message = _newMessage;
    setMouseTracking(true);
    setScaledContents(false);
    WM_MessageProvider::instance()->registerListener(context, this);
    QTimer::singleShot(0, this, &WM_WebMessageWidget::UpdateForNewMessage);
}

WM_WebMessageWidget::~WM_WebMessageWidget()
{
    // After the provider closed (the application quitting) there is nothing to unregister from.
    if (WM_MessageProvider* const provider = WM_MessageProvider::existingInstance())
        provider->unregisterListener(this);
}

void WM_WebMessageWidget::OnMessageReady(WM_WebMessage* message)
{
    if (!message)
        return;
    _newMessage = *message;
    QTimer::singleShot(0, this, &WM_WebMessageWidget::UpdateForNewMessage);
}

void WM_WebMessageWidget::UpdateForNewMessage()
{
    QSize const before = size();
    _message = _newMessage;
    setPixmap(_message.image());
    QSize const pictureSize = _message.image().isNull() ? QSize(0, 0) : _message.image().size();
    setFixedSize(pictureSize);
    if (pictureSize != before)
        emit resized();
    update();
}

void WM_WebMessageWidget::mouseMoveEvent(QMouseEvent* event)
{
    QString href;
    QString alt;
    if (_message.info().imageMap().test(event->position().toPoint(), href, alt))
    {
        setToolTip(alt);
        setCursor(Qt::PointingHandCursor);
    }
    else
    {
        setToolTip(QString());
        setCursor(Qt::ArrowCursor);
    }
}

void WM_WebMessageWidget::mousePressEvent(QMouseEvent* event)
{
    QString href;
    QString alt;
    if (!_message.info().imageMap().test(event->position().toPoint(), href, alt))
        return;
    if (WM_AppContext const* const context = WM_MessageProvider::appContext())
        context->openWebSite(href);
}

WM_WebMessageDlg::WM_WebMessageDlg(int const& context, QWidget* parent, char const* name)
    : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QString::fromLatin1(name ? name : ""));
    setModal(true);
    _webMessageWidget = new WM_WebMessageWidget(context, this, "webMessageWidget");
    _webMessageWidget->UpdateForNewMessage();
    _closeBtn = new QToolButton(_webMessageWidget);
    _closeBtn->setObjectName(QStringLiteral("closeBtn"));
    _closeBtn->setText(QStringLiteral("Close"));
    _closeBtn->setFixedSize(80, 25);
    auto* const layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_webMessageWidget);
    connect(_closeBtn, &QToolButton::clicked, this, &QDialog::accept);
    connect(_webMessageWidget, &WM_WebMessageWidget::resized, this, &WM_WebMessageDlg::updatePos);
    _closeBtn->show();
    // The widget took its first size before the connection: place the dialog and its button now, before it is
    // first shown.
    updatePos();
}

void WM_WebMessageDlg::updatePos()
{
    int const w = _webMessageWidget->width();
    int const h = _webMessageWidget->height();
    resize(w, h);
    if (QScreen const* const screen = QGuiApplication::primaryScreen())
    {
        QRect const message(0, 0, w, h);
        move(screen->geometry().center() - message.center());
    }
    _closeBtn->move(w - _closeBtn->width() - 10, h - _closeBtn->height() - 10);
    update();
}

void WM_WebMessageDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            break;
        event->accept();
        accept();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void WM_WebMessageDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void WM_WebMessageDlg::polish()
{
    updatePos();
    ensurePolished();
}

WM_NestedDialog::WM_NestedDialog(QWidget* parent, char const* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QString::fromLatin1(name ? name : ""));
    setModal(modal);
}

void WM_NestedDialog::accept()
{
    QDialog::accept();
    emit dlgDone();
}

void WM_NestedDialog::reject()
{
    QDialog::reject();
    emit dlgDone();
}

WM_SideWebMessageDlg::WM_SideWebMessageDlg(WM_NestedDialog* nestedDlg, int const& context,
                                           QPixmap const& leftPxm, QPixmap const& rightPxm,
                                           bool hideShowHideBtn, bool showWebMessage, QWidget* parent,
                                           char const* name)
    : QDialog(parent, nestedDlg ? nestedDlg->windowFlags() : Qt::WindowFlags()), _nestedDlg(nestedDlg),
      _showWebMessage(showWebMessage), _hideShowHideBtn(hideShowHideBtn), _leftPxm(leftPxm),
      _rightPxm(rightPxm)
{
    setObjectName(QString::fromLatin1(name ? name : ""));
    if (_nestedDlg)
    {
        setModal(_nestedDlg->isModal());
        setWindowTitle(_nestedDlg->windowTitle());
        _nestedDlg->setParent(this, Qt::Widget);
        _nestedDlg->move(0, 0);
    }
    _webMessageWidget = new WM_WebMessageWidget(context, this, "webMessageWidget");
    _showHideBtn = new QToolButton(this);
    _showHideBtn->setObjectName(QStringLiteral("showHideBtn"));

    auto* const layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (_nestedDlg)
        layout->addWidget(_nestedDlg);
    layout->addWidget(_webMessageWidget);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (!WM_ASSERT(!_leftPxm.isNull() && !_rightPxm.isNull()))
        _hideShowHideBtn = true;

    if (_nestedDlg)
        connect(_nestedDlg, &WM_NestedDialog::dlgDone, this, &WM_SideWebMessageDlg::onNestedDlgDone);
    connect(_webMessageWidget, &WM_WebMessageWidget::resized, this, &WM_SideWebMessageDlg::updateLayout);
    connect(_showHideBtn, &QToolButton::clicked, this, &WM_SideWebMessageDlg::onShowHideWebMessage);
    updateLayout();
}

WM_SideWebMessageDlg::~WM_SideWebMessageDlg()
{
    // The nested dialog belongs to its creator, who reads its result after this dialog is gone.
    if (_nestedDlg)
    {
        _nestedDlg->disconnect(this);
        _nestedDlg->setParent(nullptr, Qt::Dialog);
        _nestedDlg->move(0, 0);
        _nestedDlg->hide();
    }
}

void WM_SideWebMessageDlg::updateLayout()
{
    if (_showWebMessage)
    {
        _webMessageWidget->show();
        QTimer::singleShot(0, this, &WM_SideWebMessageDlg::adjustSize);
    }
    else
    {
        adjustSize();
        _webMessageWidget->hide();
    }
    if (_hideShowHideBtn)
    {
        _showHideBtn->hide();
        return;
    }
    _showHideBtn->show();
    QPixmap const& icon = _showWebMessage ? _leftPxm : _rightPxm;
    _showHideBtn->setIcon(QIcon(icon));
    _showHideBtn->setIconSize(icon.size());
    _showHideBtn->setAutoRaise(true);
    _showHideBtn->setFixedSize(icon.width() + 15, icon.height() + 15);
    _showHideBtn->raise();
}

void WM_SideWebMessageDlg::adjustSize()
{
    QSize const nested = _nestedDlg ? _nestedDlg->size() : QSize(0, 0);
    if (_showWebMessage)
        setFixedSize(nested.width() + _webMessageWidget->width(), nested.height());
    else
        setFixedSize(nested);
}

void WM_SideWebMessageDlg::onShowHideWebMessage()
{
    _showWebMessage = !_showWebMessage;
    updateLayout();
}

void WM_SideWebMessageDlg::onNestedDlgDone()
{
    done(_nestedDlg ? _nestedDlg->result() : QDialog::Rejected);
}

void WM_SideWebMessageDlg::reject()
{
    if (isWindow())
        QDialog::reject();
}

void WM_SideWebMessageDlg::polish()
{
    ensurePolished();
    updateLayout();
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(239, 240, 235));
    setPalette(background);
}

void WM_SideWebMessageDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    _showHideBtn->move(width() - _showHideBtn->width(), height() / 2 - _showHideBtn->height() / 2);
}
