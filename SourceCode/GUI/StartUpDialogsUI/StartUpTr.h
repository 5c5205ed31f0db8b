#pragma once

#include <QCoreApplication>

// The translation contexts of this library's texts, each named after the class whose texts it holds:
// StartUpTr::SU_AboutDlg::tr("text") translates in the context "SU_AboutDlg". lupdate reads the contexts from
// Q_DECLARE_TR_FUNCTIONS, so every literal passed to one of these tr() functions reaches the catalogue
// under its context (tools/translations/update).
namespace StartUpTr
{
struct SU_AboutDlg
{
    Q_DECLARE_TR_FUNCTIONS(SU_AboutDlg)
};
struct SU_PageFormatDlg
{
    Q_DECLARE_TR_FUNCTIONS(SU_PageFormatDlg)
};
} // namespace StartUpTr
