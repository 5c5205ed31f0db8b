#pragma once

#include <QCoreApplication>

// The translation contexts of this library's texts, each named after the class whose texts it holds:
// PropertyPanelsTr::CPropertyTabsWindow::tr("text") translates in the context "CPropertyTabsWindow". lupdate
// reads the contexts from Q_DECLARE_TR_FUNCTIONS, so every literal passed to one of these tr() functions
// reaches the catalogue under its context (tools/translations/update).
namespace PropertyPanelsTr
{
struct CPropertyTabsWindow
{
    Q_DECLARE_TR_FUNCTIONS(CPropertyTabsWindow)
};
} // namespace PropertyPanelsTr
