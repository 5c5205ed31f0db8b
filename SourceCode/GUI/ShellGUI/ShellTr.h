#pragma once

#include <QCoreApplication>

// The translation contexts of this library's texts, each named after the class whose texts it holds:
// ShellTr::DT_SoftenEdgeDlg::tr("text") translates in the context "DT_SoftenEdgeDlg". lupdate reads the
// contexts from Q_DECLARE_TR_FUNCTIONS, so every literal passed to one of these tr() functions reaches the
// catalogue under its context (tools/translations/update).
namespace ShellTr
{
struct DT_SoftenEdgeDlg
{
    Q_DECLARE_TR_FUNCTIONS(DT_SoftenEdgeDlg)
};
} // namespace ShellTr
