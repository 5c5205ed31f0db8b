#include "GUT_MessageHandler.h"

#include "GUT_ProgressWnd.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>

namespace
{
QString ProductName()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ApplicationName).ToQString();
}

QMessageBox::Icon IconOf(UT_MessageHandler::MessageType type)
{
    switch (type)
    {
    case UT_MessageHandler::eError:
        return QMessageBox::Critical;
    case UT_MessageHandler::eWarning:
        return QMessageBox::Warning;
    case UT_MessageHandler::eInfo:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// 1 the first (default) button, 2 the third, 0 the cancel button or any other way of closing.
int AnswerOf(QMessageBox const& box, QAbstractButton* ok, QAbstractButton* third)
{
    QAbstractButton* const clicked = box.clickedButton();
    if (clicked && clicked == ok)
        return 1;
    if (clicked && clicked == third)
        return 2;
    return 0;
}
} // namespace

GUT_MessageHandler::~GUT_MessageHandler() = default;

QWidget* GUT_MessageHandler::MainWindow()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const window = qobject_cast<QMainWindow*>(widget))
            return window;
    return nullptr;
}

int GUT_MessageHandler::HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                                      UT_String const& button1, UT_String const& button2,
                                      UT_String const& button3)
{
    // The message box is modal, so while it runs QApplication::activeModalWidget() is set and actions
    // triggered meanwhile validate as disabled.
    QMessageBox box(IconOf(type), ProductName(), QString(), QMessageBox::NoButton, MainWindow(),
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setObjectName(QStringLiteral("GUT_MessageHandler__modal_dlg"));
    if (!title.empty())
    {
        box.setText(title.ToQString());
        box.setInformativeText(text.ToQString());
    }
    else
        box.setText(text.ToQString());
    QPushButton* const ok = box.addButton(QMessageBox::Ok);
    QPushButton* third = nullptr;
    // A button text counts only when every earlier one is given: without a first text the box has one OK.
    if (!button1.empty())
    {
        ok->setText(button1.ToQString());
        if (!button2.empty())
        {
            box.addButton(QMessageBox::Cancel)->setText(button2.ToQString());
            if (!button3.empty())
            {
                third = box.addButton(button3.ToQString(), QMessageBox::DestructiveRole);
            }
        }
    }
    box.setDefaultButton(ok);
    GUT_ProgressWnd::WithdrawAllForMessage();
    box.exec();
    return AnswerOf(box, ok, third);
}

int GUT_MessageHandler::AskSaveChange(bool quitting, UT_String const& documentName, UT_String const& message)
{
    QString text = message.ToQString();
    if (text.isEmpty())
        text = quitting
                   ? QCoreApplication::translate("QObject", "Do you want to save the changes you made in the "
                                                            "document \"%1\" before quitting?")
                         .arg(documentName.ToQString())
                   : QCoreApplication::translate("QObject", "Do you want to save the changes you made in "
                                                            "the document \"%1\" before closing?")
                         .arg(documentName.ToQString());
    QMessageBox box(QMessageBox::Warning, ProductName(), text, QMessageBox::NoButton, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setObjectName(QStringLiteral("GUT_MessageHandler__modal_dlg"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setInformativeText(
        QCoreApplication::translate("QObject", "Your changes will be lost if you don't save them."));
    QPushButton* const save = box.addButton(QMessageBox::Save);
    QPushButton* const dontSave = box.addButton(QMessageBox::Discard);
    dontSave->setText(QCoreApplication::translate("QObject", "Don't Save"));
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.exec();
    QAbstractButton* const clicked = box.clickedButton();
    if (clicked && clicked == save)
        return 1;
    if (clicked && clicked == dontSave)
        return 2;
    return 0;
}

int GUT_MessageHandler::HandleAnnoyingMessage(MessageType type, UT_String const& text, bool& dontShowAgain,
                                              UT_String const& button1, UT_String const& button2)
{
    dontShowAgain = false;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (!button2.empty())
        buttons |= QMessageBox::Cancel;
    QMessageBox::Icon const icon = type == eError     ? QMessageBox::Critical
                                   : type == eWarning ? QMessageBox::Warning
                                                      : QMessageBox::Information;
    AnnoyingMessageBox box(icon, ProductName(), text.ToQString(), buttons, MainWindow(),
                           Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    if (!button1.empty())
        box.button(QMessageBox::Ok)->setText(button1.ToQString());
    if (!button2.empty())
        box.button(QMessageBox::Cancel)->setText(button2.ToQString());
    box.setDefaultButton(QMessageBox::Ok);
    GUT_ProgressWnd::WithdrawAllForMessage();
    box.exec();
    // The box's state counts whichever button closed it; the caller decides whether to keep it.
    dontShowAgain = box.CheckBox()->isChecked();
    QAbstractButton* const clicked = box.clickedButton();
    if (clicked && clicked == box.button(QMessageBox::Ok))
        return 1;
    if (clicked && clicked == box.button(QMessageBox::Abort))
        return 2;
    return 0;
}

AnnoyingMessageBox::AnnoyingMessageBox(Icon icon, QString const& title, QString const& text,
                                       StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags)
    : QMessageBox(icon, title, text, buttons, parent, flags),
      m_checkBox(new QCheckBox(QCoreApplication::translate("QObject", "Don't show this again"), this))
{
    m_checkBox->setObjectName(QStringLiteral("dontShowAgain"));
    // The box's own layout puts the check box in a row of its own under the text, above the buttons,
    // however long the text.
    setCheckBox(m_checkBox);
}
