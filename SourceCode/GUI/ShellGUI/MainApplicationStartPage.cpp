// The start page and its choices, the web messages of start-up and quitting, the GUI preferences, the about
// box and the animation properties of the project.
#include "CAnimationSetObj.h"
#include "GUT_CmdUI.h"
#include "GUT_IdleTimeValidator.h"
#include "MainApplication.h"
#include "PR_AnimationSettingsUI.h"
#include "PR_Preferences.h"
#include "PR_PrefsGUI.h"
#include "RM_CoreResource.h"
#include "SU_AboutDlg.h"
#include "SU_ProjectWizard.h"
#include "UI_WidgetFactory.h"
#include "UT_MessageHandler.h"
#include "WM_MessageProvider.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVS_AnimationProperties.h"
#include "ZVS_RecentFileList.h"
#include "ZVS_WebMessageContext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <list>

namespace
{
// How long the goodbye message stays up on its own: long enough to be read at a glance, short enough that a
// quit is over in well under two seconds.
constexpr int kQuitMessageMs = 500;

ZVS_WebMessageContext& WebMessageContext()
{
    static ZVS_WebMessageContext context;
    return context;
}

// Places the start page again whenever it changes size.
class StartPagePlacer : public QObject
{
public:
    StartPagePlacer(QObject* parent, std::function<void()> place) : QObject(parent), m_place(std::move(place))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            m_place();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_place;
};

std::list<UT_String> RecentPaths(ZVS_RecentFileList const* recent)
{
    std::list<UT_String> paths;
    if (recent)
        for (unsigned long i = 0; i < recent->GetSize(); ++i)
            paths.push_back(recent->GetFileSpec(i).GetFilePath());
    return paths;
}
} // namespace

void MainApplication::StartWebMessages()
{
    PR_PrefsGUI::GetInstance()->LoadAllPreferences();
    WM_MessageProvider::init(&WebMessageContext(), PR_Preferences::GetInstance()->ShowWebMessage());
}

void MainApplication::ShowQuitMessage()
{
    if (!WM_MessageProvider::isSupportedContext(2))
        return;
    WM_WebMessageDlg dialog(2, m_mainWindow, "quitMessage");
    // The goodbye is said, not asked: the user chose to quit, so the message closes itself after a moment
    // (its Close button, Return and Escape close it sooner) and the program ends without waiting on a click.
    QTimer::singleShot(kQuitMessageMs, &dialog, &QDialog::accept);
    dialog.exec();
}

void MainApplication::CloseWebMessages()
{
    WM_MessageProvider::close();
}

void MainApplication::OnOpenProjectWizard()
{
    delete m_startPage.data();
    delete m_welcomeScreen.data();
    BuildMenus();

    SU_ProjectWizard::RegisterWithFormLoader();
    QFile form(RM_CoreResource::RM_GetResourcePath(UT_String("forms/SU_ProjectWizard.ui")).ToQString());
    if (form.open(QIODevice::ReadOnly))
    {
        UI_WidgetFactory factory(&m_accelerators);
        QWidget* const loaded = factory.load(&form, nullptr);
        m_welcomeScreen = qobject_cast<SU_ProjectWizard*>(loaded);
        if (!m_welcomeScreen)
            delete loaded;
    }
    if (m_welcomeScreen)
    {
        m_welcomeScreen->FinishCreate();
        connect(m_welcomeScreen, &SU_ProjectWizard::ProjectFileSelected, this,
                &MainApplication::OnWelcomeProjectFileSelected);
        connect(m_welcomeScreen, &SU_ProjectWizard::TutorialSelected, this,
                &MainApplication::OnWelcomeTutorialSelected);
        connect(m_welcomeScreen, &SU_ProjectWizard::CreateNewProject, this,
                &MainApplication::OnWelcomeCreateNewProject);
        m_welcomeScreen->setAutoFillBackground(true);
        m_welcomeScreen->hide();
        try
        {
            m_welcomeScreen->InitializeContents(RecentPaths(m_recentFiles));
        }
        catch (std::exception const& error)
        {
            // A damaged preset file costs its presets, not the start page.
            UT_ErrorMessage(UT_String(error.what()));
        }

        bool const messages = WM_MessageProvider::isSupportedContext(1);
        QPixmap const left(
            messages ? RM_CoreResource::RM_GetResourcePath(UT_String("icons/leftArrow.png")).ToQString()
                     : QString());
        QPixmap const right(
            messages ? RM_CoreResource::RM_GetResourcePath(UT_String("icons/rightArrow.png")).ToQString()
                     : QString());
        auto* const side = new WM_SideWebMessageDlg(m_welcomeScreen, 1, left, right, false, messages,
                                                    m_mainWindow, "startPage");
        m_startPage = side;
        m_startPageMade = true;
    }

    ApplyStyleSheet(PR_Preferences::GetInstance()->CurrentStyleSheetFile());
    if (m_mainWindow && !m_mainWindow->isVisible())
        m_mainWindow->show();
    if (m_startPage)
    {
        // The start page is a window of its own, centred on the main window and kept inside the screen,
        // whatever the layout mode; it is placed again when it grows (a message beside it comes in).
        m_startPage->adjustSize();
        PlaceStartPage();
        m_startPage->installEventFilter(new StartPagePlacer(m_startPage, [this] { PlaceStartPage(); }));
        m_welcomeScreen->show();
        m_startPage->show();
        m_startPage->raise();
        m_startPage->activateWindow();
    }
    GUT_KeyPressValidator::GetInstance()->OnValidate();
}

void MainApplication::PlaceStartPage()
{
    if (!m_startPage)
        return;
    QScreen const* screen = m_mainWindow ? m_mainWindow->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect const available = screen->availableGeometry();
    QRect const anchor =
        m_mainWindow && m_mainWindow->isVisible() ? m_mainWindow->frameGeometry() & available : available;
    // The frame the window manager adds, once it is known.
    QSize const frame = m_startPage->frameGeometry().size().expandedTo(m_startPage->size());
    QPoint origin =
        (anchor.isEmpty() ? available : anchor).center() - QPoint(frame.width() / 2, frame.height() / 2);
    origin.setX(std::max(available.left(), std::min(origin.x(), available.right() + 1 - frame.width())));
    origin.setY(std::max(available.top(), std::min(origin.y(), available.bottom() + 1 - frame.height())));
    if (m_startPage->pos() != origin)
        m_startPage->move(origin);
}

void MainApplication::OnWelcomeCreateNewProject()
{
    if (!m_welcomeScreen)
        return;
    UT_String name;
    int frameRate = 0;
    int width = 0;
    int height = 0;
    m_welcomeScreen->GetNewProjectParams(name, frameRate, width, height);
    try
    {
        if (!CloseWorkingDoc(false))
            return;
        HideStartPage();
        BusyCursor(true);
        MakeNewDocument(name, frameRate, width, height);
    }
    catch (std::exception const& error)
    {
        DropFailedNewDocument(error);
    }
    BusyCursor(false);
}

bool MainApplication::OpenStartPageEntry(SU_Tutorial const& entry)
{
    if (!entry.isTargetAppFile())
    {
        UT_MessageBox(0, UT_String(), UT_String(tr("File not compatible.\n[E1256]")));
        return false;
    }
    m_fileToOpen = PL_FileSpec(entry.target());
    if (m_startupFinished)
    {
        HideStartPage();
        BusyCursor(true);
        QTimer::singleShot(0, this, &MainApplication::OnFileOpenRegistered);
    }
    return true;
}

void MainApplication::OnWelcomeProjectFileSelected()
{
    SU_Tutorial entry;
    if (m_welcomeScreen && m_welcomeScreen->GetSelectedFile(entry))
        (void)OpenStartPageEntry(entry);
}

void MainApplication::OnWelcomeTutorialSelected()
{
    SU_Tutorial entry;
    if (!m_welcomeScreen || !m_welcomeScreen->GetSelectedFile(entry))
        return;
    if (entry.isTargetURL())
    {
        QString const target = entry.target().ToQString();
        ShowURL(entry.target(), !target.startsWith(QLatin1String("http")));
        return;
    }
    if (entry.isTargetAppFile())
        (void)OpenStartPageEntry(entry);
    else
        OpenExternFile(PL_FileSpec(entry.target()));
}

QDialog* MainApplication::CreateAboutDialog()
{
    return new SU_AboutDlg(nullptr, "SU_AboutDlg", true, Qt::Dialog);
}

void MainApplication::OnUpdateAppAbout(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(true);
}

void MainApplication::OnShowAnimProperties()
{
    if (!m_workingDoc || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    CAnimationSetObj const* const project = m_workingDoc->GetAnimationSet();
    if (!project)
        return;
    PR_AnimationSettingsUI dialog(PR_Preferences::GetInstance(), m_mainWindow);
    dialog.SetFrameRate(project->GetFrameRate());
    dialog.SetCameraHeight(project->GetCameraHeight());
    dialog.SetCameraWidth(project->GetCameraWidth());
    if (dialog.Exec() != 1)
        return;
    (void)ZVS_ChangeAnimationProperties(*m_workingDoc, dialog.GetFrameRate(), dialog.GetCameraWidth(),
                                        dialog.GetCameraHeight());
}

void MainApplication::OnUpdateShowAnimProperties(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_workingDoc != nullptr);
}
