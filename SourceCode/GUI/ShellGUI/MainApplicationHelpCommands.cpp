// The Help menu: what's-this help, the about box, the help documents shipped in the resource folder, the
// quick-start video and the maker's web pages.
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "ZVS_DesktopOpener.h"
#include "ZVS_WebAddress.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWhatsThis>

#include <memory>

namespace
{
// The widget that had the focus when what's-this mode began; it gets the focus back afterwards.
QPointer<QWidget> pCachedFocusOwner;
} // namespace

bool MainApplication::OpenResourceDocument(UT_String const& name, QString const& what)
{
    UT_String const path = RM_CoreResource::RM_GetResourcePath(name);
    if (path.empty())
        return false;
    QFileInfo const file(path.ToQString());
    if (!file.isFile() || !file.isReadable())
        return false;
    return ZVS_DesktopOpener::Open(QUrl::fromLocalFile(file.absoluteFilePath()), file.absoluteFilePath(),
                                   what);
}

UT_String MainApplication::ProductHomePage()
{
    // Each localisation may name its own page.
    return UT_String(QCoreApplication::translate("MainApplication", "https://www.zorvane.com/studio/"));
}

UT_String MainApplication::GettingStartedGuide()
{
    return UT_String("English.lproj/help/Getting_Started.pdf");
}

void MainApplication::OnContextHelp()
{
    pCachedFocusOwner = QApplication::focusWidget();
    QWhatsThis::enterWhatsThisMode();
}

void MainApplication::OnAppAbout()
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    std::unique_ptr<QDialog> const dialog(CreateAboutDialog());
    if (!dialog)
        return;
    dialog->setModal(true);
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::CustomizeWindowHint);
    dialog->exec();
}

bool MainApplication::HasResourceDocument(UT_String const& name)
{
    UT_String const path = name.empty() ? UT_String() : RM_CoreResource::RM_GetResourcePath(name);
    if (path.empty())
        return false;
    QFileInfo const file(path.ToQString());
    return file.isFile() && file.isReadable();
}

// A document the resources do not hold leaves its command disabled, rather than enabled and doing nothing;
// one that is there is handed to the desktop's opener, which reports in the status bar what became of it.
void MainApplication::OnHelp()
{
    (void)OpenResourceDocument(UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::HelpDocument),
                               QCoreApplication::translate("MainApplication", "the help"));
}

void MainApplication::OnUpdateHelp(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(
            HasResourceDocument(UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::HelpDocument)));
}

void MainApplication::OnHelpPDF()
{
    (void)OpenResourceDocument(UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::HelpPDF),
                               QCoreApplication::translate("MainApplication", "the help"));
}

void MainApplication::OnUpdateHelpPDF(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(HasResourceDocument(UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::HelpPDF)));
}

void MainApplication::OnGettingStarted()
{
    (void)OpenResourceDocument(GettingStartedGuide(),
                               QCoreApplication::translate("MainApplication", "the getting started guide"));
}

void MainApplication::OnUpdateGettingStarted(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(HasResourceDocument(GettingStartedGuide()));
}

void MainApplication::ShowQuickStartVideo()
{
    OpenExternFile(
        PL_FileSpec(RM_CoreResource::RM_GetResourceFolderPath() + UT_String("/help/QuickStartVideo.mov")));
}

UT_String MainApplication::MoreClipArtPage()
{
    return UT_String("MoreClipArt/more_clips.html");
}

void MainApplication::OnMoreClipArtPage()
{
    (void)OpenResourceDocument(MoreClipArtPage(),
                               QCoreApplication::translate("MainApplication", "more clip art"));
}

void MainApplication::OnUpdateMoreClipArtPage(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(HasResourceDocument(MoreClipArtPage()));
}

void MainApplication::OnProductHomePage()
{
    // The opener reports in the status bar what became of the page.
    (void)ZVS_WebAddress::Open(ProductHomePage().ToQString(),
                               QCoreApplication::translate("MainApplication", "the web site"));
}

void MainApplication::RestoreWhatsThisFocus()
{
    if (QWidget* const owner = pCachedFocusOwner.data())
        owner->setFocus();
    pCachedFocusOwner = nullptr;
}
