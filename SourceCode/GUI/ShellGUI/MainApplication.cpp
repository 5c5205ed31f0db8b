#include "MainApplication.h"

#include "DB_SaveRecord.h"
#include "UserSettings.h"

#include "CInteractivePlaybackControl.h"
#include "CUI_ColorPickerCtrl.h"
#include "CUI_FavoriteColorDlg.h"
#include "ColorGUIRegistration.h"
#include "DT_DrawingToolManager.h"
#include "ShellGUILogging.h"
#include "ZVSAppCommandInterface.h"
#include "ZVS_DesktopOpener.h"
#include "ZVS_NavigationCommands.h"
#include "ZVS_OnionSkinCommands.h"
#include "ZVS_StatusBar.h"

#include "BM_System.h"
#include "CCanvasView.h"
#include "CScrollDrawView.h"
#include "FAN_WidgetBuilder.h"
#include "GUT_Action.h"
#include "GUT_ConfigGUI.h"
#include "GUT_FileDialog.h"
#include "GUT_IdleTimeValidator.h"
#include "GUT_MainWindowDockWidget.h"
#include "GUT_MainWindowTabBar.h"
#include "GUT_NullTarget.h"
#include "MainMainWindow.h"
#include "PR_Preferences.h"
#include "PR_PrefsGUI.h"
#include "PR_PrefsRend.h"
#include "RM_CoreResource.h"
#include "RM_RenderResource.h"
#include "SU_ProjectWizard.h"
#include "UI_DialogController.h"
#include "UI_StyleSheet.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_LocaleManager.h"
#include "UT_MessageHandler.h"
#include "UT_SkinsManager.h"
#include "UT_TimeUnits.h"
#include "VS_CacheBudgets.h"
#include "VS_Framework.h"
#include "VS_FrameworkGL.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVSAppInterfaces.h"
#include "ZVSEditorEnvironment.h"
#include "ZVSMacMenuTranslator.h"
#include "ZVS_AcceleratorHandler.h"
#include "ZVS_ZoomCommands.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSpinBox>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>

#include <stdexcept>

char const* const MainApplication::kMenuTitles[13] = {
    QT_TRANSLATE_NOOP("Menu", "&File"),     QT_TRANSLATE_NOOP("Menu", "&Edit"),
    QT_TRANSLATE_NOOP("Menu", "&View"),     QT_TRANSLATE_NOOP("Menu", "&Play"),
    QT_TRANSLATE_NOOP("Menu", "&Playback"), QT_TRANSLATE_NOOP("Menu", "E&lement"),
    QT_TRANSLATE_NOOP("Menu", "&Tools"),    QT_TRANSLATE_NOOP("Menu", "&Library"),
    QT_TRANSLATE_NOOP("Menu", "P&ages"),    QT_TRANSLATE_NOOP("Menu", "F&rames"),
    QT_TRANSLATE_NOOP("Menu", "Goodies"),   QT_TRANSLATE_NOOP("Menu", "&Window"),
    QT_TRANSLATE_NOOP("Menu", "&Help")};

namespace
{
// Start-up and document set-up steps are traced, off unless the library's category is turned on.
void Step(char const* text)
{
    qCDebug(lcShellGUI).noquote() << text;
}

// A translation file of the resource folder; a file that does not load is not an error.
void InstallTranslation(QApplication* application, UT_String const& fileName)
{
    auto* const translator = new QTranslator(application);
    QString path = RM_CoreResource::RM_GetResourcePath(fileName).ToQString();
    if (path.endsWith(QStringLiteral(".qm")))
        path.chop(3);
    if (!path.isEmpty())
        (void)translator->load(path);
    QApplication::installTranslator(translator);
}
} // namespace

// The onion-skin commands' view of the application.
class MainApplication::OnionSkinHost : public ZVS_OnionSkinCommands::Host
{
public:
    explicit OnionSkinHost(MainApplication& application) : m_application(application) {}
    bool HasDocument() const override { return m_application.GetWorkingDoc() != nullptr; }
    // The drawing tools come with the tool managers; until then no tool is ever in the middle of an
    // operation.
    bool IsToolBusy() const override { return false; }
    // The drawing and camera views come with the editors; the editors' refresh stands for them meanwhile.
    void RedrawViews(bool) override { m_application.RefreshAllEditorsDelayed(); }

private:
    MainApplication& m_application;
};

// The navigation commands' view of the application.
class MainApplication::NavigationHost : public ZVS_NavigationCommands::Host
{
public:
    explicit NavigationHost(MainApplication& application) : m_application(application) {}
    bool HasDocument() const override { return m_application.GetWorkingDoc() != nullptr; }
    // The drawing tools come with the tool managers; until then no tool is ever in the middle of an
    // operation.
    bool IsToolBusy() const override { return false; }
    void UpdateTimelineTitle() override { m_application.UpdateTimelineTitle(); }
    AS_CellIteratorObserverInterface* Self() override { return &m_application; }

private:
    MainApplication& m_application;
};

ZVS_NavigationCommands& MainApplication::GetNavigation()
{
    if (!m_navigation)
    {
        m_navigationHost = std::make_unique<NavigationHost>(*this);
        m_navigation =
            std::make_unique<ZVS_NavigationCommands>(*m_navigationHost, AS_GlobalCellIteratorObservable);
    }
    return *m_navigation;
}

void MainApplication::UpdateTimelineTitle() {}

void MainApplication::UpdateExposureSheetTitle() {}

void MainApplication::RefreshAllViewsFromRenderer()
{
    if (m_rendererRefreshTimer && !m_rendererRefreshTimer->isActive())
        m_rendererRefreshTimer->start(100);
}

ZVS_OnionSkinCommands& MainApplication::GetOnionSkin()
{
    if (!m_onionSkin)
    {
        m_onionSkinHost = std::make_unique<OnionSkinHost>(*this);
        m_onionSkin = std::make_unique<ZVS_OnionSkinCommands>(*m_onionSkinHost);
    }
    return *m_onionSkin;
}

MainApplication::MainApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The tools and renderers reach the application through these while it runs.
    m_commandInterface = std::make_unique<ZVSAppCommandImplement>();
    m_renderInterface = std::make_unique<ZVSAppRenderImplement>();
    // What the desktop's opener made of a page or a document handed to it shows in the status bar.
    ZVS_DesktopOpener::SetReporter([this](QString const& text) { ShowStatusBarHint(UT_String(text)); });

    QStringList const arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && arguments.at(1) == QStringLiteral("layout"))
        m_editLayout = true;

    std::vector<UT_String> const localizations = RM_CoreResource::RM_GetPreferredLocalizations();
    if (!localizations.empty())
        m_preferredLocalization = localizations.front();
    if (!m_preferredLocalization.empty() && m_preferredLocalization.utf8() != "English")
        QApplication::installTranslator(new ZVSMacMenuTranslator(this));

    Step("start processEvents()");
    QCoreApplication::processEvents();
    Step("done processEvents()");
    // The system hands a document to open as the first argument that is not the layout switch; only the
    // first one counts.
    for (int i = 1; i < arguments.size(); ++i)
    {
        if (arguments.at(i) == QStringLiteral("layout"))
            continue;
        DoOpenDocument(PL_FileSpec(UT_String(QFileInfo(arguments.at(i)).absoluteFilePath())));
        break;
    }

    // The shipped localisations of this resource folder are listed first: the current one is made from that
    // list.
    UT_LocaleManager::GetInstance();
    UT_LocaleManager::Rescan();
    UT_LocaleManager::LocaleFileInfo locale;
    if (UT_LocaleManager::LoadLocaleInfo(RM_CoreResource::RM_GetResourcePath(UT_String("localeInfo.xml")),
                                         locale))
        UT_LocaleManager::SetCurrentLocale(locale.m_shortName);
    UT_String const shortName = locale.m_shortName;
    InstallTranslation(this, UT_String("consumerTrans_") + shortName + UT_String(".qm"));
    InstallTranslation(this, UT_String("qt_") + shortName + UT_String(".qm"));
}

MainApplication::~MainApplication()
{
    ShutDown();
}

void MainApplication::ShutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    ZVS_DesktopOpener::SetReporter(nullptr);
    ZVS_DesktopOpener::EndWatches();
    CUI_MainColorPickerMgr::SetColorSink(nullptr);
    CUI_ColorPickerCtrl::Destroy();
    // Everything kept at quitting reaches each settings file in one write: one write to the disk per file,
    // not one per preference, so that the program ends at once.
    UserSettings::BeginBatch();
    PR_Preferences::GetInstance()->StoreAllPreferences();
    PR_PrefsRend::GetInstance()->StoreAllPreferences();
    PR_PrefsGUI::GetInstance()->StoreAllPreferences();
    m_accelerators.SaveSettings();
    WriteRecentFiles();

    // A document still open (the loop ended without closing it) goes now, while everything its closing
    // detaches from still exists.
    if (m_workingDoc)
    {
        WUI_DocumentInterface* const document = m_workingDoc;
        DeleteDocument(document);
        m_workingDoc = nullptr;
    }
    DeleteMenuHandlers();
    // The welcome screen first: the start page would otherwise hand it back as a window of its own.
    delete m_welcomeScreen.data();
    delete m_startPage.data();
    delete m_menuBar.data();
    if (UI_DialogController::ActionRegistry() == &m_accelerators)
        UI_DialogController::SetActionRegistry(nullptr);
    GUT_MainWindowTabBar::SetWindowMenuHandler(nullptr);
    if (m_layoutManager)
    {
        m_layoutManager->SaveMainWindowState();
        delete m_layoutManager;
        m_layoutManager = nullptr;
    }
    if (auto* const window = qobject_cast<MainMainWindow*>(m_mainWindow.data()))
        window->SaveState();
    UserSettings::EndBatch();
    delete m_splash;
    m_splash = nullptr;
    delete m_mainWindow.data();
    if (Instance() == this)
        GUT_NullTarget::SetActiveDocument(nullptr);
}

MainApplication* MainApplication::Instance()
{
    return qobject_cast<MainApplication*>(QCoreApplication::instance());
}

void MainApplication::ManageStartup()
{
    ShowSplash();
    Step("Start ManageStartup");
    // What a crash or a kill cut off while this program saved is settled before anything looks for a
    // project: a committed first save is under its name by the time the recent files and the Open dialog
    // are shown.
    DB_SaveRecord::SettleInterruptedSaves();
    LoadPreferences();
    Step("Loaded preferences");
    StartWebMessages();
    Step("Check for QuickTime");
    StartBitmapSystem();
    PR_Preferences::GetInstance()->SetEditLayoutMode(m_editLayout);
    AddApplicationFonts();
    Step("Start Init application");
    InitMacApplication();
    Step("Finish init application");
    StartRenderer();
    SetTimeUnits();
    Step("Load Actions");
    LoadActionsAndShortcuts();
    RegisterWidgetBuilders();
    m_startupFinished = true;
    connect(this, &QCoreApplication::aboutToQuit, this, &MainApplication::OnQuit, Qt::UniqueConnection);
    m_aboutToQuitConnected = true;
    Step("Apply style sheet");
    SetCacheBudgets();
    CreateRefreshTimers();
    QTimer::singleShot(0, this, &MainApplication::OnLoadSkinsManager);
    PostFirstDocumentAction();
    CloseSplash();
    if (auto* const window = qobject_cast<MainMainWindow*>(m_mainWindow.data()))
        window->RestoreState();
}

void MainApplication::ShowSplash()
{
    QPixmap const splashImage =
        QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("zvs_splash_demo.png")));
    if (splashImage.isNull())
        return;
    m_splash = new QSplashScreen(splashImage, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    QBitmap const mask = splashImage.mask();
    if (!mask.isNull())
        m_splash->setMask(mask);
    m_splash->show();
    m_splash->repaint();
}

void MainApplication::LoadPreferences()
{
    PR_Preferences::GetInstance()->LoadAllPreferences();
    PR_PrefsRend::GetInstance()->LoadAllPreferences();
}

void MainApplication::StartBitmapSystem()
{
    // The multimedia layer has no separate installation to check; the bitmap system must start.
    BM_System::InstallDefault();
    if (BM_System::GetInstance()->Initialize())
        return;
    if (m_splash)
        m_splash->hide();
    UT_MessageBox(0, UT_String(), UT_String(tr("You need the full version of QuickTime.\n[E1254]")));
    throw std::runtime_error("no quicktime");
}

void MainApplication::AddApplicationFonts()
{
    QDir fonts(RM_CoreResource::RM_StyleSheetPath().ToQString());
    if (fonts.cdUp() && fonts.cd(QStringLiteral("Fonts")))
        for (QFileInfo const& font : fonts.entryInfoList(QStringList(QStringLiteral("*.ttf"))))
            QFontDatabase::addApplicationFont(font.absoluteFilePath());
}

void MainApplication::StartRenderer()
{
    // Only the OpenGL framework exists; a software-renderer preference just tries the other one first.
    // Where the platform makes no OpenGL context the editors keep plain widgets and nothing is installed.
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    preferences->m_startupHardwareShaders = false;
    if (!(preferences->RendererType() == 15 && VS_Framework::CreateAGGFramework()) &&
        CScrollDrawView::s_useOpenGL)
        VS_FrameworkGL::GetInstance();
}

void MainApplication::SetTimeUnits()
{
    int const units = PR_Preferences::GetInstance()->m_timeMeasurementUnit;
    UT_TimeUnits::GetInstance()->SetNumberingSystem(
        units == UT_TimeUnits::eFeetAndFrames ? UT_TimeUnits::eFeetAndFrames : UT_TimeUnits::eFrames);
}

void MainApplication::LoadActionsAndShortcuts()
{
    LoadActions(UT_String("actions.xml"));
    m_accelerators.LoadSettings();
    // Dialogs loaded from forms take their close shortcut, and the drop-down menus their actions, from here.
    UI_DialogController::SetActionRegistry(&m_accelerators);
    installEventFilter(this);
}

void MainApplication::RegisterWidgetBuilders()
{
    FAN_BuilderFactory::setActions(m_accelerators.GetSimpleActionMap());
    FAN_BuilderFactory::registerBuilders();
    ColorGUIRegisterBuilders();
    // The favourite pots set the drawing colour through the application.
    CUI_MainColorPickerMgr::SetColorSink([this](CM_Rgba const& rgba) { ChangeCurrentColor(rgba); });
}

void MainApplication::SetCacheBudgets()
{
    VS_SetCacheBudgets(PR_Preferences::GetInstance()->GetMaximumBitmapMemory());
}

void MainApplication::CreateRefreshTimers()
{
    if (m_editorRefreshTimer)
        return;
    m_editorRefreshTimer = new QTimer(this);
    m_editorRefreshTimer->setSingleShot(true);
    connect(m_editorRefreshTimer, &QTimer::timeout, this, &MainApplication::RefreshAllEditorsDelayed);
    m_editorRefresh = std::make_unique<ZVS_EditorRefresh<CCanvasView>>(m_editorRefreshTimer);
    m_rendererRefreshTimer = new QTimer(this);
    m_rendererRefreshTimer->setSingleShot(true);
    connect(m_rendererRefreshTimer, &QTimer::timeout, this,
            &MainApplication::RefreshAllViewsFromRendererDelayed);
}

void MainApplication::PostFirstDocumentAction()
{
    if (m_fileToOpen.IsValid())
    {
        QTimer::singleShot(0, this, &MainApplication::OnFileOpenRegistered);
        return;
    }
    switch (PR_Preferences::GetInstance()->PreferredStartup())
    {
    case 0:
        QTimer::singleShot(0, this, &MainApplication::OnOpenProjectWizard);
        break;
    case 1:
        QTimer::singleShot(0, this, &MainApplication::OpenLastDocuement);
        break;
    case 2:
        QTimer::singleShot(0, this, &MainApplication::OnFileOpen);
        break;
    case 3:
        QTimer::singleShot(0, this, &MainApplication::OnStartingFileNewWizard);
        break;
    case 4:
        QTimer::singleShot(0, this, &MainApplication::OnFileNew);
        break;
    default:
        break;
    }
}

void MainApplication::CloseSplash()
{
    if (!m_splash)
        return;
    // Not QSplashScreen::finish: it runs the event loop until the main window shows, which would run the
    // first document action inside start-up instead of after it.
    m_splash->close();
    delete m_splash;
    m_splash = nullptr;
}

void MainApplication::InitMacApplication()
{
    GUT_NullTarget::Init();
    m_menuBar = new QMenuBar(nullptr);
    m_mainWindow = CreateMainWindow();
    auto* const mainWindow = qobject_cast<QMainWindow*>(m_mainWindow.data());
    // Linux has no global menu bar: the menus live in the main window, which stays shown in every layout.
    if (mainWindow)
        mainWindow->setMenuBar(m_menuBar);
    if (mainWindow && UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::MainWindowStatusBar))
        m_statusBar = mainWindow->statusBar();
    SetupStatusBar();
    SetupMainWindowTitle();

    // The panels and editor windows that the document set-up builds, the Window menu lists and the layouts
    // place.
    if (m_panelTable.Empty())
        RegisterPanels(m_panelTable);
    m_layoutManager = CreateLayoutManager(m_mainWindow);
    if (m_layoutManager)
        m_layoutManager->SetPanelTable(&m_panelTable);
    // The context menu of the panels' tab bars is the workspace manager's window menu.
    GUT_MainWindowTabBar::SetWindowMenuHandler(m_layoutManager);
    if (m_layoutManager && mainWindow)
    {
        // The preferences choose docking (0) or floating layouts; the presets come from the resource folder.
        auto const mode =
            PR_Preferences::GetInstance()->LayoutMode() == 0 ? WUI_Layout::kDocking : WUI_Layout::kFloating;
        m_layoutManager->Init(mainWindow,
                              RM_CoreResource::RM_GetResourcePath(m_layoutManager->LayoutFileName()), mode);
    }
    else if (!m_layoutManager && m_mainWindow)
    {
        // Without a workspace manager the main window takes the place a first start gives it: 10 % in from
        // the top left of the screen's available area, 80 % of its size.
        if (QScreen* const screen = QGuiApplication::primaryScreen())
        {
            QRect const area = screen->availableGeometry();
            m_mainWindow->setGeometry(area.x() + area.width() / 10, area.y() + area.height() / 10,
                                      area.width() * 8 / 10, area.height() * 8 / 10);
        }
        m_mainWindow->show();
    }

    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::lastWindowClosed, this, &MainApplication::OnLastWindowClosed,
            Qt::UniqueConnection);
    m_lastClosedWindow = nullptr;
}

QWidget* MainApplication::CreateMainWindow()
{
    return new MainMainWindow();
}

WUI_LayoutManagerInterface* MainApplication::CreateLayoutManager(QWidget* /*mainWindow*/)
{
    return nullptr;
}

// ---- Style sheets and skins ------------------------------------------------------------------------------

void MainApplication::ApplyStyleSheet(UT_String const& file)
{
    ApplyStyleSheetTo(this, file);
}

void MainApplication::ApplyStyleSheetTo(QApplication* application, UT_String const& file)
{
    if (file.empty() || !application)
        return;
    std::list<UI_StyleSheet> sheets;
    UI_StyleSheetEditor::GetStyleSheetList(sheets);
    UI_StyleSheet const* requested = nullptr;
    UI_StyleSheet const* fallback = nullptr;
    for (UI_StyleSheet const& sheet : sheets)
    {
        if (sheet.path(true) == file)
            requested = &sheet;
        if (sheet.name().utf8() == "Default_mac")
            fallback = &sheet;
    }
    if (requested && requested->IsValid())
        requested->applyOn(application);
    else if (fallback && fallback->IsValid())
        fallback->applyOn(application);
    else if (!sheets.empty())
        sheets.front().applyOn(application);
    else
        application->setStyleSheet(QString());
}

void MainApplication::GetStyleList(std::list<UT_String>& names)
{
    std::list<UI_StyleSheet> sheets;
    UI_StyleSheetEditor::GetStyleSheetList(sheets);
    for (UI_StyleSheet const& sheet : sheets)
        names.push_back(sheet.name());
}

void MainApplication::OnLoadSkinsManager()
{
    UT_SkinsManager* const skins = UT_SkinsManager::GetInstance();
    skins->Initialize();
    UT_String skin = PR_Preferences::GetInstance()->m_skin;
    if (skin.empty())
        skin = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::DefaultSkin);
    skins->SetCurrentLocale(skin.ToQString(), m_preferredLocalization.ToQString());
    PR_PrefsGUI::GetInstance()->LoadThemeSettings();
}

// ---- Events ----------------------------------------------------------------------------------------------

bool MainApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen)
    {
        auto* const open = static_cast<QFileOpenEvent*>(event);
        if (!open->file().isEmpty())
            DoOpenDocument(PL_FileSpec(UT_String(open->file())));
        return true;
    }
    return QApplication::event(event);
}

bool MainApplication::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::Close:
        if (watched == this)
        {
            // The system asks the program to quit: the answer is OnQuit's, after this event.
            if (m_mainWindow)
            {
                m_mainWindow->raise();
                m_mainWindow->activateWindow();
            }
            QTimer::singleShot(1, this, &MainApplication::OnQuit);
            event->ignore();
            return true;
        }
        if (auto* const widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow())
            m_lastClosedWindow = widget;
        if (auto* const widget = qobject_cast<QWidget*>(watched))
            HideWidgetSheets(widget);
        break;
    case QEvent::Hide:
        if (auto* const widget = qobject_cast<QWidget*>(watched))
            HideWidgetSheets(widget);
        if (watched->inherits("QWhatsThat"))
            RestoreWhatsThisFocus();
        break;
    case QEvent::KeyPress:
        if (QuitFromStartPage(watched, static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::WindowBlocked:
        if (watched == m_mainWindow && m_layoutManager && ShouldHideFloatingWindow())
            m_layoutManager->EnterModalMode(true);
        break;
    case QEvent::WindowUnblocked:
        if (watched == m_mainWindow && m_layoutManager)
            m_layoutManager->EnterModalMode(false);
        break;
    default:
        break;
    }
    return false;
}

bool MainApplication::QuitFromStartPage(QObject* watched, QKeyEvent* event)
{
    auto* const widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_startPage || !m_startPage->isVisible() || widget->window() != m_startPage)
        return false;
    GUT_Action* const quit = m_accelerators.GetAction(QStringLiteral("appQuit"));
    if (!quit || quit->accel().isEmpty() ||
        ZVS_AcceleratorHandler::SequenceFor(event->key(), event->modifiers()) != quit->accel())
        return false;
    // The start page holds the other windows back, so the quit the user asked for would wait on it: the page
    // goes first, then the program quits as from the main window.
    m_startPage->hide();
    QTimer::singleShot(0, this, &MainApplication::OnQuit);
    return true;
}

bool MainApplication::GetPreventShortcuts()
{
    // Letters typed into a text object are text, not the shortcuts of tools.
    if (ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance)
        if (auto* const tools = dynamic_cast<DT_DrawingToolManager*>(app->GetCurrentToolManager());
            tools && tools->isGrabbingKeyBoard())
            return true;
    QWidget* const focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QSpinBox*>(focus) || qobject_cast<QTextEdit*>(focus))
        return true;
    if (GUT_MainWindowDockWidget::isDragging())
        return true;
    if (QApplication::activeModalWidget())
        return true;
    if (GUT_FileDialog::g_inFileDialog)
        return true;
    return QApplication::activePopupWidget() != nullptr;
}

bool MainApplication::ShouldHideFloatingWindow()
{
    QWidget* const modal = QApplication::activeModalWidget();
    return modal && modal->objectName() != QStringLiteral("CUI_OffsetTintDlg");
}

void MainApplication::HideWidgetSheets(QWidget* /*widget*/) {}

bool MainApplication::DoesWidgetHaveSheets(QWidget const* /*widget*/)
{
    return false;
}

void MainApplication::DoOpenDocument(PL_FileSpec const& file)
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    if (!file.IsValid())
        return;
    InitFor(file);
    m_fileToOpen = file;
    if (m_startupFinished)
        QTimer::singleShot(0, this, &MainApplication::OnFileOpenRegistered);
}

// ---- Quitting --------------------------------------------------------------------------------------------

void MainApplication::OnQuit()
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    try
    {
        if (!CloseWorkingDoc(true))
            return;
    }
    catch (std::exception const& error)
    {
        qCWarning(lcShellGUI) << "closing the document failed:" << error.what();
        return;
    }
    if (m_layoutManager)
        m_layoutManager->SetupFullScreen(false);
    if (m_aboutToQuitConnected)
    {
        disconnect(this, &QCoreApplication::aboutToQuit, this, &MainApplication::OnQuit);
        m_aboutToQuitConnected = false;
    }
    ShowQuitMessage();
    CloseWebMessages();
    QCoreApplication::quit();
}

void MainApplication::OnLastWindowClosed()
{
    bool closed = false;
    try
    {
        closed = CloseWorkingDoc(false);
    }
    catch (std::exception const& error)
    {
        qCWarning(lcShellGUI) << "closing the document failed:" << error.what();
    }
    if (closed)
    {
        // Without a start page to come back to, closing the last window quits.
        if ((m_startPage && m_lastClosedWindow == m_startPage) || !m_startPageMade)
            QTimer::singleShot(0, this, &MainApplication::OnQuit);
        else
            QTimer::singleShot(0, this, &MainApplication::OnOpenProjectWizard);
    }
    else if (m_lastClosedWindow && m_lastClosedWindow != m_startPage)
        m_lastClosedWindow->show();
}

void MainApplication::CloseActiveWindow()
{
    if (QWidget* const focus = QApplication::focusWidget())
        focus->window()->close();
}

void MainApplication::RefreshAllEditors(CCanvasView* except)
{
    if (m_editorRefresh)
        m_editorRefresh->Request(except);
}

void MainApplication::RefreshAllEditorsDelayed()
{
    RefreshAllEditorsNow(nullptr);
}

void MainApplication::RefreshAllEditorsNow(CCanvasView* source)
{
    if (!m_editorRefresh)
        return;
    m_editorRefresh->Run(GetShownEditorCanvases(),
                         [this, source](CCanvasView* canvas)
                         {
                             if (canvas == source)
                                 canvas->RepaintKeepingBackdrop();
                             else
                                 InvalidateEditorCanvas(canvas);
                         });
}

void MainApplication::RefreshAllViewsFromRendererDelayed()
{
    RefreshStatusBar();
    if (ZVSEditorEnvironment* const camera = GetCameraEnvironment())
        if (CCanvasView* const view = camera->GetCanvasView())
            view->InvalidateCanvas();
}

void MainApplication::OnUpdateCellIterator(AS_CellIteratorObserverData const& notification)
{
    if (!m_workingDoc)
        return;
    // While the scene plays, each frame it shows brings the measured rate to the status bar.
    if (CInteractivePlaybackControl const* const playback = GetInteractivePlaybackControl();
        playback && playback->IsPlaying())
        RefreshStatusBar();
    switch (notification.m_state)
    {
    case AS_CellIteratorObserverData::eSelectionChanged:
        RefreshStatusBar();
        UpdateTimelineTitle();
        break;
    case AS_CellIteratorObserverData::ePositionMoved:
    case AS_CellIteratorObserverData::eSceneChanged:
    case AS_CellIteratorObserverData::ePlaybackJump:
    case AS_CellIteratorObserverData::ePlaybackStopped:
        UpdateTimelineTitle();
        break;
    default:
        break;
    }
}

void MainApplication::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& notification)
{
    // The scene about to change is followed by its change; nothing is shown in between.
    if (!m_workingDoc || notification.m_kind == AS_DopeSheetUpdateData::eCurrentSceneAboutToChange)
        return;
    switch (notification.m_kind)
    {
    case AS_DopeSheetUpdateData::eSceneDeleted:
    case 3:
    case AS_DopeSheetUpdateData::eCurrentSceneChanged:
    case AS_DopeSheetUpdateData::eSceneProperties:
        UpdateTimelineTitle();
        UpdateExposureSheetTitle();
        RefreshStatusBar();
        SetupMainWindowTitle();
        break;
    default:
        break;
    }
    if (notification.m_category == AS_DopeSheetUpdateData::eScenePlanning &&
        (notification.m_kind == AS_DopeSheetUpdateData::ePegChanged ||
         notification.m_kind == AS_DopeSheetUpdateData::eFunctionKeys))
        RefreshStatusBar();
}
