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
    // The exposure sheet's workspace window (6) names the current scene.
    void UpdateExposureSheetTitle() override;
};
