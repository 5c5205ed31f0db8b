#pragma once
// Zorvane Studio's application object: the product's document and its other product-specific objects.
#include "MainApplication.h"
#include "ZVS_WebMessageContext.h"

class ZVSApplication : public MainApplication
{
    Q_OBJECT
public:
    ZVSApplication(int& argc, char** argv);
    ~ZVSApplication() override;

    WUI_DocumentInterface* CreateDocument(QObject* parent) override;
    WUI_LayoutManagerInterface* CreateLayoutManager(QWidget* mainWindow) override;

    // The identity and folders the in-application web messages need.
    WM_AppContext const& GetWebMessageContext() const { return m_webMessageContext; }

private:
    ZVS_WebMessageContext m_webMessageContext;
};
