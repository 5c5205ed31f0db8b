#include "CUI_ColorDlg.h"

#include "BM_Bitmap.h"
#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_GlobalColorEditorObservable.h"
#include "CM_Palette.h"
#include "CM_PaletteFileReader.h"
#include "CM_PaletteFileWriter.h"
#include "CM_PaletteList.h"
#include "CM_SingleVersionColor.h"
#include "CM_StylizedColor.h"
#include "CM_Texture.h"
#include "CM_TintFunc.h"
#include "CPenStyle.h"
#include "CUI_AddColorCommand.h"
#include "CUI_AddCorrectionColorCommand.h"
#include "CUI_AddPaletteCommand.h"
#include "CUI_ClonePaletteCommand.h"
#include "CUI_ColorListBox.h"
#include "CUI_EditColorCommand.h"
#include "CUI_ExportPaletteDlg.h"
#include "CUI_ImportPaletteCommand.h"
#include "CUI_RemoveColorCommand.h"
#include "CUI_RemovePaletteCommand.h"
#include "CUI_RenameFlavourCommand.h"
#include "CUI_RenamePaletteCommand.h"
#include "CUI_TexturePropertiesDlg.h"
#include "CUI_TintOffsetDlg.h"
#include "CUI_TintPaletteCommand.h"
#include "CUI_TypeChangePaletteCommand.h"
#include "ColorTr.h"
#include "GTL_BrushShapeWidgets.h"
#include "GUT_Action.h"
#include "GUT_ActionComboBox.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "GUT_FileDialog.h"
#include "GUT_ModalDialogs.h"
#include "PL_Bitmap.h"
#include "PL_FileSpec.h"
#include "RM_GuiResource.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <list>

namespace
{
std::list<GUT_Action*> Actions(std::initializer_list<char const*> ids)
{
    std::list<GUT_Action*> actions;
    if (UI_Accelerators const* registry = UI_DialogController::ActionRegistry())
        for (char const* id : ids)
            if (GUT_Action* action = registry->GetAction(QLatin1String(id)))
                actions.push_back(action);
    return actions;
}

void AddActions(QMenu* menu, std::initializer_list<char const*> ids)
{
    for (GUT_Action* action : Actions(ids))
        action->addTo(menu);
}

QWidget* MainWindow()
{
    return QApplication::activeWindow();
}
} // namespace

CUI_ColorDlg::CUI_ColorDlg(QWidget* parent, char const*) : GUT_PropertyPanel(parent, "CUI_ColorDlgForm")
{
    setObjectName(QStringLiteral("CUI_ColorDlgForm"));
    GUT_ActionTargetList::RegisterTarget(this);
}

CUI_ColorDlg::~CUI_ColorDlg()
{
    GUT_ActionTargetList::UnregisterTarget(this);
    if (m_list)
        m_list->RemoveObserver(this);
    if (m_penObserving)
        GR_GlobalPenStyleObservable::Instance().RemoveObserver(this);
    // The picker keeps a plain pointer to its client.
    if (CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
        picker && picker->GetListener() == this)
        picker->SetListener(nullptr, false);
}

void CUI_ColorDlg::FinishCreate()
{
    // The form loader names the panel after the form; actions find it by this name.
    setObjectName(QStringLiteral("CUI_ColorDlgForm"));
    m_paletteCombo = findChild<GUT_ActionComboBox*>(QStringLiteral("paletteNameList"));
    if (m_paletteCombo)
        connect(m_paletteCombo, qOverload<int>(&QComboBox::activated), this,
                &CUI_ColorDlg::OnSelchangePaletteName);
    m_styleCombo = findChild<GUT_ActionComboBox*>(QStringLiteral("paletteStyleList"));
    if (m_styleCombo)
        connect(m_styleCombo, qOverload<int>(&QComboBox::activated), this,
                &CUI_ColorDlg::OnSelchangePaletteTypeName);
    unsigned int const tint = palette().color(QPalette::Button).rgb();
    m_optionsButton = findChild<QToolButton*>(QStringLiteral("contextMenuButton"));
    if (m_optionsButton)
    {
        m_optionsButton->setIcon(
            RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/context.png"), tint));
        auto* menu = new QMenu(m_optionsButton);
        QMenu* palettes = menu->addMenu(ColorTr::CUI_ColorDlg::tr("&Palette"));
        AddActions(palettes, {"addPalette", "copyPalette", "renamePalette", "deletePalette", "exportPalette",
                              "importPalette"});
        QMenu* styles = menu->addMenu(ColorTr::CUI_ColorDlg::tr("&Style"));
        AddActions(styles, {"cloneStyle", "renameStyle", "deleteStyle"});
        styles->addSeparator();
        AddActions(styles, {"tintPalette", "tintBlendPalette"});
        QMenu* colours = menu->addMenu(ColorTr::CUI_ColorDlg::tr("&Colour..."));
        AddActions(colours, {"addColor", "editColor", "removeColor", "addTexture"});
        menu->addSeparator();
        AddActions(menu, {"colorShowHideNames"});
        m_optionsButton->setMenu(menu);
        m_optionsButton->setPopupMode(QToolButton::InstantPopup);
    }
    if (auto* picker = findChild<QAbstractButton*>(QStringLiteral("showColorPickerButton")))
    {
        picker->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/Show_Picker.png"), tint));
        connect(picker, &QAbstractButton::clicked, this, &CUI_ColorDlg::OnShowColorPicker);
    }
    m_addButton = findChild<QAbstractButton*>(QStringLiteral("addColorButton"));
    if (m_addButton)
    {
        m_addButton->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/add.png"), tint));
        connect(m_addButton, &QAbstractButton::clicked, this, &CUI_ColorDlg::OnAddColor);
    }
    m_removeButton = findChild<QAbstractButton*>(QStringLiteral("removeColorButton"));
    if (m_removeButton)
    {
        m_removeButton->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/delete.png"), tint));
        connect(m_removeButton, &QAbstractButton::clicked, this, &CUI_ColorDlg::OnRemoveColor);
    }
    m_namesButton = findChild<QAbstractButton*>(QStringLiteral("showHideColorText"));
    if (m_namesButton)
    {
        m_namesButton->setIcon(RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(
            UT_String("icons/hide_color_text.png"), UT_String("icons/show_color_text.png"), tint));
        connect(m_namesButton, &QAbstractButton::clicked, this, &CUI_ColorDlg::OnShowHideColorName);
    }
    m_colorList = findChild<CUI_ColorListBox*>(QStringLiteral("colorListBox"));
    if (m_colorList)
    {
        connect(m_colorList, &QAbstractItemView::doubleClicked, this, &CUI_ColorDlg::OnShowColorPicker);
        connect(m_colorList, &QListWidget::itemSelectionChanged, this, &CUI_ColorDlg::OnSelChange);
    }
    setEnabled(false);
}

QMenu* CUI_ColorDlg::GetOptionsMenu() const
{
    return m_optionsButton ? m_optionsButton->menu() : nullptr;
}

void CUI_ColorDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void CUI_ColorDlg::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
}

void CUI_ColorDlg::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = GetOptionsMenu())
        menu->exec(event->globalPos());
}

void CUI_ColorDlg::OnShowContextMenu()
{
    if (QMenu* menu = GetOptionsMenu())
        menu->exec(QCursor::pos());
}

AS_DopeSheetId CUI_ColorDlg::Scene() const
{
    WUI_DocumentInterface* doc = GetWorkingDoc();
    CAnimationSetObj* project = doc ? doc->GetAnimationSet() : nullptr;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

CM_Palette* CUI_ColorDlg::CurrentPalette() const
{
    return m_list ? m_list->GetPalette(m_currentPalette) : nullptr;
}

CM_StylizedColor CUI_ColorDlg::ResolveCurrent() const
{
    return m_list ? m_list->GetColor(Scene(), m_currentColor) : CM_StylizedColor();
}

void CUI_ColorDlg::AddUndo(UT_Command* command, char const* label)
{
    if (m_undo && command)
        m_undo->AddUndo(command, UT_String(ColorTr::CUI_ColorDlg::tr(label)));
    else
        delete command;
}

void CUI_ColorDlg::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    CAnimationSetObj* project = doc ? doc->GetAnimationSet() : nullptr;
    if (project)
    {
        if (!m_penObserving)
            GR_GlobalPenStyleObservable::Instance().AddObserver(this);
        m_penObserving = true;
        m_undo = project->GetUndoRedoManager();
        if (m_colorList)
            m_colorList->SetUndoManager(m_undo);
        setEnabled(true);
        InitNewPalettes(project->GetCurrentPaletteList());
        return;
    }
    if (m_colorList)
        m_colorList->UnloadColor();
    // The picker must not edit colours of a project the panel no longer shows.
    if (CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
        picker && picker->GetListener() == this)
        picker->SetListener(nullptr, false);
    if (m_penObserving)
        GR_GlobalPenStyleObservable::Instance().RemoveObserver(this);
    m_penObserving = false;
    if (m_list)
        m_list->RemoveObserver(this);
    m_list = nullptr;
    m_undo = nullptr;
    m_listedPalette = CM_ColorId_t(-1);
    setEnabled(false);
}

// ------------------------------------------------------------------------------------------ refresh steps

void CUI_ColorDlg::UpdatePalette()
{
    if (!m_paletteCombo)
        return;
    CM_Palette* current = CurrentPalette();
    QStringList names;
    std::vector<int> indexes;
    if (current)
    {
        for (int i = 0; i < m_list->GetNumberOfPalettes(); ++i)
            if (CM_Palette* p = m_list->GetPalette(static_cast<unsigned>(i)); p && !p->IsHidden())
            {
                names << p->GetName().ToQString();
                indexes.push_back(i);
            }
        if (m_currentPalette != m_listedPalette && m_colorList)
            m_colorList->SetPalette(m_list, m_currentPalette);
    }
    else if (m_colorList)
        m_colorList->UnloadColor();
    m_listedPalette = m_currentPalette;
    QSignalBlocker const blocker(m_paletteCombo);
    m_paletteCombo->SetItemsList(names);
    m_paletteCombo->SetActionsList(Actions({"addPalette", "copyPalette", "renamePalette", "deletePalette"}));
    for (std::size_t i = 0; i < indexes.size(); ++i)
        m_paletteCombo->setItemData(static_cast<int>(i), indexes[i], Qt::UserRole);
    int const entry = current ? names.indexOf(current->GetName().ToQString()) : -1;
    m_paletteCombo->setCurrentIndex(entry);
}

void CUI_ColorDlg::UpdateType()
{
    CM_Palette* current = CurrentPalette();
    bool const any = m_list && m_list->GetNumberOfPalettes() > 0;
    if (any && current && current->IsHidden())
        return;
    if (!m_styleCombo)
        return;
    QStringList names;
    if (any && current)
        for (int i = 0; i < current->GetNumberOfStyles(); ++i)
            names << current->GetStyleName(i).ToQString();
    QSignalBlocker const blocker(m_styleCombo);
    m_styleCombo->SetItemsList(names);
    m_styleCombo->SetActionsList(
        Actions({"cloneStyle", "renameStyle", "deleteStyle", "tintPalette", "tintBlendPalette"}));
    if (any && current)
        m_styleCombo->setCurrentIndex(
            current->GetStyleNdx(m_list->GetPaletteStyleFor(Scene(), current->GetId())));
}

void CUI_ColorDlg::SetFirstPaletteColor()
{
    m_currentColor = CM_ColorId_t(-1);
    if (CM_Palette* current = CurrentPalette())
        for (auto it = current->Begin(); it != current->End(); ++it)
            if (!(*it)->IsCorrection())
            {
                m_currentColor = (*it)->GetColorId();
                break;
            }
}

void CUI_ColorDlg::SetDarkestPaletteColor()
{
    SetFirstPaletteColor();
    CM_Palette* const current = CurrentPalette();
    if (!current)
        return;
    CM_StyleId const style = m_list->GetPaletteStyleFor(Scene(), current->GetId());
    int darkest = 256 * 1000;
    for (auto it = current->Begin(); it != current->End(); ++it)
    {
        auto const* const colour = dynamic_cast<CM_Color const*>(it->get());
        if (!colour || colour->IsCorrection() || colour->IsGradient())
            continue;
        CM_Rgba const value = colour->GetColor(style);
        if (value.a == 0)
            continue;
        int const luma = 299 * value.r + 587 * value.g + 114 * value.b;
        if (luma < darkest)
        {
            darkest = luma;
            m_currentColor = colour->GetColorId();
        }
    }
}

void CUI_ColorDlg::OnUpdateButtonUI()
{
    if (!m_list)
        return;
    if (m_addButton)
        m_addButton->setEnabled(m_list->GetNumberOfPalettes() > 0);
    if (m_removeButton)
        m_removeButton->setEnabled(m_colorList && m_colorList->currentRow() >= 0 &&
                                   m_colorList->GetNumItems() >= 2);
}

void CUI_ColorDlg::RefreshAll()
{
    UpdatePalette();
    UpdateType();
    SetFirstPaletteColor();
    SetCurSel(true);
    NotifyPicker();
    NotifyPenStyle(false);
    NotifyColorEdit();
    OnUpdateButtonUI();
}

void CUI_ColorDlg::SetCurrentFromPosition(int position)
{
    CM_Palette* palette = m_list ? m_list->GetNextVisiblePalette(position) : nullptr;
    m_currentPalette = palette ? palette->GetId() : CM_ColorId_t(0);
}

void CUI_ColorDlg::InitNewPalettes(CM_PaletteList* list)
{
    if (list == m_list)
        return;
    if (m_list)
    {
        m_list->RemoveObserver(this);
        if (m_paletteCombo && m_paletteCombo->currentIndex() >= 0)
            m_list->SetCurrentPalette(
                m_paletteCombo->itemData(m_paletteCombo->currentIndex(), Qt::UserRole).toInt());
    }
    if (!list || list->GetNumberOfVisiblePalettes() < 1)
        return;
    m_list = list;
    m_list->AddObserver(this);
    SetCurrentFromPosition(m_list->GetCurrentPalette());
    m_listedPalette = CM_ColorId_t(0);
    if (m_colorList)
        m_colorList->SetPalette(m_list, m_currentPalette);
    UpdatePalette();
    UpdateType();
    SetDarkestPaletteColor();
    SetCurSel(false);
    NotifyPenStyle(false);
    NotifyPicker();
    OnUpdateButtonUI();
}

// ------------------------------------------------------------------------------------------ palettes

void CUI_ColorDlg::OnSelchangePaletteName(int index)
{
    if (!m_list || !m_paletteCombo)
        return;
    m_newEditStep = true;
    QVariant const entry = m_paletteCombo->itemData(index, Qt::UserRole);
    CM_Palette* palette = entry.isValid() ? m_list->GetPalette(entry.toUInt()) : nullptr;
    if (!palette)
        return;
    m_currentPalette = palette->GetId();
    if (m_currentPalette != m_listedPalette)
    {
        UpdatePalette();
        SetFirstPaletteColor();
    }
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    NotifyPenStyle(false);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnSelchangePaletteTypeName(int index)
{
    CM_Palette* palette = CurrentPalette();
    if (!palette || index < 0 || index >= palette->GetNumberOfStyles())
        return;
    AddUndo(new CUI_TypeChangePaletteCommand(m_list, m_currentPalette, Scene()),
            QT_TRANSLATE_NOOP("CUI_ColorDlg", "Style Change"));
    palette->SetCurrentType(index);
    m_list->SetPaletteStyleFor(Scene(), palette->GetId(), palette->GetCurrentStyleId());
    if (m_colorList)
        m_colorList->triggerUpdate(false);
    NotifyPicker();
    NotifyColorEdit();
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnAddPalette()
{
    if (!m_list)
        return;
    UT_String const name = m_list->GetUniqueName(
        UT_FormatMessage(ColorTr::CUI_ColorDlg::tr("New %1$d").toUtf8().constData(), m_paletteCounter));
    CM_Palette* palette = m_list->CreateNewPalette(name, UT_String(ColorTr::CUI_ColorDlg::tr("Default")));
    m_currentPalette = palette->GetId();
    auto* colour = new CM_Color(palette->GetCurrentStyleId(), UT_String(ColorTr::CUI_ColorDlg::tr("Default")),
                                eSolidColor, -1, false);
    colour->AddColorMarker(palette->GetCurrentStyleId(), CM_GradientData(0.0, CM_Rgba(0, 0, 0, 255)));
    AddColorData(colour);
    if (m_paletteCombo)
    {
        QSignalBlocker const blocker(m_paletteCombo);
        m_paletteCombo->addNormalItem(name.ToQString());
    }
    UpdatePalette();
    ++m_paletteCounter;
    AddUndo(new CUI_RemovePaletteCommand(m_list, palette->GetId(), false, Scene()),
            QT_TRANSLATE_NOOP("CUI_ColorDlg", "Add Palette"));
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    NotifyPenStyle(false);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnDuplicatePalette()
{
    CM_Palette* copy = m_list ? m_list->CreateCopy(CurrentPalette()) : nullptr;
    if (!copy)
        return;
    m_currentPalette = copy->GetId();
    SetFirstPaletteColor();
    UpdatePalette();
    ++m_paletteCounter;
    AddUndo(new CUI_RemovePaletteCommand(m_list, copy->GetId(), false, Scene()),
            QT_TRANSLATE_NOOP("CUI_ColorDlg", "Duplicate Palette"));
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    NotifyPenStyle(false);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnDeletePalette()
{
    if (!m_list || m_list->GetNumberOfPalettes() < 2 || m_list->GetNumberOfVisiblePalettes() < 2)
        return;
    int const answer = UT_MessageBox(2, UT_String(),
                                     UT_String(ColorTr::CUI_ColorDlg::tr(
                                         "Are you sure you want to delete this palette and all its styles?")),
                                     UT_String(ColorTr::CUI_ColorDlg::tr("Yes")),
                                     UT_String(ColorTr::CUI_ColorDlg::tr("No")));
    if (answer == 1)
    {
        AddUndo(new CUI_AddPaletteCommand(m_list, m_currentPalette, Scene()),
                QT_TRANSLATE_NOOP("CUI_ColorDlg", "Delete Palette"));
        if (m_colorList)
            m_colorList->UnloadColor();
        int position = m_list->RemovePalette(m_currentPalette);
        m_currentPalette = CM_ColorId_t(0);
        if (m_list->GetNumberOfPalettes() > 0)
        {
            if (position >= m_list->GetNumberOfPalettes())
                --position;
            SetCurrentFromPosition(position);
        }
        SetFirstPaletteColor();
        UpdatePalette();
        NotifyColorEdit();
    }
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    NotifyPenStyle(false);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnDuplicateStyle()
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    palette->Clone(
        UT_FormatMessage(ColorTr::CUI_ColorDlg::tr("Style %1$d").toUtf8().constData(), m_styleCounter));
    ++m_styleCounter;
    m_list->SetPaletteStyleFor(Scene(), palette->GetId(), palette->GetCurrentStyleId());
    AddUndo(new CUI_RemovePaletteCommand(m_list, palette->GetId(), true, Scene()),
            QT_TRANSLATE_NOOP("CUI_ColorDlg", "Duplicate Style"));
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    NotifyColorEdit();
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnDeleteStyle()
{
    CM_Palette* palette = CurrentPalette();
    if (!palette || palette->GetNumberOfStyles() < 2 || !m_styleCombo)
        return;
    AddUndo(new CUI_ClonePaletteCommand(m_list, m_currentPalette, Scene()),
            QT_TRANSLATE_NOOP("CUI_ColorDlg", "Delete Style"));
    m_list->RemovePaletteClone(palette, palette->GetStyleFromNdx(m_styleCombo->currentIndex()));
    if (m_colorList)
        m_colorList->triggerUpdate(true);
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    NotifyColorEdit();
    OnUpdateButtonUI();
}

bool CUI_ColorDlg::AskName(char const* title, char const* label, UT_String& name, bool style)
{
    CM_Palette* palette = CurrentPalette();
    for (;;)
    {
        if (!GUT_ModalDialogs::AskForOneString(MainWindow(), UT_String(ColorTr::CUI_ColorDlg::tr(title)),
                                               UT_String(ColorTr::CUI_ColorDlg::tr(label)), name, nullptr))
            return false;
        if (name.ToQString().isEmpty())
        {
            UT_MessageBox(1, UT_String(),
                          UT_String(ColorTr::CUI_ColorDlg::tr(style ? "The name cannot be empty.\n[E1049]"
                                                                    : "The name cannot be empty.\n[E1051]")));
            continue;
        }
        bool const exists = style ? palette && palette->DoesStyleExist(name) : m_list->DoesNameExist(name);
        if (exists)
        {
            UT_MessageBox(1, UT_String(),
                          UT_String(ColorTr::CUI_ColorDlg::tr(style ? "This name already exists.\n[E1050]"
                                                                    : "This name already exists.\n[E1052]")));
            continue;
        }
        return true;
    }
}

void CUI_ColorDlg::OnRenamePalette()
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    UT_String name = palette->GetName();
    if (!AskName(QT_TRANSLATE_NOOP("CUI_ColorDlg", "Rename Palette"),
                 QT_TRANSLATE_NOOP("CUI_ColorDlg", "Palette Name:"), name, false))
        return;
    AddUndo(new CUI_RenamePaletteCommand(m_list, m_currentPalette, Scene()),
            QT_TRANSLATE_NOOP("CUI_ColorDlg", "Rename Palette"));
    palette->SetName(name);
    UpdatePalette();
}

void CUI_ColorDlg::OnRenameStyle()
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    UT_String name = palette->GetStyleName(palette->GetCurrentType());
    if (!AskName(QT_TRANSLATE_NOOP("CUI_ColorDlg", "Rename Style"),
                 QT_TRANSLATE_NOOP("CUI_ColorDlg", "Style Name:"), name, true))
        return;
    AddUndo(new CUI_RenameFlavourCommand(m_list, m_currentPalette, Scene()),
            QT_TRANSLATE_NOOP("CUI_ColorDlg", "Rename Style"));
    palette->SetStyleName(name);
    UpdateType();
}

void CUI_ColorDlg::OnExportPalette()
{
    if (!m_list)
        return;
    CM_ColorId_t paletteId = m_currentPalette;
    CUI_ExportPaletteDlg dialog(MainWindow(), m_list, paletteId);
    if (dialog.Exec() != 1)
        return;
    std::list<CM_ColorId_t> ids;
    dialog.getPaletteIDLst(ids);
    PL_FileSpec file;
    dialog.getFileSpec(file);
    file.SetExtension(CM_PaletteFileReader::kFileExtension());
    if (ids.empty())
        return;
    if (!CM_PaletteFileWriter(m_list, ids, file).ExportInFile())
        UT_WarningMessage(UT_FormatMessage(
            ColorTr::CUI_ColorDlg::tr("Unable to save file %S.\n[E1048]").toUtf8().constData(),
            file.GetName(true)));
}

void CUI_ColorDlg::OnImportPalette()
{
    if (!m_list)
        return;
    PL_FileSpec start;
    start.IFileSpec(PL_FileSpec::kUserDocumentsFolder);
    std::vector<PL_FileSpec> const files = GUT_FileDialog::GetOpenFileName(
        false, start, CM_PaletteFileReader::kFileFilter(), MainWindow(), "ExportImportPalette", UT_String());
    if (files.empty() || !files.front().IsValid())
        return;
    PL_FileSpec const& file = files.front();
    if (file.GetExtension().ToQString() != CM_PaletteFileReader::kFileExtension().ToQString())
        return;
    CUI_ImportPaletteCommand command(m_list, m_currentPalette, Scene(), file);
    if (UT_Command* inverse = command.Execute())
    {
        AddUndo(inverse, QT_TRANSLATE_NOOP("CUI_ColorDlg", "Import Palette"));
        UpdateType();
        SetCurSel(true);
        NotifyPicker();
        NotifyPenStyle(false);
        OnUpdateButtonUI();
    }
}

void CUI_ColorDlg::OnTintOffsetDlg()
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    CUI_TintOffsetDlg dialog(this, static_cast<CUI_TintOffsetDlgInterface*>(this), palette);
    dialog.Exec();
}

void CUI_ColorDlg::OnTintBlendDlg()
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    CUI_TintOffsetDlg dialog(this, static_cast<CUI_TintBlendDlgInterface*>(this), palette);
    dialog.Exec();
}

void CUI_ColorDlg::OnTintOffset(CM_Palette* untinted, CM_TintOffsetParam& param, bool final)
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    if (final)
        AddUndo(new CUI_TintPaletteCommand(m_list, m_currentPalette, untinted, Scene()),
                QT_TRANSLATE_NOOP("CUI_ColorDlg", "Offset Style"));
    CM_TintOffsetFunc tint(param, final);
    palette->Tint(untinted, &tint);
    if (m_colorList)
        m_colorList->triggerUpdate(true);
    NotifyColorEdit();
    NotifyPicker();
}

void CUI_ColorDlg::OnTintBlend(CM_Palette* untinted, CM_Rgba const& colour, int percent, bool final)
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    if (final)
        AddUndo(new CUI_TintPaletteCommand(m_list, m_currentPalette, untinted, Scene()),
                QT_TRANSLATE_NOOP("CUI_ColorDlg", "Blend Style"));
    CM_TintBlendFunc tint(colour, percent, final);
    palette->Tint(untinted, &tint);
    if (m_colorList)
        m_colorList->triggerUpdate(true);
    NotifyColorEdit();
}

// ------------------------------------------------------------------------------------------ notifications

void CUI_ColorDlg::OnUpdatePaletteList(CM_PaletteListData const& notice)
{
    m_listedPalette = CM_ColorId_t(0);
    CM_ColorId_t const remembered = m_currentPalette;
    bool refresh = true;
    switch (notice.m_kind)
    {
    case CM_PaletteListData::eColorDragged:
        DroppedFromUndo(notice.m_index, notice.m_paletteId);
        return;
    case CM_PaletteListData::eColorRenamed:
        RenameColorFromUndo(notice.m_paletteId, notice.m_colorId);
        return;
    case CM_PaletteListData::eColorEdited:
        EditColorFromUndo(notice.m_paletteId, notice.m_colorId);
        return;
    case CM_PaletteListData::eColorRemoved:
        RemoveColorFromUndo(notice.m_paletteId, notice.m_colorId);
        return;
    case CM_PaletteListData::eCorrectionRemoved:
        RemoveCorrectionColorFromUndo(notice.m_paletteId, notice.m_colorId);
        return;
    case CM_PaletteListData::ePalettesReset:
        if (m_colorList)
            m_colorList->UnloadColor();
        return;
    case CM_PaletteListData::ePaletteRemoved:
        if (m_colorList)
            m_colorList->UnloadColor();
        if (notice.m_paletteId == m_currentPalette)
            SetCurrentFromPosition(m_list ? m_list->GetNumberOfPalettes() : 0);
        break;
    case CM_PaletteListData::eStyleAdded:
        break;
    case CM_PaletteListData::ePaletteRenamed:
    case CM_PaletteListData::eColorAdded:
    case CM_PaletteListData::ePaletteAdded:
    case CM_PaletteListData::eStyleRenamed:
    case CM_PaletteListData::eStyleRemoved:
    case CM_PaletteListData::ePaletteStyleChanged:
    case CM_PaletteListData::ePaletteTinted:
        m_currentPalette = notice.m_paletteId;
        break;
    default:
        break;
    }
    CM_Palette* current = CurrentPalette();
    if (current && current->IsHidden())
    {
        m_currentPalette = remembered;
        return;
    }
    if (refresh)
        RefreshAll();
}

void CUI_ColorDlg::DroppedFromUndo(int index, CM_ColorId_t const& paletteId)
{
    CM_Palette* palette = m_list ? m_list->GetPalette(paletteId) : nullptr;
    if (!palette || palette->IsHidden())
        return;
    m_currentPalette = paletteId;
    m_listedPalette = CM_ColorId_t(0);
    UpdatePalette();
    if (m_colorList)
        m_currentColor = m_colorList->GetColorID(index);
    SetCurSel(true);
    NotifyPicker();
    NotifyPenStyle(false);
}

void CUI_ColorDlg::RenameColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colourId)
{
    CM_Palette* holder = nullptr;
    int index = -1;
    CM_Palette* palette = m_list ? m_list->GetPalette(paletteId) : nullptr;
    if (!palette || !m_list->WhereIsColor(colourId, holder, index) || palette->IsHidden())
        return;
    m_currentPalette = paletteId;
    m_currentColor = colourId;
    UpdatePalette();
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    NotifyPenStyle(false);
    if (m_colorList)
        m_colorList->triggerUpdate(true);
}

void CUI_ColorDlg::EditColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colourId)
{
    CM_Palette* palette = m_list ? m_list->GetPalette(paletteId) : nullptr;
    if (!palette || palette->IsHidden())
        return;
    m_currentPalette = paletteId;
    m_currentColor = colourId;
    m_listedPalette = CM_ColorId_t(0);
    UpdatePalette();
    SetCurSel(true);
    NotifyPicker();
    NotifyPenStyle(false);
    NotifyColorEdit();
    m_newEditStep = true;
}

void CUI_ColorDlg::RemoveColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colourId)
{
    CM_Palette* palette = m_list ? m_list->GetPalette(paletteId) : nullptr;
    if (!palette || palette->IsHidden() || !m_colorList)
        return;
    m_currentPalette = paletteId;
    m_currentColor = colourId;
    int row = m_colorList->GetIndex(colourId);
    m_colorList->UnloadColor();
    palette->RemoveColor(colourId);
    m_listedPalette = CM_ColorId_t(0);
    UpdatePalette();
    row = std::min(row, m_colorList->GetNumItems() - 1);
    m_currentColor = m_colorList->GetColorID(row);
    SetCurSel(true);
    NotifyPicker();
    NotifyColorEdit();
    NotifyPenStyle(false);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::RemoveCorrectionColorFromUndo(CM_ColorId_t const& paletteId, CM_ColorId_t const& colourId)
{
    CM_Palette* palette = m_list ? m_list->GetPalette(paletteId) : nullptr;
    auto* corrected = palette ? dynamic_cast<CM_CorrectedColor*>(palette->GetColor(colourId)) : nullptr;
    if (corrected)
    {
        bool found = false;
        CM_StyleId style;
        if (CM_Color* original = corrected->GetOriginalColor(found, style))
            original->RemoveCorrection(colourId);
        palette->RemoveColor(colourId);
    }
    NotifyPenStyle(false);
}

void CUI_ColorDlg::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& notice)
{
    GUT_PropertyPanel::OnUpdateDopeSheetObj(notice);
    bool const sceneChange = notice.m_kind == AS_DopeSheetUpdateData::eCurrentSceneAboutToChange ||
                             notice.m_kind == AS_DopeSheetUpdateData::eCurrentSceneChanged;
    if (notice.m_category == AS_DopeSheetUpdateData::eScene && sceneChange)
    {
        if (CDopeSheetObj* scene = notice.m_scene)
            InitNewPalettes(scene->GetPalList());
    }
    else if (notice.m_kind != 2)
        return;
    if (m_colorList)
        m_colorList->triggerUpdate(true);
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    NotifyColorEdit();
    OnUpdateButtonUI();
}

// ------------------------------------------------------------------------------------------ update handlers

void CUI_ColorDlg::OnUpdateRemoveColor(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_colorList && m_colorList->currentRow() >= 0 && m_colorList->GetNumItems() >= 2);
}

void CUI_ColorDlg::OnUpdateShowHideColorName(GUT_CmdUI* cmdUI)
{
    cmdUI->SetCheck(m_colorList && m_colorList->IsShowText(), true);
}

void CUI_ColorDlg::OnUpdateRenameStyle(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_list && m_list->GetNumberOfPalettes() > 0);
}

void CUI_ColorDlg::OnUpdateRenamePalette(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_list && m_list->GetNumberOfPalettes() > 0);
}

void CUI_ColorDlg::OnUpdateTintOffsetDlg(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_list && m_list->GetNumberOfPalettes() > 0);
}

void CUI_ColorDlg::OnUpdateTintBlendDlg(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_list && m_list->GetNumberOfPalettes() > 0);
}

void CUI_ColorDlg::OnUpdateDeleteStyle(GUT_CmdUI* cmdUI)
{
    CM_Palette* palette = CurrentPalette();
    cmdUI->SetEnabled(palette && palette->GetNumberOfStyles() > 1);
}

void CUI_ColorDlg::OnUpdateDuplicateStyle(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_list && m_list->GetNumberOfPalettes() > 0);
}

void CUI_ColorDlg::OnUpdateDeletePalette(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_list && m_list->GetNumberOfPalettes() > 1);
}

void CUI_ColorDlg::OnUpdateDuplicatePalette(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_list && m_list->GetNumberOfPalettes() > 0);
}

void CUI_ColorDlg::OnUpdateExportPalette(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_list != nullptr);
}

void CUI_ColorDlg::OnUpdateImportPalette(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(m_list && m_list->GetNumberOfPalettes() > 0);
}

// ------------------------------------------------------------------------------------------ colours

void CUI_ColorDlg::SetCurSel(bool showPage)
{
    if (showPage)
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w))
            {
                if (tabs->indexOf(this) >= 0)
                    tabs->setCurrentWidget(this);
                break;
            }
    CM_Palette* palette = nullptr;
    int index = -1;
    if (!m_list || !m_colorList || !m_list->WhereIsColor(m_currentColor, palette, index))
        return;
    m_currentPalette = palette->GetId();
    if (m_colorList->GetIndex(m_currentColor) < 0)
        m_colorList->Add(palette->GetColor(m_currentColor));
    int const row = m_colorList->GetIndex(m_currentColor);
    if (row >= 0 && !palette->IsHidden())
    {
        signalBlockerHelper<QListWidget> const blocker(m_colorList);
        m_colorList->setCurrentRow(row);
        if (QListWidgetItem* item = m_colorList->item(row))
            item->setSelected(true);
    }
}

void CUI_ColorDlg::OnSelChange()
{
    if (!m_colorList || m_colorList->currentRow() < 0)
        return;
    m_currentColor = m_colorList->GetCurrentColorID();
    SetCurSel(true);
    NotifyPicker();
    NotifyPenStyle(true);
    m_newEditStep = true;
}

void CUI_ColorDlg::NotifyPenStyle(bool applyToSelection)
{
    GR_GlobalPenStyleObservable& pens = GR_GlobalPenStyleObservable::Instance();
    if (CPenStyle* pen = pens.GetCurrentPenStyle())
        pen->SetColorID(m_currentColor);
    OB_PenStyleUpdateData const notice(OB_PenStyleUpdateData::eColorChanged, applyToSelection, true, true,
                                       true, 0, 1);
    pens.UpdateAllObserver(this, notice);
}

void CUI_ColorDlg::NotifyColorEdit()
{
    CPenStyle const* pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
    CM_ColorUpdateData const notice(pen ? pen->GetColorID() : m_currentColor);
    CM_GlobalColorEditorObservable::GetInstance().UpdateAllObserver(nullptr, notice);
}

void CUI_ColorDlg::Update1ColorSwatch(bool notify)
{
    if (m_colorList)
        m_colorList->triggerUpdate(true);
    if (notify)
        NotifyColorEdit();
}

void CUI_ColorDlg::NotifyPicker(bool)
{
    CM_StylizedColor const resolved = ResolveCurrent();
    CM_BaseColorObj const* object = resolved.GetColor();
    if (!object || object->GetColorId() == CM_ColorId_t(-1) ||
        object->GetKindOfColor() != CM_BaseColorObj::eColor)
        return;
    CM_Palette* palette = CurrentPalette();
    auto const* colour = palette ? dynamic_cast<CM_Color const*>(palette->GetColor(m_currentColor)) : nullptr;
    if (!colour)
        return;
    CM_SingleVersionColor const single(*colour, m_list->GetColor(Scene(), m_currentColor).GetStyle());
    CUI_ColorPickerCtrl::GetInstance()->SetListener(this, single, true);
    m_gradientMode = colour->GetColorType() != eSolidColor;
}

void CUI_ColorDlg::OnShowColorPicker()
{
    if (!m_list)
        return;
    CPenStyle const* pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
    CM_StylizedColor const resolved = m_list->GetColor(Scene(), pen ? pen->GetColorID() : m_currentColor);
    m_newEditStep = true;
    CM_BaseColorObj const* object = resolved.GetColor();
    if (!object)
        return;
    if (object->GetKindOfColor() != CM_BaseColorObj::eColor)
    {
        OnShowTextureEdit();
        return;
    }
    auto const* colour = dynamic_cast<CM_Color const*>(object);
    if (!colour)
        return;
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    picker->SetListener(this, CM_SingleVersionColor(*colour, resolved.GetStyle()), true);
    picker->Show();
}

void CUI_ColorDlg::RecordEditStep(CM_StylizedColor const& before)
{
    if (!m_newEditStep)
        return;
    AddUndo(new CUI_EditColorCommand(m_list, m_currentPalette, before, Scene()),
            QT_TRANSLATE_NOOP("CUI_ColorDlg", "Edit Colour"));
    m_newEditStep = false;
}

void CUI_ColorDlg::OnColorPickerChange(CM_SingleVersionColor const& picked)
{
    CM_StylizedColor const resolved = ResolveCurrent();
    auto* colour = dynamic_cast<CM_Color*>(resolved.GetColor());
    if (!colour || colour->GetColorId() == CM_ColorId_t(-1))
        return;
    RecordEditStep(resolved);
    if (m_gradientMode)
    {
        CM_SingleVersionColor const* gradient = CUI_ColorPickerCtrl::GetInstance()->GetGradient();
        colour->ChangeColorType(CUI_ColorPickerCtrl::GetInstance()->GetColorType());
        colour->ModifyColor(resolved.GetStyle(), gradient->GetStyle(), gradient->GetColor());
    }
    else
        colour->ModifyColor(resolved.GetStyle(), picked.GetStyle(), picked.GetColor());
    colour->SetName(picked.GetColor().GetName());
    Update1ColorSwatch(true);
}

void CUI_ColorDlg::OnColorTypeChange(bool gradient)
{
    m_gradientMode = gradient;
    CM_StylizedColor const resolved = ResolveCurrent();
    auto* colour = dynamic_cast<CM_Color*>(resolved.GetColor());
    if (!colour || colour->GetColorId() == CM_ColorId_t(-1))
        return;
    RecordEditStep(resolved);
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    colour->ChangeColorType(gradient ? picker->GetColorType() : eSolidColor);
    if (gradient)
    {
        CM_SingleVersionColor const* source = picker->GetGradient();
        colour->ModifyColor(resolved.GetStyle(), source->GetStyle(), source->GetColor());
    }
    else
    {
        CM_GradientData marker;
        picker->GetSelectedGradientData(marker);
        CM_SingleVersionColor const solid = CUI_MakeSolidColor(colour->GetName(), marker.m_rgba);
        colour->ModifyColor(resolved.GetStyle(), solid.GetStyle(), solid.GetColor());
    }
    Update1ColorSwatch(true);
}

void CUI_ColorDlg::AddColorData(CM_BaseColorObj* colour)
{
    CM_Palette* palette = CurrentPalette();
    if (!palette || !colour)
    {
        delete colour;
        return;
    }
    m_currentColor = colour->GetColorId();
    palette->AddColor(colour);
    if (m_colorList)
        m_colorList->Add(colour);
    SetCurSel(true);
}

void CUI_ColorDlg::OnAddColor()
{
    CM_Palette* palette = CurrentPalette();
    if (!palette)
        return;
    CM_StylizedColor const resolved = ResolveCurrent();
    UT_String const name =
        UT_FormatMessage(ColorTr::CUI_ColorDlg::tr("New %1$d").toUtf8().constData(), m_colorCounter);
    ++m_colorCounter;
    CM_Color* colour = nullptr;
    if (auto const* source = dynamic_cast<CM_Color const*>(resolved.GetColor()))
    {
        colour = new CM_Color(CM_StyleId(), name, source->GetColorType(), -1, false);
        colour->CopyValues(*source);
    }
    else
    {
        // Over a texture: an opaque grey, the same in every style.
        CM_StyleId const first = palette->GetStyleFromNdx(0);
        colour = new CM_Color(first, name, eSolidColor, -1, false);
        colour->AddColorMarker(first, CM_GradientData(0.0, CM_Rgba(128, 128, 128, 255)));
        for (int i = 0; i < palette->GetNumberOfStyles(); ++i)
            colour->DuplicateStyle(first, palette->GetStyleFromNdx(i));
    }
    CM_ColorId_t const id = colour->GetColorId();
    AddColorData(colour);
    AddUndo(new CUI_RemoveColorCommand(m_list, m_currentPalette, id, Scene(), true),
            QT_TRANSLATE_NOOP("CUI_ColorDlg", "Add Colour"));
    NotifyPicker();
    NotifyPenStyle(true);
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnRemoveColor()
{
    CM_Palette* palette = CurrentPalette();
    if (palette && m_colorList && m_colorList->currentRow() >= 0 && m_colorList->GetNumItems() > 1)
    {
        int row = m_colorList->currentRow();
        CM_BaseColorObj* object = palette->GetColor(m_colorList->GetCurrentColorID());
        if (object)
        {
            m_currentColor = object->GetColorId();
            if (auto* colour = dynamic_cast<CM_Color*>(object))
            {
                m_undo->OpenUndoMark();
                for (auto const& [value, correctedId] : CM_Color::CorrectionMap(colour->GetCorrections()))
                    if (CM_BaseColorObj* corrected = palette->GetColor(correctedId))
                    {
                        AddUndo(new CUI_AddCorrectionColorCommand(m_list, m_currentPalette, corrected,
                                                                  Scene(), true),
                                QT_TRANSLATE_NOOP("CUI_ColorDlg", "Delete Colour"));
                        palette->RemoveColor(correctedId);
                    }
                colour->ClearCorrections();
                AddUndo(new CUI_AddColorCommand(m_list, m_currentPalette, colour, Scene(), true),
                        QT_TRANSLATE_NOOP("CUI_ColorDlg", "Delete Colour"));
                palette->RemoveColor(m_currentColor);
                m_undo->CloseUndoMark(UT_String(ColorTr::CUI_ColorDlg::tr("Delete Colour")));
            }
            else
            {
                AddUndo(new CUI_AddColorCommand(m_list, m_currentPalette, object, Scene(), true),
                        QT_TRANSLATE_NOOP("CUI_ColorDlg", "Delete Colour"));
                palette->RemoveColor(m_currentColor);
            }
            {
                signalBlockerHelper<QListWidget> const blocker(m_colorList);
                m_colorList->RemoveItem(row);
            }
            row = std::min(row, m_colorList->GetNumItems() - 1);
            m_currentColor = m_colorList->GetColorID(row);
            SetCurSel(true);
            NotifyPicker();
            NotifyColorEdit();
            NotifyPenStyle(false);
        }
    }
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnAddTexture()
{
    CM_Palette* palette = CurrentPalette();
    BM_System* bitmaps = BM_System::GetInstance();
    if (!palette || !bitmaps || !bitmaps->Initialize())
        return;
    UT_String extension;
    UT_String filter;
    bitmaps->GetExtensionAndFilterForImport(extension, filter);
    PL_FileSpec start;
    start.IFileSpec(PL_FileSpec::kUserPicturesFolder);
    std::vector<PL_FileSpec> const files =
        GUT_FileDialog::GetOpenFileName(true, start, filter, MainWindow(), "TextureImport", UT_String());
    for (PL_FileSpec const& file : files)
    {
        CM_StyleId const first = palette->GetStyleFromNdx(0);
        auto* texture = new CM_Texture(first, UT_String(ColorTr::CUI_ColorDlg::tr("Texture")), file, true);
        for (int i = 0; i < palette->GetNumberOfStyles(); ++i)
            texture->DuplicateStyle(first, palette->GetStyleFromNdx(i));
        CM_ColorId_t const id = texture->GetColorId();
        AddColorData(texture);
        AddUndo(new CUI_RemoveColorCommand(m_list, m_currentPalette, id, Scene(), true),
                QT_TRANSLATE_NOOP("CUI_ColorDlg", "Add Texture"));
        NotifyPicker();
        NotifyPenStyle(true);
        OnUpdateButtonUI();
    }
}

void CUI_ColorDlg::OnShowTextureEdit()
{
    CM_StylizedColor const resolved = ResolveCurrent();
    auto* texture = dynamic_cast<CM_Texture*>(resolved.GetColor());
    if (!texture)
        return;
    CM_StyleId const style = resolved.GetStyle();
    BM_Bitmap const* bitmap = texture->GetBitmap(style);
    CUI_TexturePropertiesDlg dialog(this, texture->GetName(), bitmap ? bitmap->GetWidth() : 0,
                                    bitmap ? bitmap->GetHeight() : 0, texture->IsTile(style),
                                    texture->IsDeformable(), texture->GetDisplayBmp64x64(style));
    if (dialog.Exec() != 1)
        return;
    AddUndo(new CUI_EditColorCommand(m_list, m_currentPalette, resolved, Scene()),
            QT_TRANSLATE_NOOP("CUI_ColorDlg", "Edit Texture"));
    texture->SetName(dialog.GetColorName());
    // The dialog takes a file only when it loads as an image.
    if (dialog.GetFile().IsValid() && dialog.GetFile().IsFile())
        texture->ChangeTexture(style, dialog.GetFile());
    texture->SetTiling(style, dialog.IsTile());
    texture->SetDeformable(dialog.IsDeformable());
    Update1ColorSwatch(true);
}

void CUI_ColorDlg::OnShowHideColorName()
{
    if (m_colorList)
        m_colorList->ShowText(!m_colorList->IsShowText());
    OnUpdateButtonUI();
}

void CUI_ColorDlg::OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& notice)
{
    if (notice.m_kind != OB_PenStyleUpdateData::eColorChanged &&
        notice.m_kind != OB_PenStyleUpdateData::eBrushEraserSwitch)
        return;
    CPenStyle const* pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
    if (!pen || !m_list)
        return;
    CM_ColorId_t const id = pen->GetColorID();
    CM_Palette* palette = nullptr;
    int index = -1;
    if (m_list->WhereIsColor(id, palette, index))
    {
        if (palette->IsHidden())
            return;
        m_currentPalette = palette->GetId();
    }
    m_currentColor = id;
    UpdatePalette();
    UpdateType();
    SetCurSel(true);
    NotifyPicker();
    m_newEditStep = true;
}
