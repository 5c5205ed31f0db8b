#pragma once
// Zorvane Studio's application object: the product's document and its other product-specific objects.
#include "MainApplication.h"

class ZVSApplication : public MainApplication
{
    Q_OBJECT
public:
    ZVSApplication(int& argc, char** argv);
    ~ZVSApplication() override;

    WUI_DocumentInterface* CreateDocument(QObject* parent) override;
    WUI_LayoutManagerInterface* CreateLayoutManager(QWidget* mainWindow) override;

    // The editors' workspace windows (ZVSApplicationEditors.cpp). The panels come with their own
    // libraries: until then there are none, and their windows are left out.
    void CreateWindows() override;
    void ClearWindows() override;
    bool XSheetInFocus() const override;
    bool DrawingViewInFocus() const override;
};
