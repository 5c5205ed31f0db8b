#pragma once
// What the exposure sheet's dialogs share: finding a form's widget by object name and class, the warning
// box with which they refuse input and stay open, and the choice of pictures to import.

#include "PL_FileSpec.h"
#include "UT_String.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

namespace ds_dialog
{

// The form's descendant of that object name and class, or null.
template <typename T> T* Find(QDialog* dialog, char const* name)
{
    return dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// A warning box titled "Error" (translated in the context) with the text, no button labels.
void Refuse(char const* context, UT_String const& text);

// The pictures the user picks in the open dialog, from the pictures folder, with the image codecs' filter
// (none when the user cancels); nothing at all when the codecs cannot start.
std::optional<std::vector<PL_FileSpec>> ChooseImagesToImport(QWidget* parent);

} // namespace ds_dialog
