#pragma once

#include <QCoreApplication>

// The translation contexts of this library's texts, each named after the class whose texts it holds:
// ColorTr::CUI_ColorDlg::tr("text") translates in the context "CUI_ColorDlg". lupdate reads the contexts from
// Q_DECLARE_TR_FUNCTIONS, so every literal passed to one of these tr() functions reaches the catalogue
// under its context (tools/translations/update).
namespace ColorTr
{
struct CUI_ColorDlg
{
    Q_DECLARE_TR_FUNCTIONS(CUI_ColorDlg)
};
struct CUI_ExportPaletteDlg
{
    Q_DECLARE_TR_FUNCTIONS(CUI_ExportPaletteDlg)
};
struct FXUI_ColorTransform
{
    Q_DECLARE_TR_FUNCTIONS(FXUI_ColorTransform)
};
struct FXUI_DropShadow
{
    Q_DECLARE_TR_FUNCTIONS(FXUI_DropShadow)
};
} // namespace ColorTr
