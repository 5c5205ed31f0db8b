#pragma once
// The modal preferences dialog: six pages (General, Shortcuts, Interface, Light Table, Display, Scene
// Planning) over the preferences store, the render preferences, the GUI preferences' background and the
// action registry's shortcuts. The pages are a working copy: OK writes them back to the preference objects,
// Cancel drops them. Two things take effect at once whatever the outcome: the bitmap memory percentage (as
// the slider moves) and forgetting the "Don't show this again" choices.
#include "UI_Accelerators.h"
#include "UI_DialogController.h"

#include "PL_FileSpec.h"

#include <QListWidgetItem>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class PR_Preferences;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
class QTextEdit;
class UI_ColorLabel;
class UI_HotKeyButton;
class UI_OKCancelButtons;

// A command of the Shortcuts page's list: its text, and the action it stands for.
class PR_CommandListItem : public QListWidgetItem
{
public:
    PR_CommandListItem(QListWidget* list, QString const& id, QString const& text);
    ~PR_CommandListItem() override;
    QString const& GetId() const { return m_id; }

private:
    QString m_id;
};

class PR_PreferencesDlg : public UI_DialogController
{
    Q_OBJECT
public:
    PR_PreferencesDlg(PR_Preferences* preferences, UI_Accelerators* accelerators, QWidget* parent,
                      char const* name);
    ~PR_PreferencesDlg() override;

    // The Scene Planning page's three values are numbers from -1.0 to 1.0; a field that is not gets its
    // stored value back, and the page is shown with the message.
    bool ValidateScenePlanningPage();

    // The folder chooser (parent, start folder) gives the chosen folder, empty when cancelled. Tests put
    // their own in place; an empty one brings back the system's.
    using FolderChooser = std::function<QString(QWidget* parent, QString const& start)>;
    static void SetFolderChooser(FolderChooser chooser);

    // The working copy of the shortcuts and the command whose keys the typed ones would take.
    UI_Accelerators::KeySequenceMap const& EditedKeySequences() const { return m_keySequences; }
    QString const& ConflictingCommand() const { return m_conflictingId; }

public slots:
    void OnPageChanged(int index);
    void OnGlobalLibraryBrowseButtonClicked();
    void OnShowAllTipsAgainButtonClicked();
    void OnCoordinateUnitsComboBoxActivated(int index);
    void OnMemSliderChanged(int value);
    void OnTextureResolutionChanged(int value);
    void OnFSAAClicked();
    void OnCategoryChanged(QString const& category);
    void OnCommandChanged(QListWidgetItem* item);
    void OnShortcutChanged();
    void OnShortcutOverride();
    void OnRemoveButtonClicked();
    void OnResetAllButtonClicked();

protected:
    void Accept() override;

private:
    void FindControls();
    void LoadGeneralPage();
    void SaveGeneralPage();
    void LoadShortcutsPage();
    void LoadInterfacePage();
    void SaveInterfacePage();
    void LoadLightTablePage();
    void SaveLightTablePage();
    void LoadDisplayPage();
    void SaveDisplayPage();
    void LoadScenePlanningPage();
    void SaveScenePlanningPage();
    void ShowMaximumResolution();
    PR_CommandListItem* SelectedCommand() const;

    PR_Preferences* m_preferences;
    UI_Accelerators* m_accelerators;

    QTabWidget* m_tabWidget = nullptr;
    UI_OKCancelButtons* m_OKCancelButtons = nullptr;
    QFrame* m_backgroundFrame = nullptr;
    // General.
    QComboBox* m_backgroundCombo = nullptr;
    QLineEdit* m_userNameEdit = nullptr;
    QLineEdit* m_copyrightEdit = nullptr;
    QLineEdit* m_globalLibraryEdit = nullptr;
    QPushButton* m_globalLibraryBrowseButton = nullptr;
    QComboBox* m_atStartupCombo = nullptr;
    QCheckBox* m_singleCellSelectionCheckBox = nullptr;
    QPushButton* m_showAllTipsAgainButton = nullptr;
    // Shortcuts.
    QComboBox* m_categoryComboBox = nullptr;
    QListWidget* m_commandListBox = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QLabel* m_currentKeyLabel = nullptr;
    UI_HotKeyButton* m_newShortcutButton = nullptr;
    QTextEdit* m_currentlyAssignedToTextEdit = nullptr;
    QPushButton* m_shortcutOverrideButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_resetAllButton = nullptr;
    // Interface.
    QGroupBox* m_elementColorsGroupBox = nullptr;
    std::vector<std::pair<UI_ColorLabel*, int>> m_elementColors; // label, level type
    UI_ColorLabel* m_drawingCameraPixmap = nullptr;
    QComboBox* m_timeMeasurementComboBox = nullptr;
    QComboBox* m_workspaceModeComboBox = nullptr;
    // Light Table.
    QCheckBox* m_staticEnableShadeCheckBox = nullptr;
    QCheckBox* m_autoEnableShadeCheckBox = nullptr;
    QCheckBox* m_OSTransparent = nullptr;
    QCheckBox* m_enableColorShadingCheckBox = nullptr;
    UI_ColorLabel* m_previousDrawingColorPixmap = nullptr;
    UI_ColorLabel* m_nextDrawingColorPixmap = nullptr;
    QComboBox* m_onionSkinPrev = nullptr;
    QComboBox* m_onionSkinNext = nullptr;
    // Display.
    QComboBox* m_rendererType = nullptr;
    QCheckBox* m_smoothTexturesCheckBox = nullptr;
    QCheckBox* m_smoothToolsCheckBox = nullptr;
    QCheckBox* m_smoothPegsCheckBox = nullptr;
    QCheckBox* m_useFSAACheckBox = nullptr;
    QCheckBox* m_useHardwareShadersCheckBox = nullptr;
    QSlider* m_texturesImagesSlider = nullptr;
    QLabel* m_maxResolutionLabel = nullptr;
    QSlider* m_bitmapMemoryUsageSlider = nullptr;
    QLabel* m_memUsageLabel = nullptr;
    QCheckBox* m_tabletEventsIgnored = nullptr;
    QCheckBox* m_tabletEventsByQt = nullptr;
    QCheckBox* m_useStencilForPencils = nullptr;
    // Scene Planning.
    QWidget* m_scenePlanningPage = nullptr;
    QLineEdit* m_defaultTensionEdit = nullptr;
    QLineEdit* m_defaultContinuityEdit = nullptr;
    QLineEdit* m_defaultBiasEdit = nullptr;
    QComboBox* m_coordinateUnitsComboBox = nullptr;
    QCheckBox* m_showUnitsCheckBox = nullptr;
    QCheckBox* m_createConstantKeyFrameCheckBox = nullptr;
    QCheckBox* m_useBoxHighlightingCheckBox = nullptr;
    QCheckBox* m_createLinearSplineCheckBox = nullptr;
    QCheckBox* m_selectionVisible = nullptr;

    PL_FileSpec m_globalLibraryFolder;
    std::vector<QString> m_pictures;
    std::vector<unsigned> m_colors;
    std::map<int, int> m_rendererTypeOfIndex;
    std::map<int, int> m_indexOfRendererType;
    UI_Accelerators::KeySequenceMap m_keySequences;
    QString m_conflictingId;
};
