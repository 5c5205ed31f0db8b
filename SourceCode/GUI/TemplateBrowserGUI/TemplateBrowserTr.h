#pragma once

#include <QCoreApplication>

// The translation contexts of this library's texts, each named after the class whose texts it holds:
// TemplateBrowserTr::TB_CategoriesSelector::tr("text") translates in the context "TB_CategoriesSelector".
// lupdate reads the contexts from Q_DECLARE_TR_FUNCTIONS, so every literal passed to one of these tr()
// functions reaches the catalogue under its context (tools/translations/update).
namespace TemplateBrowserTr
{
struct TB_CategoriesSelector
{
    Q_DECLARE_TR_FUNCTIONS(TB_CategoriesSelector)
};
struct TB_LeftTreeCtrl
{
    Q_DECLARE_TR_FUNCTIONS(TB_LeftTreeCtrl)
};
struct TB_RightListCtrl
{
    Q_DECLARE_TR_FUNCTIONS(TB_RightListCtrl)
};
} // namespace TemplateBrowserTr
