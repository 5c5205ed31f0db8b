#pragma once

#include <QCoreApplication>

// The translation contexts of this library's texts, each named after the class whose texts it holds:
// DopeSheetTr::DS_DopeSheetGridItem::tr("text") translates in the context "DS_DopeSheetGridItem". lupdate
// reads the contexts from Q_DECLARE_TR_FUNCTIONS, so every literal passed to one of these tr() functions
// reaches the catalogue under its context (tools/translations/update).
namespace DopeSheetTr
{
struct DS_DopeSheetGridItem
{
    Q_DECLARE_TR_FUNCTIONS(DS_DopeSheetGridItem)
};
struct DS_DopeSheetViewImpl
{
    Q_DECLARE_TR_FUNCTIONS(DS_DopeSheetViewImpl)
};
struct DS_ElementInfoTabDlg
{
    Q_DECLARE_TR_FUNCTIONS(DS_ElementInfoTabDlg)
};
struct DS_ValidateDrawingsDlg
{
    Q_DECLARE_TR_FUNCTIONS(DS_ValidateDrawingsDlg)
};
} // namespace DopeSheetTr
