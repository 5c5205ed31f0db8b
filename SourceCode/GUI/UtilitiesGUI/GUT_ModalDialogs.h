#pragma once
// Asks the user for one string or one number in a small modal dialog built in code.
#include "UT_String.h"

class QValidator;
class QWidget;

class GUT_ModalDialogs
{
public:
    // True and `value` replaced on OK; false and `value` unchanged otherwise. The validator may be null.
    static bool AskForOneString(QWidget* parent, UT_String const& title, UT_String const& label,
                                UT_String& value, QValidator* validator);
    // The validator must be a QIntValidator: an OK with a number below its bottom (an empty or unreadable
    // field reads as 0) gives the bottom. Without an integer validator no bound applies.
    static bool AskForOneNumber(QWidget* parent, UT_String const& title, UT_String const& label, int& value,
                                QValidator* validator);

private:
    static bool Ask(QWidget* parent, UT_String const& title, UT_String const& label, QString& text,
                    QValidator* validator);
};
