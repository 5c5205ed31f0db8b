#include "FXUI_ColorTransform.h"

#include "AS_CellIteratorObservable.h"
#include "AS_EffectLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CInterpolation.h"
#include "ColorTr.h"
#include "DC_EffectCommands.h"
#include "DC_ScenePlanningSupport.h"
#include "FX_Effects.h"
#include "GTL_BrushShapeWidgets.h"
#include "RM_GuiResource.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QFocusEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <cmath>

namespace
{
char const* const kFields[FXUI_ColorTransform::kChannels] = {"multRedEdit",   "multGreenEdit", "multBlueEdit",
                                                             "multAlphaEdit", "addRedEdit",    "addGreenEdit",
                                                             "addBlueEdit",   "addAlphaEdit"};
char const* const kSliders[FXUI_ColorTransform::kChannels] = {
    "multRedSlider", "multGreenSlider", "multBlueSlider", "multAlphaSlider",
    "addRedSlider",  "addGreenSlider",  "addBlueSlider",  "addAlphaSlider"};

bool IsMultiplier(int channel)
{
    return channel < 4;
}

} // namespace

FXUI_ColorTransform::FXUI_ColorTransform(QWidget* parent, char const* name) : GUT_PropertyPanel(parent, name)
{
    for (int channel = 0; channel < kChannels; ++channel)
    {
        bool const multiplier = IsMultiplier(channel);
        m_numbers[static_cast<std::size_t>(channel)].SetUnit(multiplier ? UT_Number::eFactor
                                                                        : UT_Number::eWholeNumber);
        m_numbers[static_cast<std::size_t>(channel)].InputValue(UT_String(multiplier ? "1.00" : "0"));
        // Values no channel can hold, so that the first value set always applies.
        m_current[static_cast<std::size_t>(channel)] = multiplier ? -3.0 : -300.0;
        m_accepted[static_cast<std::size_t>(channel)] = m_current[static_cast<std::size_t>(channel)];
    }
}

FXUI_ColorTransform::~FXUI_ColorTransform() = default;

void FXUI_ColorTransform::FinishCreate()
{
    unsigned int const tint = palette().color(QPalette::Button).rgb();
    m_addPoint = findChild<QAbstractButton*>(QStringLiteral("addPoint"));
    m_removePoint = findChild<QAbstractButton*>(QStringLiteral("removePoint"));
    m_flatten = findChild<QCheckBox*>(QStringLiteral("flattenCB"));
    if (m_addPoint)
    {
        m_addPoint->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/add.png"), tint));
        connect(m_addPoint, &QAbstractButton::clicked, this, &FXUI_ColorTransform::OnAddKeyFrame);
    }
    if (m_removePoint)
    {
        m_removePoint->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/delete.png"), tint));
        connect(m_removePoint, &QAbstractButton::clicked, this, &FXUI_ColorTransform::OnRemoveKeyFrame);
    }
    if (m_flatten)
        connect(m_flatten, &QCheckBox::stateChanged, this, &FXUI_ColorTransform::OnFlattenStateChanged);
    for (int channel = 0; channel < kChannels; ++channel)
    {
        auto const i = static_cast<std::size_t>(channel);
        m_edits[i] = findChild<QLineEdit*>(QLatin1String(kFields[i]));
        m_sliders[i] = findChild<QSlider*>(QLatin1String(kSliders[i]));
        if (QLineEdit* edit = m_edits[i])
        {
            if (IsMultiplier(channel))
            {
                auto* validator = new QDoubleValidator(0.0, 2.0, 3, edit);
                validator->setNotation(QDoubleValidator::StandardNotation);
                validator->setLocale(QLocale::c());
                edit->setValidator(validator);
            }
            else
                edit->setValidator(new QIntValidator(-255, 255, edit));
            // The field commits on focus loss and Return whatever the validator thinks of the text, so that
            // out-of-range values are refused with a message rather than silently kept.
            edit->installEventFilter(this);
        }
        if (QSlider* slider = m_sliders[i])
        {
            connect(slider, &QSlider::valueChanged, this, &FXUI_ColorTransform::OnSliderChange);
            connect(slider, &QSlider::sliderPressed, this, &FXUI_ColorTransform::OnSliderPressed);
            connect(slider, &QSlider::sliderMoved, this, &FXUI_ColorTransform::OnSliderMoved);
            connect(slider, &QSlider::sliderReleased, this, &FXUI_ColorTransform::OnSliderReleased);
        }
    }
    UpdateData(false);
}

bool FXUI_ColorTransform::eventFilter(QObject* object, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(object);
    bool commit = event->type() == QEvent::FocusOut;
    if (event->type() == QEvent::KeyPress)
    {
        int const key = static_cast<QKeyEvent*>(event)->key();
        commit = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (field && commit)
    {
        m_sendingField = field;
        OnLineEditLostFocus();
        m_sendingField = nullptr;
    }
    return GUT_PropertyPanel::eventFilter(object, event);
}

void FXUI_ColorTransform::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    m_hasDoc = doc != nullptr;
    if (!doc)
    {
        m_level = nullptr;
        m_settings = nullptr;
    }
}

CAnimationSetObj* FXUI_ColorTransform::Project() const
{
    WUI_DocumentInterface* doc = GetWorkingDoc();
    return doc ? doc->GetAnimationSet() : nullptr;
}

FX_ColorTransform* FXUI_ColorTransform::Effect() const
{
    return m_level && GetWorkingDoc() ? dynamic_cast<FX_ColorTransform*>(m_level->GetEffect()) : nullptr;
}

double FXUI_ColorTransform::SliderValue(int channel, int position)
{
    return IsMultiplier(channel) ? position / 1000.0 * 2.0 : position;
}

int FXUI_ColorTransform::SliderPosition(int channel, double value)
{
    return IsMultiplier(channel) ? static_cast<int>(value * 0.5 * 1000.0) : static_cast<int>(value);
}

void FXUI_ColorTransform::UpdateData(bool fromFields)
{
    for (std::size_t i = 0; i < m_edits.size(); ++i)
    {
        QLineEdit* edit = m_edits[i];
        if (!edit)
            continue;
        if (fromFields)
            m_numbers[i].InputValue(UT_String(edit->text()));
        else
        {
            QSignalBlocker const blocker(edit);
            edit->setText(m_numbers[i].OutputValue().ToQString().trimmed());
        }
    }
}

void FXUI_ColorTransform::SetMult(int channel, double value)
{
    auto const i = static_cast<std::size_t>(channel);
    if (value == m_current[i])
        return;
    if (QSlider* slider = m_sliders[i])
    {
        signalBlockerHelper<QSlider> const blocker(slider);
        slider->setValue(SliderPosition(channel, value));
    }
    m_numbers[i].SetValue(value);
    m_current[i] = value;
    UpdateData(false);
}

void FXUI_ColorTransform::SetAdd(int channel, int value)
{
    SetMult(channel, value);
}

double FXUI_ColorTransform::GetValue(int channel)
{
    UpdateData(true);
    double const value = m_numbers[static_cast<std::size_t>(channel)].GetValue();
    return IsMultiplier(channel) ? value : std::trunc(value);
}

int FXUI_ColorTransform::ChannelOfField(char const* name) const
{
    for (int channel = 0; channel < kChannels; ++channel)
        if (qstrcmp(name, kFields[channel]) == 0)
            return channel;
    return -1;
}

int FXUI_ColorTransform::ChannelOfSlider(QObject const* slider) const
{
    for (std::size_t i = 0; i < m_sliders.size(); ++i)
        if (slider && m_sliders[i] == slider)
            return static_cast<int>(i);
    return -1;
}

bool FXUI_ColorTransform::IsDataChanged(char const* fieldName)
{
    int const channel = ChannelOfField(fieldName);
    if (channel < 0)
        return true;
    double const before = m_numbers[static_cast<std::size_t>(channel)].GetValue();
    UpdateData(true);
    double const after = m_numbers[static_cast<std::size_t>(channel)].GetValue();
    return std::fabs(after - before) > 0.001;
}

bool FXUI_ColorTransform::IsValidEntry(double value, double minimum, double maximum)
{
    if (value < minimum)
    {
        UT_WarningMessage(UT_String(ColorTr::FXUI_ColorTransform::tr("The minimum value is %s.\n[E1078]")
                                        .replace(QLatin1String("%s"), QString::number(minimum, 'f', 2))));
        return false;
    }
    if (value > maximum)
    {
        UT_WarningMessage(UT_String(ColorTr::FXUI_ColorTransform::tr("The maximum value is %s.\n[E1079]")
                                        .replace(QLatin1String("%s"), QString::number(maximum, 'f', 2))));
        return false;
    }
    return true;
}

void FXUI_ColorTransform::Refresh()
{
    auto* level = dynamic_cast<AS_EffectLevel*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    WUI_DocumentInterface* doc = GetWorkingDoc();
    if (!level || !doc)
        return;
    m_level = level;
    m_settings = doc->GetSPOSettingMgr();
    int const rel = AS_GlobalCellIteratorObservable.GetCurrentFrame() - level->GetStartFrame();
    FX_ColorTransform* effect = Effect();
    if (!effect)
        return;
    CFunctionBase* red = effect->GetFunction(FX_ColorTransform::eRedMultiplier);
    bool const key = red && red->IsKeyPoint(rel);
    for (std::size_t i = 0; i < m_edits.size(); ++i)
    {
        if (m_edits[i])
            m_edits[i]->setEnabled(key);
        if (m_sliders[i])
            m_sliders[i]->setEnabled(key);
    }
    if (m_flatten)
    {
        QSignalBlocker const blocker(m_flatten);
        m_flatten->setChecked(effect->GetFlag());
    }
    int const duration = red ? red->GetDuration() : 0;
    bool const inner = 0 < rel && rel + 1 < duration;
    if (m_addPoint)
        m_addPoint->setEnabled(inner && !key);
    if (m_removePoint)
        m_removePoint->setEnabled(inner && key);
    if (m_sliderPressed)
        m_accepted = m_current;
    else
        for (int channel = 0; channel < kChannels; ++channel)
        {
            CFunctionBase* function = effect->GetFunction(FX_ColorTransform::Channel(channel));
            double const value = function ? function->ValueAt(rel) : 0.0;
            if (IsMultiplier(channel))
                SetMult(channel, value);
            else
                SetAdd(channel, static_cast<int>(value));
        }
    UpdateData(false);
}

void FXUI_ColorTransform::NotifyEffect()
{
    DC_ScenePlanning::Notify(Project(), m_level, AS_DopeSheetUpdateData::eEffect,
                             AS_DopeSheetUpdateData::eEffects);
}

void FXUI_ColorTransform::RunChannelCommand(int channel)
{
    FX_ColorTransform* effect = Effect();
    CAnimationSetObj* project = Project();
    CFunctionBase* function = effect ? effect->GetFunction(FX_ColorTransform::Channel(channel)) : nullptr;
    if (!function || !project || !project->GetCurrentDopeSheet())
        return;
    DC_UpdateColorTransformCommand::FunctionWithInfo const info(
        AS_GlobalCellIteratorObservable.GetCurrentFrame(),
        m_numbers[static_cast<std::size_t>(channel)].GetValue(), *function);
    DC_UpdateColorTransformCommand command(project, m_level->GetLevelId(),
                                           DC_UpdateColorTransformCommand::enCTDataType(channel), info,
                                           project->GetCurrentDopeSheet()->GetDopeSheetId());
    project->GetUndoRedoManager()->ExecuteCommand(
        &command, UT_String(ColorTr::FXUI_ColorTransform::tr("Change Colour Transform")));
}

void FXUI_ColorTransform::OnSliderPressed()
{
    m_sliderPressed = true;
}

void FXUI_ColorTransform::OnSliderMoved(int position)
{
    int const channel = ChannelOfSlider(sender());
    if (channel < 0)
        return;
    double const value = SliderValue(channel, position);
    m_current[static_cast<std::size_t>(channel)] = value;
    m_numbers[static_cast<std::size_t>(channel)].SetValue(value);
    NotifyEffect();
    UpdateData(false);
}

void FXUI_ColorTransform::OnSliderChange(int position)
{
    if (m_sliderPressed)
        return;
    int const channel = ChannelOfSlider(sender());
    if (channel < 0)
        return;
    OnSliderMoved(position);
    if (!Effect())
        return;
    m_numbers[static_cast<std::size_t>(channel)].SetValue(SliderValue(channel, position));
    UpdateData(false);
    RunChannelCommand(channel);
    NotifyEffect();
}

void FXUI_ColorTransform::OnSliderReleased()
{
    m_sliderPressed = false;
    if (auto* slider = qobject_cast<QSlider*>(sender()))
        OnSliderChange(slider->value());
}

void FXUI_ColorTransform::OnEditLostFocus()
{
    QLineEdit* field = m_sendingField ? m_sendingField : qobject_cast<QLineEdit*>(sender());
    QByteArray const name = field ? field->objectName().toLatin1() : QByteArray();
    int const channel = ChannelOfField(name.constData());
    if (channel < 0)
        return;
    if (!IsDataChanged(name.constData()))
    {
        UpdateData(false);
        return;
    }
    FX_ColorTransform* effect = Effect();
    if (!effect)
        return;
    auto const i = static_cast<std::size_t>(channel);
    double const value = GetValue(channel);
    if (!IsValidEntry(value, Minimum(channel), Maximum(channel)))
    {
        m_numbers[i].SetValue(m_accepted[i]);
        m_current[i] = m_accepted[i];
    }
    else
    {
        int const rel = AS_GlobalCellIteratorObservable.GetCurrentFrame() - m_level->GetStartFrame();
        CFunctionBase* red = effect->GetFunction(FX_ColorTransform::eRedMultiplier);
        if (red && red->IsKeyPoint(rel))
        {
            m_numbers[i].SetValue(value);
            RunChannelCommand(channel);
            m_current[i] = value;
            m_accepted[i] = value;
        }
    }
    NotifyEffect();
    UpdateData(false);
}

bool FXUI_ColorTransform::FrameInLevel() const
{
    if (!m_level)
        return false;
    return AS_GlobalCellIteratorObservable.GetCurrentFrame() <=
           m_level->GetStartFrame() + m_level->GetFunctionDuration() - 1;
}

void FXUI_ColorTransform::OnAddKeyFrame()
{
    CAnimationSetObj* project = Project();
    if (!Effect() || !project || !project->GetCurrentDopeSheet() || !FrameInLevel())
        return;
    DC_AddColorTransformPointCommand command(project, m_settings, m_level->GetLevelId(),
                                             AS_GlobalCellIteratorObservable.GetCurrentFrame() -
                                                 m_level->GetStartFrame(),
                                             project->GetCurrentDopeSheet()->GetDopeSheetId());
    project->GetUndoRedoManager()->ExecuteCommand(
        &command, UT_String(ColorTr::FXUI_ColorTransform::tr("Add CT KeyFrame")));
}

void FXUI_ColorTransform::OnRemoveKeyFrame()
{
    CAnimationSetObj* project = Project();
    if (!Effect() || !project || !project->GetCurrentDopeSheet() || !FrameInLevel())
        return;
    DC_DeleteColorTransformPointCommand command(project, m_settings, m_level->GetLevelId(),
                                                AS_GlobalCellIteratorObservable.GetCurrentFrame() -
                                                    m_level->GetStartFrame(),
                                                project->GetCurrentDopeSheet()->GetDopeSheetId());
    // A refused removal run through the undo manager would empty its lists.
    if (command.CanExecute())
        project->GetUndoRedoManager()->ExecuteCommand(
            &command, UT_String(ColorTr::FXUI_ColorTransform::tr("Remove CT KeyFrame")));
}

void FXUI_ColorTransform::OnFlattenStateChanged(int state)
{
    if (FX_ColorTransform* effect = Effect())
    {
        effect->SetFlag(state == Qt::Checked);
        NotifyEffect();
    }
}
