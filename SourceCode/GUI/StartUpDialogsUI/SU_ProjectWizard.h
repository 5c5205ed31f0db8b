#pragma once
// The start page: a new project from the new-project form, a recent project, a tutorial, or a sample project,
// and whether the page shows at the next start. It opens nothing itself: it emits one of three signals and
// the application pulls the details (the new-project parameters, or the chosen file).
#include "SU_Tutorial.h"
#include "UT_String.h"
#include "WM_WebMessageWidgets.h"

#include <QUrl>

#include <list>
#include <memory>

class QCheckBox;
class SU_FileListWidget;
class SU_NewProjectWidgetInterface;

class SU_ProjectWizardInterface : public WM_NestedDialog
{
    Q_OBJECT
public:
    explicit SU_ProjectWizardInterface(QWidget* parent);

    virtual void FinishCreate() {}
    // The recent projects, most recent first.
    virtual void InitializeContents(std::list<UT_String> const& recentFiles) { (void)recentFiles; }
    virtual void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const = 0;
    virtual bool GetSelectedFile(SU_Tutorial& file) = 0;

signals:
    void TutorialSelected();
    void ProjectFileSelected();
    void CreateNewProject();

protected slots:
    // Escape and the window's close request leave the start page open.
    void reject() override {}
};

class SU_ProjectWizard : public SU_ProjectWizardInterface
{
    Q_OBJECT
public:
    explicit SU_ProjectWizard(QWidget* parent);
    ~SU_ProjectWizard() override;

    void FinishCreate() override;
    // Throws what the new-project form's preset file throws; the entries built so far stay.
    void InitializeContents(std::list<UT_String> const& recentFiles) override;
    void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const override;
    bool GetSelectedFile(SU_Tutorial& file) override;

    SU_NewProjectWidgetInterface* newProjectForm() const { return m_form; }
    SU_FileListWidget* recentList() const { return m_recent; }
    SU_FileListWidget* tutorialList() const { return m_tutorials; }

    // Lets the form loader make this class where a form names it.
    static void RegisterWithFormLoader();
    // The page's picture is kept for the pages made after it; once none is shown, it gives its memory back,
    // and the next page decodes it again.
    static void DropKeptPicture();

public slots:
    void OnBtnCreateClicked();
    void OnOpenProjectClicked();
    void OnOpenSampleProject2();
    void OnRecentFileSelected();
    void OnTutorialFileSelected();
    void OnHtmlAnchorClicked(QUrl const& url);
    void OnDontShowChkBoxClicked(int state);

private:
    void OpenSample(int configString);

    SU_NewProjectWidgetInterface* m_form = nullptr;
    SU_FileListWidget* m_recent = nullptr;
    SU_FileListWidget* m_tutorials = nullptr;
    std::unique_ptr<SU_Tutorial> m_selection;
    QCheckBox* m_dontShowAgain = nullptr;
};
