#include "SU_ProjectWizard.h"

#include "GUT_ConfigGUI.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "RM_RenderResource.h"
#include "SU_FileListWidget.h"
#include "SU_NewProjectWidget.h"
#include "SU_PageFormatDlg.h"
#include "UI_FileIconProvider.h"
#include "UI_WidgetFactory.h"
#include "UT_Config.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPixmapCache>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace
{
constexpr auto kRecentFileLimit = static_cast<GUT_ConfigGUI::IntConfig_t>(28);

bool ValidParameters(UT_String const& name, int frameRate, int width, int height)
{
    return !name.empty() && frameRate >= 1 && frameRate <= 100 && width >= 1 && width <= 2048 &&
           height >= 1 && height <= 2048;
}

// A file list in a frame of the form: a vertical layout of the frame holds it, aligned left.
SU_FileListWidget* ListIn(QFrame* frame)
{
    auto* const layout = new QVBoxLayout(frame);
    auto* const list = new SU_FileListWidget(frame);
    int const margin = layout->contentsMargins().left();
    list->setMaximumWidth(frame->maximumWidth() - 2 * margin);
    layout->addWidget(list, 0, Qt::AlignLeft);
    list->show();
    return list;
}

QString PictureKey()
{
    return QStringLiteral("SU_ProjectWizard:") +
           RM_CoreResource::RM_GetResourcePath(UT_String("zvs_projectwizard.png")).ToQString();
}
} // namespace

SU_ProjectWizardInterface::SU_ProjectWizardInterface(QWidget* parent)
    : WM_NestedDialog(parent, nullptr, false, Qt::WindowFlags())
{
}

SU_ProjectWizard::SU_ProjectWizard(QWidget* parent) : SU_ProjectWizardInterface(parent)
{
    // The page is made anew every time it comes back; while one is about, its picture is decoded once per
    // resource folder.
    QString const key = PictureKey();
    QPixmap background;
    if (!QPixmapCache::find(key, &background))
    {
        QImage decoded = RM_RenderResource::RM_LoadImage(UT_String("zvs_projectwizard.png"));
        if (!decoded.isNull())
        {
            background = QPixmap::fromImage(std::move(decoded));
            QPixmapCache::insert(key, background);
        }
    }
    setBackgroundRole(QPalette::Light);
    QPalette colours = palette();
    if (!background.isNull())
        colours.setBrush(QPalette::Light, QBrush(background));
    setPalette(colours);
    setAutoFillBackground(true);
}

SU_ProjectWizard::~SU_ProjectWizard() = default;

void SU_ProjectWizard::DropKeptPicture()
{
    QPixmapCache::remove(PictureKey());
}

void SU_ProjectWizard::RegisterWithFormLoader()
{
    SU_NewProjectWidget::RegisterWithFormLoader();
    SU_PageFormatDlg::RegisterWithFormLoader();
    UI_WidgetFactory::RegisterCreator(QStringLiteral("SU_ProjectWizard"),
                                      [](QWidget* parent, QString const& name) -> QWidget*
                                      {
                                          auto* const widget = new SU_ProjectWizard(parent);
                                          widget->setObjectName(name);
                                          return widget;
                                      });
}

void SU_ProjectWizard::FinishCreate()
{
    SU_NewProjectWidget::RegisterWithFormLoader();
    auto* const newProjectFrame = findChild<QFrame*>(QStringLiteral("m_NewProjectFrame"));
    QFile form(RM_CoreResource::RM_GetResourcePath(UT_String("forms/SU_NewProjectWidget.ui")).ToQString());
    if (newProjectFrame && form.open(QIODevice::ReadOnly))
    {
        UI_WidgetFactory factory(nullptr);
        QWidget* const loaded = factory.load(&form, newProjectFrame);
        m_form = qobject_cast<SU_NewProjectWidgetInterface*>(loaded);
        if (!m_form)
            delete loaded;
    }
    if (m_form)
    {
        m_form->FinishCreate(true, false);
        auto* const layout = new QVBoxLayout(newProjectFrame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_form, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        m_form->show();
    }

    if (auto* const recentFrame = findChild<QFrame*>(QStringLiteral("m_RecentFileFrame")))
    {
        m_recent = ListIn(recentFrame);
        if (auto* const tutorialFrame = findChild<QFrame*>(QStringLiteral("m_TutorialFileFrame")))
            m_tutorials = ListIn(tutorialFrame);
    }

    m_dontShowAgain = findChild<QCheckBox*>(QStringLiteral("m_dontShowAgain"));
    PR_Preferences const* const preferences = PR_Preferences::GetInstance();
    if (m_dontShowAgain && preferences)
        m_dontShowAgain->setChecked(preferences->PreferredStartup() != 0);

    if (m_form)
    {
        connect(m_form, &SU_NewProjectWidgetInterface::CreateClicked, this,
                &SU_ProjectWizard::OnBtnCreateClicked);
        connect(m_form, &SU_NewProjectWidgetInterface::KeyEnterPress, this,
                &SU_ProjectWizard::OnBtnCreateClicked);
    }
    if (m_recent)
        connect(m_recent, &SU_FileListWidget::FileSelected, this, &SU_ProjectWizard::OnRecentFileSelected);
    if (m_dontShowAgain)
        connect(m_dontShowAgain, &QCheckBox::stateChanged, this, &SU_ProjectWizard::OnDontShowChkBoxClicked);
    if (m_tutorials)
        connect(m_tutorials, &SU_FileListWidget::FileSelected, this,
                &SU_ProjectWizard::OnTutorialFileSelected);
    struct Button
    {
        char const* name;
        void (SU_ProjectWizard::*slot)();
    };
    Button const buttons[] = {{"createNewProject_FanButton", &SU_ProjectWizard::OnBtnCreateClicked},
                              {"sampleProject", &SU_ProjectWizard::OnOpenProjectClicked},
                              {"sampleProject2", &SU_ProjectWizard::OnOpenSampleProject2}};
    for (Button const& button : buttons)
        if (auto* const found = findChild<QToolButton*>(QString::fromLatin1(button.name)))
            connect(found, &QToolButton::clicked, this, button.slot);
}

void SU_ProjectWizard::InitializeContents(std::list<UT_String> const& recentFiles)
{
    m_selection.reset();
    PL_FileSpec browseFolder;
    browseFolder.InitUserDocumentsFolder();
    if (!recentFiles.empty())
        browseFolder = PL_FileSpec(recentFiles.front());

    std::list<SU_Tutorial> recent;
    UI_FileIconProvider icons;
    // Plain files of one extension show one icon; each is asked for once, as the style reads its pictures
    // anew at every request.
    std::map<QString, QPixmap> iconsBySuffix;
    for (UT_String const& path : recentFiles)
    {
        QFileInfo const info(path.ToQString());
        QPixmap icon;
        bool const plain = info.isFile() && !info.isSymLink() && !info.suffix().isEmpty();
        if (auto const known = iconsBySuffix.find(info.suffix()); plain && known != iconsBySuffix.end())
            icon = known->second;
        else
        {
            if (QPixmap const* const provided = icons.pixmap(info))
                icon = *provided;
            if (plain)
                iconsBySuffix.emplace(info.suffix(), icon);
        }
        recent.emplace_back(UT_String(info.completeBaseName()), path, UT_String(info.fileName()), UT_String(),
                            icon);
    }
    std::list<SU_Tutorial> tutorials;
    SU_Tutorials const list(RM_CoreResource::RM_GetResourcePath(UT_String("zvs_tutorials.xml")));
    for (int i = 0; i < list.count(); ++i)
        tutorials.push_back(*list.tutorial(i));

    if (m_form)
        m_form->InitializeContents();

    if (m_recent)
        m_recent->InitializeContents(recent,
                                     UT_String(QCoreApplication::translate("SU_ProjectWizard", "Browse...")),
                                     browseFolder, UT_Config<GUT_ConfigGUI>::GetConfig(kRecentFileLimit));
    if (m_tutorials)
        m_tutorials->InitializeContents(tutorials, UT_String(), PL_FileSpec(),
                                        static_cast<int>(tutorials.size()));
}

void SU_ProjectWizard::GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const
{
    if (m_form)
        m_form->GetNewProjectParams(name, frameRate, width, height);
}

bool SU_ProjectWizard::GetSelectedFile(SU_Tutorial& file)
{
    if (!m_selection)
        return false;
    file = *m_selection;
    m_selection.reset();
    return true;
}

void SU_ProjectWizard::OnBtnCreateClicked()
{
    if (!m_form)
        return;
    UT_String name;
    int frameRate = 0;
    int width = 0;
    int height = 0;
    m_form->GetNewProjectParams(name, frameRate, width, height);
    if (!ValidParameters(name, frameRate, width, height))
        return;
    emit CreateNewProject();
    m_form->SavePresetSettings();
}

void SU_ProjectWizard::OnRecentFileSelected()
{
    m_selection.reset();
    SU_Tutorial chosen;
    if (m_recent && m_recent->GetSelectedFile(chosen))
    {
        m_selection = std::make_unique<SU_Tutorial>(chosen);
        emit ProjectFileSelected();
    }
}

void SU_ProjectWizard::OnTutorialFileSelected()
{
    m_selection.reset();
    SU_Tutorial chosen;
    if (m_tutorials && m_tutorials->GetSelectedFile(chosen))
    {
        m_selection = std::make_unique<SU_Tutorial>(chosen);
        emit TutorialSelected();
    }
}

void SU_ProjectWizard::OpenSample(int configString)
{
    m_selection.reset();
    UT_String const name =
        UT_Config<GUT_ConfigGUI>::GetConfig(static_cast<GUT_ConfigGUI::StringConfig_t>(configString));
    UT_String const target = name.empty() ? UT_String() : RM_CoreResource::RM_GetResourcePath(name);
    auto sample = std::make_unique<SU_Tutorial>(
        UT_String(QCoreApplication::translate("SU_ProjectWizard", "Sample project")), target, UT_String(),
        UT_String(), QPixmap());
    if (!sample->isValid())
        return;
    m_selection = std::move(sample);
    emit ProjectFileSelected();
}

void SU_ProjectWizard::OnOpenProjectClicked()
{
    OpenSample(GUT_ConfigGUI::OpenProjectFolder);
}

void SU_ProjectWizard::OnOpenSampleProject2()
{
    OpenSample(GUT_ConfigGUI::SampleProject2);
}

void SU_ProjectWizard::OnHtmlAnchorClicked(QUrl const& url)
{
    QString text = url.toString(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::StripTrailingSlash);
    SU_OpenWebAddress(text);
}

void SU_ProjectWizard::OnDontShowChkBoxClicked(int state)
{
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    if (!preferences)
        return;
    if (state == Qt::Checked)
        preferences->SetPreferredStartup(4);
    else if (state == Qt::Unchecked)
        preferences->SetPreferredStartup(0);
}
