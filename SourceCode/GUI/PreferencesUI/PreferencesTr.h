#pragma once

#include <QCoreApplication>

// The translation contexts of this library's texts, each named after the class whose texts it holds:
// PreferencesTr::PR_PreferencesDlg::tr("text") translates in the context "PR_PreferencesDlg". lupdate reads
// the contexts from Q_DECLARE_TR_FUNCTIONS, so every literal passed to one of these tr() functions reaches
// the catalogue under its context (tools/translations/update).
namespace PreferencesTr
{
struct PR_PreferencesDlg
{
    Q_DECLARE_TR_FUNCTIONS(PR_PreferencesDlg)
};
} // namespace PreferencesTr
