#include "SU_NewProjectWidget.h"

#include "GUT_LineEdit.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"
#include "UT_Translate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QIntValidator>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <stdexcept>

namespace
{
// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "SU_NewProjectWidget";

UT_String Number(int value)
{
    return UT_String(QString::number(value));
}

// A text that is no decimal number reads 0.
int ToInt(UT_String const& text)
{
    bool ok = false;
    int const value = text.ToQString().trimmed().toInt(&ok);
    return ok ? value : 0;
}

bool InRange(UT_String const& text, int low, int high)
{
    int const value = ToInt(text);
    return value >= low && value <= high;
}

// The text of the first descendant element of that name, at any depth; false when there is none.
bool ChildText(QDomElement const& element, char const* name, UT_String& value)
{
    QDomNodeList const found = element.elementsByTagName(QString::fromLatin1(name));
    if (found.isEmpty())
        return false;
    value = UT_String(found.at(0).toElement().text());
    return true;
}
} // namespace

SU_NewProjectWidgetInterface::SU_NewProjectWidgetInterface(QWidget* parent) : QWidget(parent) {}

SU_NewProjectWidgetInterface::~SU_NewProjectWidgetInterface() = default;

void SU_NewProjectWidgetInterface::FinishCreate(bool, bool) {}

void SU_NewProjectWidgetInterface::InitializeContents() {}

void SU_NewProjectWidgetInterface::SavePresetSettings() const {}

SU_NewProjectWidget::SU_NewProjectWidget(QWidget* parent) : SU_NewProjectWidgetInterface(parent) {}

SU_NewProjectWidget::~SU_NewProjectWidget() = default;

void SU_NewProjectWidget::RegisterWithFormLoader()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("SU_NewProjectWidget"),
                                      [](QWidget* parent, QString const& name) -> QWidget*
                                      {
                                          auto* const widget = new SU_NewProjectWidget(parent);
                                          widget->setObjectName(name);
                                          return widget;
                                      });
}

void SU_NewProjectWidget::FinishCreate(bool useCreateButton, bool)
{
    m_useCreateButton = useCreateButton;
    m_cmbPreset = findChild<QComboBox*>(QStringLiteral("m_cmbPreset"));
    m_projectName = findChild<GUT_LineEdit*>(QStringLiteral("m_projectName"));
    m_frameRate = findChild<GUT_LineEdit*>(QStringLiteral("m_frameRate"));
    m_width = findChild<GUT_LineEdit*>(QStringLiteral("m_width"));
    m_height = findChild<GUT_LineEdit*>(QStringLiteral("m_height"));
    m_btnCreate = findChild<QPushButton*>(QStringLiteral("m_btnCreate"));

    for (GUT_LineEdit* const edit : {m_projectName, m_frameRate, m_width, m_height})
        if (edit)
            edit->SetKeepReturnPassing(true);

    if (m_frameRate)
    {
        m_frameRate->setValidator(new QIntValidator(10, 100, m_frameRate));
        connect(m_frameRate, &QLineEdit::textEdited, this, &SU_NewProjectWidget::OnEditFrameRate);
    }
    if (m_width)
    {
        m_width->setValidator(new QIntValidator(1, 2048, m_width));
        connect(m_width, &QLineEdit::textEdited, this, &SU_NewProjectWidget::OnEditWidth);
    }
    if (m_height)
    {
        m_height->setValidator(new QIntValidator(1, 2048, m_height));
        connect(m_height, &QLineEdit::textEdited, this, &SU_NewProjectWidget::OnEditHeight);
    }
    if (m_projectName)
    {
        // No leading or trailing white space, none of . * / \ < > : ? " | at the ends and none of the last
        // nine anywhere: the name becomes the names of the project's folder and file.
        QString const edge = QStringLiteral(R"([^\s.*/\\<>:?"|])");
        QString const inner = QStringLiteral(R"([^*/\\<>:?"|])");
        QRegularExpression const pattern(edge + QStringLiteral("(") + inner + QStringLiteral("*") + edge +
                                         QStringLiteral(")?"));
        m_projectName->setValidator(new QRegularExpressionValidator(pattern, m_projectName));
        m_projectName->setMaxLength(90);
        connect(m_projectName, &QLineEdit::textEdited, this, &SU_NewProjectWidget::OnEditProjectName);
    }
    if (m_cmbPreset)
    {
        connect(m_cmbPreset, &QComboBox::activated, this, &SU_NewProjectWidget::OnPresetSelChanged);
        // Once a preset is chosen the name comes next: the keys go to the name, its text selected, so that
        // typing replaces it (after the list's popup has given the focus back to the list).
        connect(m_cmbPreset, &QComboBox::activated, this,
                [this]
                {
                    QTimer::singleShot(0, this,
                                       [this]
                                       {
                                           if (!m_projectName || !m_projectName->isVisible() ||
                                               !m_projectName->isEnabled())
                                               return;
                                           m_projectName->setFocus(Qt::OtherFocusReason);
                                           m_projectName->selectAll();
                                       });
                });
    }
    if (m_btnCreate)
    {
        connect(m_btnCreate, &QPushButton::clicked, this, &SU_NewProjectWidget::OnCreateClicked);
        if (!useCreateButton)
            m_btnCreate->hide();
    }
}

void SU_NewProjectWidget::InitializeContents()
{
    if (m_cmbPreset)
    {
        m_presets.clear();
        m_cmbPreset->clear();
        try
        {
            BuildPresetList();
        }
        catch (...)
        {
            // The entries built so far stay listed.
            for (SAniPreset const& preset : m_presets)
                m_cmbPreset->addItem(preset.text.ToQString());
            throw;
        }
        for (SAniPreset const& preset : m_presets)
            m_cmbPreset->addItem(preset.text.ToQString());
        m_cmbPreset->setCurrentIndex(0);
        OnPresetSelChanged(0);
    }
    if (m_projectName)
    {
        m_projectName->setText(UT_Translate("Untitled", kTranslationContext).ToQString());
        m_projectName->setFocus();
        m_projectName->selectAll();
        // The preset was checked while the name was still empty: the given name makes the defaults usable.
        ReportValidity();
    }
}

void SU_NewProjectWidget::BuildPresetList()
{
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    if (!preferences->m_lastPresetName.empty())
    {
        SAniPreset recent;
        recent.id = preferences->m_lastPresetName;
        recent.text = UT_Translate("Most Recent", kTranslationContext);
        recent.frameRate = InRange(Number(preferences->m_lastPresetFrameRate), 1, 100)
                               ? Number(preferences->m_lastPresetFrameRate)
                               : UT_String("12");
        recent.width = InRange(Number(preferences->m_lastPresetCamWidth), 1, 2048)
                           ? Number(preferences->m_lastPresetCamWidth)
                           : UT_String("500");
        recent.height = InRange(Number(preferences->m_lastPresetCamHeight), 1, 2048)
                            ? Number(preferences->m_lastPresetCamHeight)
                            : UT_String("375");
        recent.description = preferences->m_lastPresetDesc;
        m_presets.push_back(recent);
    }

    SAniPreset scratch;
    scratch.id = UT_String("default");
    scratch.text = UT_Translate("Default", kTranslationContext);
    scratch.frameRate = Number(static_cast<int>(preferences->GetAnimFrameRate()));
    scratch.width = Number(preferences->GetAnimCameraWidth());
    scratch.height = Number(preferences->GetAnimCameraHeight());
    scratch.description = UT_Translate("Default", kTranslationContext);
    m_presets.push_back(scratch);

    QFile file(RM_CoreResource::RM_GetResourcePath(UT_String("projects_presets.xml")).ToQString());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open animation preset definition file");
    // The preset file is small; a larger one is not ours.
    constexpr qint64 kMaxBytes = 1 << 20;
    if (file.size() > kMaxBytes)
        throw std::runtime_error("error while parsing animation preset definition file");
    ReadPresets(file.read(kMaxBytes), scratch, m_presets);

    SAniPreset custom;
    custom.id = UT_String("custom");
    custom.text = UT_Translate("Custom", kTranslationContext);
    custom.frameRate = UT_String("12");
    custom.width = UT_String("500");
    custom.height = UT_String("375");
    custom.description = UT_Translate("Custom", kTranslationContext);
    m_presets.push_back(custom);
}

void SU_NewProjectWidget::ReadPresets(QByteArray const& bytes, SAniPreset& scratch,
                                      std::vector<SAniPreset>& presets)
{
    QDomDocument document;
    if (!document.setContent(bytes))
        throw std::runtime_error("error while parsing animation preset definition file");
    QDomElement const root = document.documentElement();
    if (root.tagName() != QStringLiteral("preset-def"))
        throw std::runtime_error(
            "error while parsing animation preset definition file, invalid root element");
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling())
    {
        QDomElement const element = node.toElement();
        if (element.isNull() || element.tagName() != QStringLiteral("preset"))
            continue;
        ChildText(element, "id", scratch.id);
        if (ChildText(element, "text", scratch.text))
            scratch.text = UT_String(
                QCoreApplication::translate("Presets", scratch.text.ToQString().toUtf8().constData()));
        ChildText(element, "frameRate", scratch.frameRate);
        ChildText(element, "width", scratch.width);
        ChildText(element, "height", scratch.height);
        ChildText(element, "description", scratch.description);
        if (scratch.id.empty() || scratch.text.empty() || scratch.width.empty() || scratch.height.empty())
            throw std::runtime_error("error while parsing animation preset definition file, invalid element");
        presets.push_back(scratch);
    }
}

void SU_NewProjectWidget::GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const
{
    name = m_projectName ? UT_String(m_projectName->text()) : UT_String();
    PR_Preferences const* const preferences = PR_Preferences::GetInstance();
    frameRate = m_frameRate ? ToInt(m_current.frameRate) : static_cast<int>(preferences->GetAnimFrameRate());
    width = m_width ? ToInt(m_current.width) : preferences->GetAnimCameraWidth();
    height = m_height ? ToInt(m_current.height) : preferences->GetAnimCameraHeight();
}

void SU_NewProjectWidget::SavePresetSettings() const
{
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    preferences->m_lastPresetName = m_current.id;
    preferences->m_lastPresetDesc = m_current.description;
    preferences->m_lastPresetFrameRate = ToInt(m_current.frameRate);
    preferences->m_lastPresetCamWidth = ToInt(m_current.width);
    preferences->m_lastPresetCamHeight = ToInt(m_current.height);
}

void SU_NewProjectWidget::OnSavePresetSettings()
{
    SavePresetSettings();
}

bool SU_NewProjectWidget::IsParametersValid() const
{
    if (!m_projectName || m_projectName->text().isEmpty())
        return false;
    if (!m_frameRate || !m_width || !m_height)
        return true;
    return InRange(m_current.frameRate, 1, 100) && InRange(m_current.width, 1, 2048) &&
           InRange(m_current.height, 1, 2048);
}

void SU_NewProjectWidget::ReportValidity()
{
    bool const valid = IsParametersValid();
    emit ValidityOfParameters(valid);
    if (m_useCreateButton && m_btnCreate)
        m_btnCreate->setEnabled(valid);
}

void SU_NewProjectWidget::OnPresetSelChanged(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_presets.size())
        return;
    SAniPreset const preset = m_presets[static_cast<std::size_t>(index)];
    m_current.id = preset.id;
    m_current.frameRate = preset.frameRate;
    m_current.width = preset.width;
    m_current.height = preset.height;
    m_current.description = preset.description;
    if (m_frameRate)
        m_frameRate->setText(preset.frameRate.ToQString());
    if (m_width)
        m_width->setText(preset.width.ToQString());
    if (m_height)
        m_height->setText(preset.height.ToQString());
    if (m_cmbPreset)
        m_cmbPreset->setToolTip(preset.description.ToQString());
    ReportValidity();
}

void SU_NewProjectWidget::SwitchToCustom()
{
    ReportValidity();
    if (m_presets.empty())
        return;
    SAniPreset& custom = m_presets.back();
    custom.frameRate = m_current.frameRate;
    custom.width = m_current.width;
    custom.height = m_current.height;
    int const last = static_cast<int>(m_presets.size()) - 1;
    if (m_cmbPreset)
        m_cmbPreset->setCurrentIndex(last);
    OnPresetSelChanged(last);
}

void SU_NewProjectWidget::OnEditFrameRate(QString const& text)
{
    m_current.frameRate = UT_String(text);
    SwitchToCustom();
}

void SU_NewProjectWidget::OnEditWidth(QString const& text)
{
    m_current.width = UT_String(text);
    SwitchToCustom();
}

void SU_NewProjectWidget::OnEditHeight(QString const& text)
{
    m_current.height = UT_String(text);
    SwitchToCustom();
}

void SU_NewProjectWidget::OnEditProjectName(QString const&)
{
    ReportValidity();
}

void SU_NewProjectWidget::OnCreateClicked(bool)
{
    if (m_useCreateButton)
        emit CreateClicked();
}

void SU_NewProjectWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        emit KeyEnterPress();
        event->accept();
        return;
    }
    event->ignore();
}
