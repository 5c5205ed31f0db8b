#pragma once
// Zorvane Studio's application object: the product's document and its other product-specific objects.
#include "EX_ExportDialogInterface.h"
#include "MainApplication.h"
#include "SP_PegTransform.h"
#include "ZVS_WebMessageContext.h"

#include <memory>

class GUT_CmdUI;
class ZVSExportServices;

class ZVSApplication : public MainApplication
{
    Q_OBJECT
public:
    ZVSApplication(int& argc, char** argv);
    ~ZVSApplication() override;

    WUI_DocumentInterface* CreateDocument(QObject* parent) override;
    WUI_LayoutManagerInterface* CreateLayoutManager(QWidget* mainWindow) override;
    // The capture dialog (ZVSApplication.cpp).
    bool HasImageAcquisition() const override { return true; }
    std::unique_ptr<ZVS_ImageAcquisitionDialogInterface>
    CreateImageAcquisitionDialog(QWidget* parent) override;
    // The export commands' services (ZVSExportServices.cpp), and the general export dialog over the
    // exporters of one request, without a parent widget.
    ZVS_ExportCommands::Services* GetExportServices() override;
    EX_ExportDialogInterface* CreateExportDialog(EX_ExportDialogInterface::ExporterList const& list,
                                                 CAnimationSetObj* project, QWidget* parent);
    // The exposure sheet's workspace window names the current scene.
    void UpdateExposureSheetTitle() override;

    // Which of the product's windows has the focus (ZVSApplicationEditors.cpp).
    bool XSheetInFocus() const override;
    bool DrawingViewInFocus() const override;

    // The identity and folders the in-application web messages need.
    WM_AppContext const& GetWebMessageContext() const { return m_webMessageContext; }

public slots:
    // Open the function editor on the current level's rotation or velocity curve.
    void OnOpenFunctionEditor();
    void OnEditVelocity();
    // Enabled when the function editor exists, a document is open and the current level is a peg.
    void OnUpdateEditVelocity(GUT_CmdUI* cmdUI);
    // Enabled when the function editor exists and a document is open.
    void OnUpdateOpenFunctionEditor(GUT_CmdUI* cmdUI);

private:
    // Shows the function editor's window on that kind of curve.
    void OpenFunctionEditorOn(enSPFunctionType kind);

    ZVS_WebMessageContext m_webMessageContext;
    std::unique_ptr<ZVSExportServices> m_exportServices;
};
