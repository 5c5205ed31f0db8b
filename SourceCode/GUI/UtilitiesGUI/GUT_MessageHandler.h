#pragma once
// The GUI's message handler: every user message of the program, the question whether to save changes, and
// messages with a "Don't show this again" box, as modal Qt message boxes. `main` installs one for the run.
#include "UT_MessageHandler.h"

#include <QMessageBox>

class QCheckBox;

class GUT_MessageHandler : public UT_MessageHandler
{
public:
    ~GUT_MessageHandler() override;

    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;
    int AskSaveChange(bool quitting, UT_String const& documentName, UT_String const& message) override;
    int HandleAnnoyingMessage(MessageType type, UT_String const& text, bool& dontShowAgain,
                              UT_String const& button1, UT_String const& button2) override;

    // The window messages belong to: the application's main window, or none.
    static QWidget* MainWindow();
};

// A message box with a "Don't show this again" check box left of its buttons.
class AnnoyingMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    AnnoyingMessageBox(Icon icon, QString const& title, QString const& text, StandardButtons buttons,
                       QWidget* parent, Qt::WindowFlags flags);

    QCheckBox* CheckBox() const { return m_checkBox; }

private:
    QCheckBox* m_checkBox;
};
