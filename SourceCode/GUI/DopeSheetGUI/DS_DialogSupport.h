#pragma once
// What the exposure sheet's dialogs share: finding a form's widget by object name and class, and the warning
// box with which they refuse input and stay open.

#include "UT_String.h"

#include <QDialog>
#include <QString>

namespace ds_dialog
{

// The form's descendant of that object name and class, or null.
template <typename T> T* Find(QDialog* dialog, char const* name)
{
    return dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// A warning box titled "Error" (translated in the context) with the text, no button labels.
void Refuse(char const* context, UT_String const& text);

} // namespace ds_dialog
