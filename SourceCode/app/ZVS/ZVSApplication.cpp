#include "ZVSApplication.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GUT_CmdUI.h"
#include "IA_ImageAcquisitionWindow.h"
#include "SUI_FunctionEditorWnd.h"
#include "WUI_LayoutManagerMacImpl.h"
#include "WUI_Window.h"
#include "ZVSDocument.h"
#include "ZVSExportServices.h"
#include "ZVS_Window.h"
#include "ZVS_WindowTitles.h"

ZVSApplication::ZVSApplication(int& argc, char** argv)
    : MainApplication(argc, argv), m_exportServices(std::make_unique<ZVSExportServices>(this))
{
    // The export driver builds its exporters and its dialog through the application.
    EX_Export::SetApplication(m_exportServices.get());
}

ZVSApplication::~ZVSApplication()
{
    if (EX_Export::GetApplication() == m_exportServices.get())
        EX_Export::SetApplication(nullptr);
}

ZVS_ExportCommands::Services* ZVSApplication::GetExportServices()
{
    return m_exportServices.get();
}

EX_ExportDialogInterface*
ZVSApplication::CreateExportDialog(EX_ExportDialogInterface::ExporterList const& list,
                                   CAnimationSetObj* project, QWidget* parent)
{
    return m_exportServices->CreateExportDialog(list, project, parent);
}

WUI_DocumentInterface* ZVSApplication::CreateDocument(QObject* parent)
{
    return new ZVSDocument(parent);
}

namespace
{
// The product's capture dialog behind the shell's interface. The dialog is a child of the main window, which
// may delete it first at quitting.
class ZVSImageAcquisitionDialog : public ZVS_ImageAcquisitionDialogInterface
{
public:
    explicit ZVSImageAcquisitionDialog(QWidget* parent)
        : m_dialog(new IA_ImageAcquisitionDialog(QString(), parent))
    {
        m_dialog->hide();
    }
    ~ZVSImageAcquisitionDialog() override { delete m_dialog.data(); }
    ZVSImageAcquisitionDialog(ZVSImageAcquisitionDialog const&) = delete;
    ZVSImageAcquisitionDialog& operator=(ZVSImageAcquisitionDialog const&) = delete;
    bool ShowDialog(bool insertLevel) override { return m_dialog && m_dialog->ShowDialog(insertLevel); }

private:
    QPointer<IA_ImageAcquisitionDialog> m_dialog;
};
} // namespace

std::unique_ptr<ZVS_ImageAcquisitionDialogInterface>
ZVSApplication::CreateImageAcquisitionDialog(QWidget* parent)
{
    return std::make_unique<ZVSImageAcquisitionDialog>(parent);
}

WUI_LayoutManagerInterface* ZVSApplication::CreateLayoutManager(QWidget* /*mainWindow*/)
{
    // The application sets it up (Init) once it exists; the tool bars take the application's actions.
    return new WUI_LayoutManagerMacImpl(GetAccelerators());
}

void ZVSApplication::OpenFunctionEditorOn(enSPFunctionType kind)
{
    SUI_FunctionEditorWnd* const editor = GetFctEditor();
    WUI_LayoutManagerInterface* const layouts = GetLayoutManager();
    if (!editor || !layouts || !layouts->HasWindow(ZVS_Window::kFunctionEditorWindow))
        return;
    WUI_Window* const window = layouts->GetWindow(ZVS_Window::kFunctionEditorWindow);
    if (!window)
        return;
    window->Hide();
    editor->editor()->OnCurveChanged(kind);
    window->Show();
    if (QWidget* const shown = window->window(); shown && shown->isMinimized())
        shown->showNormal();
}

void ZVSApplication::OnOpenFunctionEditor()
{
    OpenFunctionEditorOn(SPFunctionRotation);
}

void ZVSApplication::OnEditVelocity()
{
    OpenFunctionEditorOn(SPFunctionVelocity);
}

void ZVSApplication::OnUpdateEditVelocity(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    AS_DopeSheetLevelObj const* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    cmdUI->SetEnabled(GetFctEditor() && GetWorkingDoc() && level &&
                      level->GetLevelType().GetType() == AS_DopeSheetLevelType::ePeg);
}

void ZVSApplication::OnUpdateOpenFunctionEditor(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(GetFctEditor() && GetWorkingDoc());
}

void ZVSApplication::UpdateExposureSheetTitle()
{
    WUI_LayoutManagerInterface* layouts = GetLayoutManager();
    WUI_DocumentInterface* doc = GetWorkingDoc();
    if (!layouts || !doc || !layouts->HasWindow(ZVS_Window::kDopeSheetWindow))
        return;
    WUI_Window* window = layouts->GetWindow(ZVS_Window::kDopeSheetWindow);
    CDopeSheetObj const* scene =
        doc->GetAnimationSet() ? doc->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
    if (window && scene)
        window->SetWindowTitle(ZVS_ExposureSheetTitle(scene->GetName()));
}
