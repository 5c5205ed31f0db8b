#include "ZVSApplication.h"

#include "WUI_LayoutManagerMacImpl.h"
#include "ZVSDocument.h"

ZVSApplication::ZVSApplication(int& argc, char** argv) : MainApplication(argc, argv) {}

ZVSApplication::~ZVSApplication() = default;

WUI_DocumentInterface* ZVSApplication::CreateDocument(QObject* parent)
{
    return new ZVSDocument(parent);
}

WUI_LayoutManagerInterface* ZVSApplication::CreateLayoutManager(QWidget* /*mainWindow*/)
{
    // The application sets it up (Init) once it exists; the tool bars take the application's actions.
    return new WUI_LayoutManagerMacImpl(GetAccelerators());
}
