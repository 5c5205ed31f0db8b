#pragma once
// The widgets that show web messages: the picture of a context's current message with its clickable areas,
// the modal message dialog shown when the user quits, the nested dialog that announces when it is done, and
// the side dialog that shows a message beside a nested dialog (the start page).
#include "WM_MessageProvider.h"
#include "WM_WebMessageData.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

class QToolButton;

class WM_WebMessageWidget : public QLabel, public WM_MsgListener
{
    Q_OBJECT
public:
    // Registers with the provider for the context, so that a message downloaded during the run shows at once.
    WM_WebMessageWidget(int const& context, QWidget* parent, char const* name);
    ~WM_WebMessageWidget() override;

    void OnMessageReady(WM_WebMessage* message) override;
    WM_WebMessage const& message() const { return _message; }

public slots:
    virtual void UpdateForNewMessage();

signals:
    void resized();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    WM_WebMessage _message;
    WM_WebMessage _newMessage;
};

class WM_WebMessageDlg : public QDialog
{
    Q_OBJECT
public:
    WM_WebMessageDlg(int const& context, QWidget* parent, char const* name);

    WM_WebMessageWidget* messageWidget() const { return _webMessageWidget; }
    QToolButton* closeButton() const { return _closeBtn; }

public slots:
    void updatePos();
    virtual void polish();

protected:
    // Return, Enter and Escape close the message as its Close button does.
    void keyPressEvent(QKeyEvent* event) override;
    // The message takes the keyboard when it shows: a frameless window is not always given it.
    void showEvent(QShowEvent* event) override;

private:
    WM_WebMessageWidget* _webMessageWidget;
    QToolButton* _closeBtn;
};

class WM_NestedDialog : public QDialog
{
    Q_OBJECT
public:
    WM_NestedDialog(QWidget* parent, char const* name, bool modal, Qt::WindowFlags flags);

public slots:
    void accept() override;
    void reject() override;

signals:
    void dlgDone();
};

class WM_SideWebMessageDlg : public QDialog
{
    Q_OBJECT
public:
    WM_SideWebMessageDlg(WM_NestedDialog* nestedDlg, int const& context, QPixmap const& leftPxm,
                         QPixmap const& rightPxm, bool hideShowHideBtn, bool showWebMessage, QWidget* parent,
                         char const* name);
    ~WM_SideWebMessageDlg() override;

    WM_WebMessageWidget* messageWidget() const { return _webMessageWidget; }
    QToolButton* showHideButton() const { return _showHideBtn; }
    bool isWebMessageShown() const { return _showWebMessage; }

public slots:
    void updateLayout();
    void adjustSize();
    void onShowHideWebMessage();
    void onNestedDlgDone();
    void reject() override;
    virtual void polish();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Not owned: its creator may delete it first.
    QPointer<WM_NestedDialog> _nestedDlg;
    WM_WebMessageWidget* _webMessageWidget;
    QToolButton* _showHideBtn;
    bool _showWebMessage;
    bool _hideShowHideBtn;
    QPixmap _leftPxm;
    QPixmap _rightPxm;
};
