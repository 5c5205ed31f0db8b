#pragma once

#include <QCoreApplication>

// The translation contexts of this library's texts, each named after the class whose texts it holds:
// ExportDialogsTr::EX_Export::tr("text") translates in the context "EX_Export". lupdate reads the contexts
// from Q_DECLARE_TR_FUNCTIONS, so every literal passed to one of these tr() functions reaches the catalogue
// under its context (tools/translations/update).
namespace ExportDialogsTr
{
struct EX_Export
{
    Q_DECLARE_TR_FUNCTIONS(EX_Export)
};
struct EX_ExportDialog
{
    Q_DECLARE_TR_FUNCTIONS(EX_ExportDialog)
};
struct EX_ExportPrinterDlg
{
    Q_DECLARE_TR_FUNCTIONS(EX_ExportPrinterDlg)
};
struct EX_ExportSnapshotDlg
{
    Q_DECLARE_TR_FUNCTIONS(EX_ExportSnapshotDlg)
};
} // namespace ExportDialogsTr
