#include "PR_PreferencesDlg.h"

#include "AS_DopeSheetLevelType.h"
#include "GUT_Action.h"
#include "PR_Preferences.h"
#include "PR_PrefsGUI.h"
#include "PR_PrefsRend.h"
#include "PreferencesTr.h"
#include "RM_CoreResource.h"
#include "UI_ColorLabel.h"
#include "UI_HotKeyButton.h"
#include "UI_OKCancelButtons.h"
#include "UT_AnnoyingMessage.h"
#include "UT_Cache.h"
#include "UT_MessageHandler.h"
#include "UT_SimpleCacheMgr.h"
#include "VS_CanvasObjManager.h"
#include "VS_RGBA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>

#include <set>

namespace
{
// The translation context of every text of the dialog and its Shortcuts page.

constexpr int kOpenGLRenderer = 14;
constexpr int kStartupChoices = 5;

// A control the form lacks is skipped, both when the page is shown and when it is kept.
void Display(QCheckBox* box, bool value)
{
    if (box)
        box->setChecked(value);
}

void Keep(QCheckBox const* box, bool& value)
{
    if (box)
        value = box->isChecked();
}

void Display(UI_ColorLabel* label, unsigned long colour)
{
    if (label)
        label->SetColor(VS_RGBA::COLORREFToQColor(colour));
}

void Keep(UI_ColorLabel const* label, PR_Preferences::Color& colour)
{
    if (label)
        colour = static_cast<PR_Preferences::Color>(VS_RGBA::QColorToCOLORREF(label->GetColor()));
}

QString TwoDecimals(float value)
{
    return QString::asprintf("%.2f", static_cast<double>(value));
}

bool Accepted(QLineEdit const* edit)
{
    QValidator const* const validator = edit->validator();
    if (!validator)
        return true;
    QString text = edit->text();
    int position = 0;
    return validator->validate(text, position) == QValidator::Acceptable;
}

// Empty: the system's chooser.
PR_PreferencesDlg::FolderChooser& ChooserInPlace()
{
    static PR_PreferencesDlg::FolderChooser chooser;
    return chooser;
}

QString ChooseFolder(QWidget* parent, QString const& start)
{
    if (ChooserInPlace())
        return ChooserInPlace()(parent, start);
    return QFileDialog::getExistingDirectory(parent, QString(), start, QFileDialog::ShowDirsOnly);
}

// The restart notice of the anti-aliasing box is shown once a run.
bool sFirstTime = true;
} // namespace

PR_CommandListItem::PR_CommandListItem(QListWidget* list, QString const& id, QString const& text)
    : QListWidgetItem(text, list), m_id(id)
{
}

PR_CommandListItem::~PR_CommandListItem() = default;

void PR_PreferencesDlg::SetFolderChooser(FolderChooser chooser)
{
    ChooserInPlace() = std::move(chooser);
}

PR_PreferencesDlg::PR_PreferencesDlg(PR_Preferences* preferences, UI_Accelerators* accelerators,
                                     QWidget* parent, char const* name)
    : UI_DialogController(parent, name), m_preferences(preferences), m_accelerators(accelerators)
{
    LoadDialog("forms/PR_PreferencesDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    if (!dialog || !m_preferences)
        return;
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::CustomizeWindowHint);
    FindControls();
    if (m_tabWidget)
        m_tabWidget->setCurrentIndex(0);

    if (m_rendererType)
    {
        m_rendererType->addItem(QStringLiteral("OpenGL"));
        m_indexOfRendererType[kOpenGLRenderer] = 0;
        m_rendererTypeOfIndex[0] = kOpenGLRenderer;
        if (m_rendererType->count() <= 1)
        {
            m_rendererType->hide();
            // Its caption goes with it.
            for (QLabel* const label : dialog->findChildren<QLabel*>())
                if (label->buddy() == m_rendererType)
                    label->hide();
        }
    }

    if (m_texturesImagesSlider)
        connect(m_texturesImagesSlider, &QSlider::valueChanged, this,
                &PR_PreferencesDlg::OnTextureResolutionChanged);
    if (m_useFSAACheckBox)
        connect(m_useFSAACheckBox, &QCheckBox::clicked, this, &PR_PreferencesDlg::OnFSAAClicked);
    if (m_tabWidget)
        connect(m_tabWidget, &QTabWidget::currentChanged, this, &PR_PreferencesDlg::OnPageChanged);
    if (m_globalLibraryBrowseButton)
        connect(m_globalLibraryBrowseButton, &QPushButton::clicked, this,
                &PR_PreferencesDlg::OnGlobalLibraryBrowseButtonClicked);
    if (m_showAllTipsAgainButton)
        connect(m_showAllTipsAgainButton, &QPushButton::clicked, this,
                &PR_PreferencesDlg::OnShowAllTipsAgainButtonClicked);
    if (m_coordinateUnitsComboBox && m_showUnitsCheckBox)
        connect(m_coordinateUnitsComboBox, &QComboBox::activated, this,
                &PR_PreferencesDlg::OnCoordinateUnitsComboBoxActivated);
    if (m_categoryComboBox)
        connect(m_categoryComboBox, &QComboBox::textActivated, this, &PR_PreferencesDlg::OnCategoryChanged);
    if (m_commandListBox)
        connect(m_commandListBox, &QListWidget::currentItemChanged, this,
                [this](QListWidgetItem* current, QListWidgetItem*) { OnCommandChanged(current); });
    if (m_newShortcutButton)
        connect(m_newShortcutButton, &UI_HotKeyButton::valueChanged, this,
                &PR_PreferencesDlg::OnShortcutChanged);
    if (m_removeButton)
        connect(m_removeButton, &QPushButton::clicked, this, &PR_PreferencesDlg::OnRemoveButtonClicked);
    if (m_resetAllButton)
        connect(m_resetAllButton, &QPushButton::clicked, this, &PR_PreferencesDlg::OnResetAllButtonClicked);
    if (m_shortcutOverrideButton)
    {
        connect(m_shortcutOverrideButton, &QPushButton::clicked, this,
                &PR_PreferencesDlg::OnShortcutOverride);
        m_shortcutOverrideButton->setEnabled(false);
    }
    if (m_accelerators)
        m_accelerators->GetKeySequenceMap(m_keySequences);

    m_OKCancelButtons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));

    LoadGeneralPage();
    LoadShortcutsPage();
    LoadInterfacePage();
    LoadLightTablePage();
    LoadDisplayPage();
    LoadScenePlanningPage();

    PR_PrefsGUI::GetInstance()->ApplyBackground(dialog);
}

PR_PreferencesDlg::~PR_PreferencesDlg() = default;

void PR_PreferencesDlg::FindControls()
{
    QDialog* const dialog = GetDialog();
    auto const find = [dialog](auto*& control, char const* name)
    {
        using Control = std::remove_pointer_t<std::remove_reference_t<decltype(control)>>;
        control = dialog->findChild<Control*>(QString::fromLatin1(name));
    };
    find(m_tabWidget, "m_tabWidget");
    find(m_backgroundFrame, "backgroundFrame");
    find(m_backgroundCombo, "_backgroundCombo");
    find(m_userNameEdit, "m_userNameEdit");
    find(m_copyrightEdit, "m_copyrightEdit");
    find(m_globalLibraryEdit, "m_globalLibraryEdit");
    find(m_globalLibraryBrowseButton, "m_globalLibraryBrowseButton");
    find(m_atStartupCombo, "m_atStartupCombo");
    find(m_singleCellSelectionCheckBox, "m_singleCellSelectionCheckBox");
    find(m_showAllTipsAgainButton, "m_showAllTipsAgainButton");

    find(m_categoryComboBox, "m_categoryComboBox");
    find(m_commandListBox, "m_commandListBox");
    find(m_descriptionLabel, "m_descriptionLabel");
    find(m_currentKeyLabel, "m_currentKeyLabel");
    find(m_newShortcutButton, "m_newShortcutButton");
    find(m_currentlyAssignedToTextEdit, "m_currentlyAssignedToTextEdit");
    find(m_shortcutOverrideButton, "m_shortcutOverrideButton");
    find(m_removeButton, "m_removeButton");
    find(m_resetAllButton, "m_resetAllButton");

    find(m_elementColorsGroupBox, "m_elementColorsGroupBox");
    if (m_elementColorsGroupBox)
    {
        struct Element
        {
            char const* name;
            AS_DopeSheetLevelType::LevelTypes type;
        };
        Element const elements[] = {{"m_drawingPixmap", AS_DopeSheetLevelType::eVectorDrawing},
                                    {"m_imagesPixmap", AS_DopeSheetLevelType::eBitmapDrawing},
                                    {"m_soundsPixmap", AS_DopeSheetLevelType::eSound},
                                    {"m_pegsPixmap", AS_DopeSheetLevelType::ePeg},
                                    {"m_camerasPixmap", AS_DopeSheetLevelType::eCamera},
                                    {"m_mediaPixmap", AS_DopeSheetLevelType::eMedia},
                                    {"m_effectsPixmap", AS_DopeSheetLevelType::eEffect},
                                    {"m_effectParametersPixmap", AS_DopeSheetLevelType::eParamGroup},
                                    {"m_bonesPixmap", AS_DopeSheetLevelType::eBone}};
        for (Element const& element : elements)
        {
            UI_ColorLabel* label = nullptr;
            find(label, element.name);
            if (label)
                m_elementColors.emplace_back(label, element.type);
        }
        find(m_drawingCameraPixmap, "m_drawingCameraPixmap");
    }
    find(m_timeMeasurementComboBox, "m_timeMeasurementComboBox");
    find(m_workspaceModeComboBox, "m_workspaceModeComboBox");

    find(m_staticEnableShadeCheckBox, "m_staticEnableShadeCheckBox");
    find(m_autoEnableShadeCheckBox, "m_autoEnableShadeCheckBox");
    find(m_OSTransparent, "_OSTransparent");
    find(m_enableColorShadingCheckBox, "m_enableColorShadingCheckBox");
    find(m_previousDrawingColorPixmap, "m_previousDrawingColorPixmap");
    find(m_nextDrawingColorPixmap, "m_nextDrawingColorPixmap");
    // The onion-skin lists are found by name alone.
    m_onionSkinPrev =
        qobject_cast<QComboBox*>(dialog->findChild<QObject*>(QStringLiteral("m_onionSkinPrev")));
    m_onionSkinNext =
        qobject_cast<QComboBox*>(dialog->findChild<QObject*>(QStringLiteral("m_onionSkinNext")));

    find(m_rendererType, "rendererType");
    find(m_smoothTexturesCheckBox, "m_smoothTexturesCheckBox");
    find(m_smoothToolsCheckBox, "m_smoothToolsCheckBox");
    find(m_smoothPegsCheckBox, "m_smoothPegsCheckBox");
    find(m_useFSAACheckBox, "m_useFSAACheckBox");
    find(m_useHardwareShadersCheckBox, "m_useHardwareShadersCheckBox");
    find(m_texturesImagesSlider, "m_texturesImagesSlider");
    find(m_maxResolutionLabel, "_maxResolutionLabel");
    find(m_bitmapMemoryUsageSlider, "m_bitmapMemoryUsageSlider");
    find(m_memUsageLabel, "_memUsageLabel");
    find(m_tabletEventsIgnored, "_tabletEventsIgnored");
    find(m_tabletEventsByQt, "_tabletEventsByQt");
    find(m_useStencilForPencils, "_useStencilForPencils");

    find(m_scenePlanningPage, "m_scenePlanningPage");
    find(m_defaultTensionEdit, "m_defaultTensionEdit");
    find(m_defaultContinuityEdit, "m_defaultContinuityEdit");
    find(m_defaultBiasEdit, "m_defaultBiasEdit");
    find(m_coordinateUnitsComboBox, "m_coordinateUnitsComboBox");
    find(m_showUnitsCheckBox, "m_showUnitsCheckBox");
    find(m_createConstantKeyFrameCheckBox, "m_createConstantKeyFrameCheckBox");
    find(m_useBoxHighlightingCheckBox, "m_useBoxHighlightingCheckBox");
    find(m_createLinearSplineCheckBox, "m_createLinearSplineCheckBox");
    find(m_selectionVisible, "m_selectionVisible");
}

// ---- General ---------------------------------------------------------------------------------------------

void PR_PreferencesDlg::LoadGeneralPage()
{
    PR_PrefsGUI const* const gui = PR_PrefsGUI::GetInstance();
    if (m_backgroundCombo)
    {
        QDir const folder(RM_CoreResource::RM_AppBGPixFolderPath().ToQString());
        QStringList const names = folder.entryList(
            {QStringLiteral("*.*")}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (QString const& name : names)
        {
            QString const path = folder.absoluteFilePath(name);
            QPixmap const picture(path);
            if (picture.isNull())
                continue;
            m_pictures.push_back(name);
            m_backgroundCombo->addItem(QIcon(picture), QString(), path);
        }
        QSize const size = m_backgroundCombo->iconSize();
        QPixmap swatch(size);
        swatch.fill(Qt::transparent);
        {
            QPainter painter(&swatch);
            painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
            painter.setPen(QPen(Qt::black));
            painter.drawRect(0, 0, size.width() - 2, size.height() - 2);
        }
        m_colors.push_back(0xFFFFFF);
        m_backgroundCombo->addItem(QIcon(swatch), QString(), static_cast<uint>(0xFFFFFF));

        if (gui->m_useAppBGImage)
        {
            // The stored picture is found by its exact file name: names are not patterns.
            QString const stored = QFileInfo(gui->m_appBGImage.GetFilePath().ToQString()).fileName();
            for (std::size_t i = 0; i < m_pictures.size(); ++i)
                if (m_pictures[i] == stored)
                {
                    m_backgroundCombo->setCurrentIndex(static_cast<int>(i));
                    break;
                }
        }
        else
        {
            for (std::size_t i = 0; i < m_colors.size(); ++i)
                if (m_colors[i] == gui->m_appBGColor)
                {
                    m_backgroundCombo->setCurrentIndex(static_cast<int>(m_pictures.size() + i));
                    break;
                }
        }
    }
    if (m_userNameEdit)
        m_userNameEdit->setText(m_preferences->m_templateAuthorName.ToQString());
    if (m_copyrightEdit)
        m_copyrightEdit->setText(m_preferences->m_templateCopyright.ToQString());
    m_globalLibraryFolder = m_preferences->m_globalTemplatePath;
    if (m_globalLibraryEdit)
        m_globalLibraryEdit->setText(m_globalLibraryFolder.GetDisplayFilePath(true).ToQString());
    if (m_atStartupCombo)
    {
        m_atStartupCombo->clear();
        m_atStartupCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (char const* text : {QT_TRANSLATE_NOOP("PR_PreferencesDlg", "Show Start Page"),
                                 QT_TRANSLATE_NOOP("PR_PreferencesDlg", "Load last loaded project"),
                                 QT_TRANSLATE_NOOP("PR_PreferencesDlg", "Show Open Project dialog"),
                                 QT_TRANSLATE_NOOP("PR_PreferencesDlg", "Show New Project dialog"),
                                 QT_TRANSLATE_NOOP("PR_PreferencesDlg", "Open new default project")})
            m_atStartupCombo->addItem(PreferencesTr::PR_PreferencesDlg::tr(text));
        int const stored = m_preferences->PreferredStartup();
        m_atStartupCombo->setCurrentIndex(stored >= 0 && stored < kStartupChoices ? stored : 0);
    }
    Display(m_singleCellSelectionCheckBox, !m_preferences->m_oldTimelineSelection);
}

void PR_PreferencesDlg::SaveGeneralPage()
{
    PR_PrefsGUI* const gui = PR_PrefsGUI::GetInstance();
    if (m_backgroundCombo && m_backgroundCombo->currentIndex() >= 0)
    {
        int const position = m_backgroundCombo->currentIndex();
        QVariant const data = m_backgroundCombo->itemData(position);
        if (static_cast<std::size_t>(position) < m_pictures.size())
        {
            gui->m_useAppBGImage = true;
            gui->m_appBGImage = PL_FileSpec(UT_String(data.toString()));
        }
        else
        {
            gui->m_useAppBGImage = false;
            gui->m_appBGColor = data.toUInt();
        }
    }
    if (m_userNameEdit)
        m_preferences->m_templateAuthorName = UT_String(m_userNameEdit->text());
    if (m_copyrightEdit)
        m_preferences->m_templateCopyright = UT_String(m_copyrightEdit->text());
    m_preferences->m_globalTemplatePath = m_globalLibraryFolder;
    if (m_atStartupCombo)
    {
        int const position = m_atStartupCombo->currentIndex();
        m_preferences->SetPreferredStartup(position >= 0 && position < kStartupChoices ? position : 0);
    }
    if (m_singleCellSelectionCheckBox)
        m_preferences->m_oldTimelineSelection = !m_singleCellSelectionCheckBox->isChecked();
}

void PR_PreferencesDlg::OnGlobalLibraryBrowseButtonClicked()
{
    QString const chosen = ChooseFolder(GetDialog(), m_globalLibraryFolder.GetFilePath().ToQString());
    if (chosen.isEmpty())
        return;
    m_globalLibraryFolder = PL_FileSpec(UT_String(chosen));
    if (m_globalLibraryEdit)
    {
        m_globalLibraryEdit->setText(m_globalLibraryFolder.GetDisplayFilePath(true).ToQString());
        UT_MessageBox(UT_MessageHandler::eInfo,
                      UT_String(PreferencesTr::PR_PreferencesDlg::tr("Zorvane Studio")),
                      UT_String(PreferencesTr::PR_PreferencesDlg::tr(
                          "This change will be applied to all new animation sets.")));
    }
}

void PR_PreferencesDlg::OnShowAllTipsAgainButtonClicked()
{
    ShowMeAllAnnoyingMessageAgain();
}

// ---- Shortcuts -------------------------------------------------------------------------------------------

void PR_PreferencesDlg::LoadShortcutsPage()
{
    if (!m_categoryComboBox)
        return;
    m_categoryComboBox->clear();
    std::set<QString> categories;
    if (m_accelerators)
        m_accelerators->GetCategories(UI_Accelerators::GlobalMode, categories);
    for (QString const& category : categories)
        m_categoryComboBox->addItem(category);
    if (m_categoryComboBox->count() > 0)
        m_categoryComboBox->setCurrentIndex(0);
    OnCategoryChanged(m_categoryComboBox->currentText());
}

PR_CommandListItem* PR_PreferencesDlg::SelectedCommand() const
{
    return m_commandListBox ? dynamic_cast<PR_CommandListItem*>(m_commandListBox->currentItem()) : nullptr;
}

void PR_PreferencesDlg::OnCategoryChanged(QString const& category)
{
    std::set<QString> ids;
    if (m_accelerators)
        m_accelerators->GetActionIds(UI_Accelerators::GlobalMode, category, ids);
    if (m_commandListBox)
    {
        m_commandListBox->clear();
        for (QString const& id : ids)
            if (GUT_Action const* const action = m_accelerators->GetAction(id))
                m_commandListBox->addItem(
                    new PR_CommandListItem(nullptr, id, action->text().remove(QLatin1Char('&'))));
        m_commandListBox->sortItems(Qt::AscendingOrder);
        if (m_commandListBox->count() > 0)
            m_commandListBox->setCurrentRow(0);
    }
    OnCommandChanged(SelectedCommand());
}

void PR_PreferencesDlg::OnCommandChanged(QListWidgetItem* item)
{
    auto const* const command = dynamic_cast<PR_CommandListItem*>(item);
    QKeySequence sequence;
    QString description;
    if (command)
    {
        auto const found = m_keySequences.find(command->GetId());
        if (found != m_keySequences.end())
            sequence = found->second.first;
        if (m_accelerators)
            m_accelerators->GetActionDescription(command->GetId(), description);
    }
    if (m_newShortcutButton)
        m_newShortcutButton->SetKeySequence(sequence);
    if (m_descriptionLabel)
        m_descriptionLabel->setText(description);
    if (m_currentKeyLabel && m_newShortcutButton)
        m_currentKeyLabel->setText(m_newShortcutButton->text());
    if (m_currentlyAssignedToTextEdit)
        m_currentlyAssignedToTextEdit->clear();
    m_conflictingId.clear();
    if (m_shortcutOverrideButton)
        m_shortcutOverrideButton->setEnabled(false);
}

void PR_PreferencesDlg::OnShortcutChanged()
{
    if (m_shortcutOverrideButton)
        m_shortcutOverrideButton->setEnabled(false);
    PR_CommandListItem* const selected = SelectedCommand();
    if (!selected || !m_newShortcutButton || !m_accelerators)
        return;
    QKeySequence const typed = m_newShortcutButton->KeySequence();
    if (UI_Accelerators::IsProhibited(typed))
    {
        if (m_currentlyAssignedToTextEdit)
            m_currentlyAssignedToTextEdit->setPlainText(
                PreferencesTr::PR_PreferencesDlg::tr("Cant map to this key"));
        return;
    }
    UI_Accelerators::Mode selectedMode = UI_Accelerators::GlobalMode;
    m_accelerators->GetActionMode(selected->GetId(), selectedMode);
    for (auto const& [id, entry] : m_keySequences)
    {
        if (id == selected->GetId() || entry.first != typed)
            continue;
        UI_Accelerators::Mode const mode = entry.second;
        bool const conflicts = mode == UI_Accelerators::GlobalMode ||
                               selectedMode == UI_Accelerators::GlobalMode || mode == selectedMode;
        if (!conflicts)
            continue;
        QString holder;
        m_accelerators->GetActionDescription(id, holder);
        if (holder.isEmpty())
            if (GUT_Action const* const action = m_accelerators->GetAction(id))
                holder = action->text();
        if (m_currentlyAssignedToTextEdit)
            m_currentlyAssignedToTextEdit->setPlainText(holder);
        m_conflictingId = id;
        if (m_shortcutOverrideButton)
            m_shortcutOverrideButton->setEnabled(true);
        return;
    }
    m_keySequences[selected->GetId()].first = typed;
    OnCommandChanged(selected);
}

void PR_PreferencesDlg::OnShortcutOverride()
{
    PR_CommandListItem* const selected = SelectedCommand();
    if (m_conflictingId.isEmpty() || !selected || !m_newShortcutButton)
        return;
    m_keySequences[m_conflictingId].first = QKeySequence();
    m_keySequences[selected->GetId()].first = m_newShortcutButton->KeySequence();
    OnCommandChanged(selected);
}

void PR_PreferencesDlg::OnRemoveButtonClicked()
{
    PR_CommandListItem* const selected = SelectedCommand();
    if (selected)
        m_keySequences[selected->GetId()].first = QKeySequence();
    OnCommandChanged(selected);
}

void PR_PreferencesDlg::OnResetAllButtonClicked()
{
    if (m_accelerators)
        m_accelerators->LoadFromDefaults(m_keySequences);
    OnCommandChanged(SelectedCommand());
}

// ---- Interface and Light Table ---------------------------------------------------------------------------

void PR_PreferencesDlg::LoadInterfacePage()
{
    if (m_elementColorsGroupBox)
    {
        for (auto const& [label, type] : m_elementColors)
            Display(label, m_preferences->GetLevelTypeColor(AS_DopeSheetLevelType(type)));
        Display(m_drawingCameraPixmap, m_preferences->m_drawingViewBGColor);
    }
    if (m_timeMeasurementComboBox)
    {
        m_timeMeasurementComboBox->clear();
        m_timeMeasurementComboBox->addItem(PreferencesTr::PR_PreferencesDlg::tr("Frames"));
        m_timeMeasurementComboBox->addItem(PreferencesTr::PR_PreferencesDlg::tr("Feet and Frames"));
        m_timeMeasurementComboBox->setCurrentIndex(m_preferences->m_timeMeasurementUnit - 1);
    }
    if (m_workspaceModeComboBox)
    {
        m_workspaceModeComboBox->clear();
        m_workspaceModeComboBox->addItem(PreferencesTr::PR_PreferencesDlg::tr("Docking Windows"));
        m_workspaceModeComboBox->addItem(PreferencesTr::PR_PreferencesDlg::tr("Floating Windows"));
        m_workspaceModeComboBox->setCurrentIndex(m_preferences->LayoutMode());
    }
}

void PR_PreferencesDlg::SaveInterfacePage()
{
    if (m_elementColorsGroupBox)
    {
        for (auto const& [label, type] : m_elementColors)
        {
            PR_Preferences::Color& colour = m_preferences->m_levelTypeColors[AS_DopeSheetLevelType(type)];
            Keep(label, colour);
            // Skeletons are drawn in their bones' colour.
            if (type == AS_DopeSheetLevelType::eBone)
                m_preferences->m_levelTypeColors[AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSkeleton)] =
                    colour;
        }
        Keep(m_drawingCameraPixmap, m_preferences->m_drawingViewBGColor);
    }
    if (m_timeMeasurementComboBox)
        m_preferences->m_timeMeasurementUnit = m_timeMeasurementComboBox->currentIndex() + 1;
    if (m_workspaceModeComboBox)
        m_preferences->SetLayoutMode(m_workspaceModeComboBox->currentIndex());
}

void PR_PreferencesDlg::LoadLightTablePage()
{
    Display(m_staticEnableShadeCheckBox, m_preferences->m_enableSLTShade);
    Display(m_autoEnableShadeCheckBox, m_preferences->m_enableALTShade);
    Display(m_OSTransparent, m_preferences->m_enableOSTransparency);
    Display(m_enableColorShadingCheckBox, m_preferences->m_enableOSShade);
    Display(m_previousDrawingColorPixmap, m_preferences->m_onionSkinColorBefore);
    Display(m_nextDrawingColorPixmap, m_preferences->m_onionSkinColorAfter);
    PR_PrefsRend const* const render = PR_PrefsRend::GetInstance();
    if (m_onionSkinPrev)
        m_onionSkinPrev->setCurrentIndex(render->OnionSkinPrev());
    if (m_onionSkinNext)
        m_onionSkinNext->setCurrentIndex(render->OnionSkinNext());
}

void PR_PreferencesDlg::SaveLightTablePage()
{
    Keep(m_staticEnableShadeCheckBox, m_preferences->m_enableSLTShade);
    Keep(m_autoEnableShadeCheckBox, m_preferences->m_enableALTShade);
    Keep(m_OSTransparent, m_preferences->m_enableOSTransparency);
    Keep(m_enableColorShadingCheckBox, m_preferences->m_enableOSShade);
    Keep(m_previousDrawingColorPixmap, m_preferences->m_onionSkinColorBefore);
    Keep(m_nextDrawingColorPixmap, m_preferences->m_onionSkinColorAfter);
    PR_PrefsRend* const render = PR_PrefsRend::GetInstance();
    if (m_onionSkinPrev)
        render->m_onionSkinPrev = m_onionSkinPrev->currentIndex();
    if (m_onionSkinNext)
        render->m_onionSkinNext = m_onionSkinNext->currentIndex();
}

// ---- Display ---------------------------------------------------------------------------------------------

void PR_PreferencesDlg::ShowMaximumResolution()
{
    if (!m_maxResolutionLabel || !m_texturesImagesSlider)
        return;
    int width = 0;
    int height = 0;
    PR_Preferences::GetMaxBmpResFromSliderValue(m_texturesImagesSlider->value(), width, height);
    if (width == -1 && height == -1)
        m_maxResolutionLabel->setText(PreferencesTr::PR_PreferencesDlg::tr("(Full)"));
    else
        m_maxResolutionLabel->setText(QString::asprintf(
            PreferencesTr::PR_PreferencesDlg::tr("(%dx%d)").toUtf8().constData(), width, height));
}

void PR_PreferencesDlg::LoadDisplayPage()
{
    if (m_rendererType)
    {
        auto const found = m_indexOfRendererType.find(m_preferences->RendererType());
        m_rendererType->setCurrentIndex(found == m_indexOfRendererType.end() ? 0 : found->second);
    }
    Display(m_smoothTexturesCheckBox, m_preferences->m_smoothTextures);
    Display(m_smoothToolsCheckBox, m_preferences->m_smoothTools);
    Display(m_smoothPegsCheckBox, m_preferences->m_smoothPegs);
    Display(m_useFSAACheckBox, m_preferences->m_openGLFSAA);
    Display(m_useHardwareShadersCheckBox, m_preferences->m_hardwareShaders);
    if (m_texturesImagesSlider)
    {
        QSignalBlocker const quiet(m_texturesImagesSlider);
        m_texturesImagesSlider->setRange(0, 5);
        m_texturesImagesSlider->setSingleStep(1);
        m_texturesImagesSlider->setValue(m_preferences->m_bitmapResolutionSliderValue);
        ShowMaximumResolution();
    }
    if (m_bitmapMemoryUsageSlider)
    {
        m_bitmapMemoryUsageSlider->setRange(1, 100);
        m_bitmapMemoryUsageSlider->setValue(m_preferences->GetMaximumBitmapMemoryPercent());
        connect(m_bitmapMemoryUsageSlider, &QSlider::valueChanged, this,
                &PR_PreferencesDlg::OnMemSliderChanged);
    }
    Display(m_tabletEventsIgnored, m_preferences->m_tabletIgnored);
    Display(m_tabletEventsByQt, m_preferences->m_tabletHandledByQt);
    Display(m_useStencilForPencils, !m_preferences->m_useStencilForPencils);
    if (m_memUsageLabel)
        m_memUsageLabel->setText(QStringLiteral("(~ ") +
                                 QString::number(m_preferences->GetMaximumBitmapMemory() / 1000000) +
                                 QStringLiteral(" MB)"));
}

void PR_PreferencesDlg::OnTextureResolutionChanged(int)
{
    ShowMaximumResolution();
}

void PR_PreferencesDlg::OnMemSliderChanged(int value)
{
    m_preferences->SetMaximumBitmapMemoryPercent(value);
    if (m_memUsageLabel)
        m_memUsageLabel->setText(QStringLiteral("(~") +
                                 QString::number(PR_Preferences::GetMaximumBitmapMemory(value) / 1000000) +
                                 QStringLiteral(" MB)"));
}

void PR_PreferencesDlg::OnFSAAClicked()
{
    if (!sFirstTime)
        return;
    sFirstTime = false;
    UT_InfoMessage(UT_String(PreferencesTr::PR_PreferencesDlg::tr(
        "This change only takes effect after restarting the application.")));
}

void PR_PreferencesDlg::SaveDisplayPage()
{
    if (m_rendererType)
    {
        auto const found = m_rendererTypeOfIndex.find(m_rendererType->currentIndex());
        m_preferences->SetRendererType(found == m_rendererTypeOfIndex.end() ? kOpenGLRenderer
                                                                            : found->second);
    }
    Keep(m_smoothTexturesCheckBox, m_preferences->m_smoothTextures);
    Keep(m_smoothToolsCheckBox, m_preferences->m_smoothTools);
    Keep(m_smoothPegsCheckBox, m_preferences->m_smoothPegs);
    Keep(m_useFSAACheckBox, m_preferences->m_openGLFSAA);
    Keep(m_useHardwareShadersCheckBox, m_preferences->m_hardwareShaders);
    if (m_texturesImagesSlider)
    {
        bool const changed = m_texturesImagesSlider->value() != m_preferences->m_bitmapResolutionSliderValue;
        m_preferences->m_bitmapResolutionSliderValue = m_texturesImagesSlider->value();
        ShowMaximumResolution();
        if (changed)
        {
            // Textures made at the old limit are dropped, so that they are made again at the new one.
            VS_CanvasObjManager::Instance()->FlushAllTextures();
            UT_Cache::Instance()->RemoveSingleFile(UT_Cache::eBitmapBuffer);
        }
    }
    Keep(m_tabletEventsIgnored, m_preferences->m_tabletIgnored);
    Keep(m_tabletEventsByQt, m_preferences->m_tabletHandledByQt);
    if (m_bitmapMemoryUsageSlider)
    {
        m_preferences->SetMaximumBitmapMemoryPercent(m_bitmapMemoryUsageSlider->value());
        UT_SimpleCacheMgr::Instance()->SetMaximumTotalMemoryUsage(m_preferences->GetMaximumBitmapMemory());
    }
    if (m_useStencilForPencils)
        m_preferences->m_useStencilForPencils = !m_useStencilForPencils->isChecked();
}

// ---- Scene Planning --------------------------------------------------------------------------------------

void PR_PreferencesDlg::LoadScenePlanningPage()
{
    std::pair<QLineEdit*, float> const values[] = {{m_defaultTensionEdit, m_preferences->m_tension},
                                                   {m_defaultContinuityEdit, m_preferences->m_continuity},
                                                   {m_defaultBiasEdit, m_preferences->m_bias}};
    for (auto const& [edit, value] : values)
    {
        if (!edit)
            continue;
        edit->setText(TwoDecimals(value));
        auto* const validator = new QDoubleValidator(-1.0, 1.0, 1000, edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        validator->setLocale(QLocale::c());
        edit->setValidator(validator);
    }
    Display(m_showUnitsCheckBox, m_preferences->m_showUnits);
    if (m_coordinateUnitsComboBox)
    {
        m_coordinateUnitsComboBox->clear();
        m_coordinateUnitsComboBox->addItem(PreferencesTr::PR_PreferencesDlg::tr("centimeters"));
        m_coordinateUnitsComboBox->addItem(PreferencesTr::PR_PreferencesDlg::tr("inches"));
        m_coordinateUnitsComboBox->addItem(PreferencesTr::PR_PreferencesDlg::tr("fields"));
        int const unit = m_preferences->m_coordinateUnit;
        m_coordinateUnitsComboBox->setCurrentIndex(unit == 1 ? 1 : unit == 3 ? 2 : 0);
        OnCoordinateUnitsComboBoxActivated(m_coordinateUnitsComboBox->currentIndex());
    }
    Display(m_createConstantKeyFrameCheckBox, m_preferences->m_createConstantKeyFrame);
    Display(m_useBoxHighlightingCheckBox, m_preferences->m_useBoxHiliting);
    Display(m_createLinearSplineCheckBox, m_preferences->m_useLinearSpline);
    Display(m_selectionVisible, m_preferences->m_selectionAlwaysVisible);
}

void PR_PreferencesDlg::OnCoordinateUnitsComboBoxActivated(int index)
{
    if (!m_showUnitsCheckBox)
        return;
    // Units are shown whenever they are not fields.
    if (index == 2)
        m_showUnitsCheckBox->setEnabled(true);
    else
    {
        m_showUnitsCheckBox->setEnabled(false);
        m_showUnitsCheckBox->setChecked(true);
    }
}

void PR_PreferencesDlg::SaveScenePlanningPage()
{
    std::pair<QLineEdit*, float*> const values[] = {{m_defaultTensionEdit, &m_preferences->m_tension},
                                                    {m_defaultContinuityEdit, &m_preferences->m_continuity},
                                                    {m_defaultBiasEdit, &m_preferences->m_bias}};
    for (auto const& [edit, value] : values)
        if (edit)
        {
            bool converted = false;
            double const number = edit->text().toDouble(&converted);
            *value = converted ? static_cast<float>(number) : 0.0f;
        }
    if (m_coordinateUnitsComboBox)
    {
        int const position = m_coordinateUnitsComboBox->currentIndex();
        m_preferences->m_coordinateUnit = position == 1 ? 1 : position == 2 ? 3 : 0;
    }
    Keep(m_showUnitsCheckBox, m_preferences->m_showUnits);
    Keep(m_createConstantKeyFrameCheckBox, m_preferences->m_createConstantKeyFrame);
    Keep(m_useBoxHighlightingCheckBox, m_preferences->m_useBoxHiliting);
    Keep(m_createLinearSplineCheckBox, m_preferences->m_useLinearSpline);
    Keep(m_selectionVisible, m_preferences->m_selectionAlwaysVisible);
}

bool PR_PreferencesDlg::ValidateScenePlanningPage()
{
    std::pair<QLineEdit*, float> const values[] = {{m_defaultTensionEdit, m_preferences->m_tension},
                                                   {m_defaultContinuityEdit, m_preferences->m_continuity},
                                                   {m_defaultBiasEdit, m_preferences->m_bias}};
    bool failed = false;
    for (auto const& [edit, stored] : values)
        if (edit && !Accepted(edit))
        {
            edit->setText(TwoDecimals(stored));
            failed = true;
        }
    if (!failed)
        return true;
    if (m_tabWidget && m_scenePlanningPage)
        m_tabWidget->setCurrentWidget(m_scenePlanningPage);
    UT_MessageBox(UT_MessageHandler::eInfo, UT_String(PreferencesTr::PR_PreferencesDlg::tr("Invalid input")),
                  UT_String(QStringLiteral("The value must remain between -1.0 and 1.0.\n[E1109]")));
    return false;
}

void PR_PreferencesDlg::OnPageChanged(int index)
{
    if (!m_scenePlanningPage || !m_tabWidget)
        return;
    if (m_tabWidget->widget(index) != m_scenePlanningPage)
        (void)ValidateScenePlanningPage();
}

void PR_PreferencesDlg::Accept()
{
    if (m_scenePlanningPage && !ValidateScenePlanningPage())
        return;
    SaveGeneralPage();
    if (m_accelerators)
        m_accelerators->LoadFromKeySequenceMap(m_keySequences);
    SaveInterfacePage();
    SaveLightTablePage();
    SaveDisplayPage();
    SaveScenePlanningPage();
    UI_DialogController::Accept();
}
