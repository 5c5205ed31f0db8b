#include "SP_TabSupport.h"

#include "AS_PegLevelBase.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GUT_Action.h"
#include "GUT_Angle.h"
#include "GUT_BasePanelDlg.h"
#include "GUT_Coordinate.h"
#include "GUT_Number.h"
#include "PR_Preferences.h"
#include "RM_RenderResource.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace ScenePanels
{

FrameTransform TransformAt(AS_PegLevelBase& peg, int frame)
{
    FrameTransform t;
    t.rotation = peg.GetPegRotationAngleValueAt(frame) + peg.GetPegStaticRotation();
    t.skew = peg.GetPegSkewingAngleValueAt(frame) + peg.GetPegStaticSkewing();
    t.scaleEW = peg.GetPegScaleEWValueAt(frame) * peg.GetPegStaticScaleEW();
    t.scaleNS = peg.GetPegScaleNSValueAt(frame) * peg.GetPegStaticScaleNS();
    return t;
}

double StaticAngleFor(double typed, double animated)
{
    return typed - animated;
}

double StaticScaleFor(double typed, double animated)
{
    return std::fabs(animated) > 1e-9 ? typed / animated : typed;
}

namespace
{
// The text an edit last showed, kept on the edit itself.
char const* const kShownText = "zvsShownText";
} // namespace

CAnimationSetObj* ProjectOf(WUI_DocumentInterface* document)
{
    return document ? document->GetAnimationSet() : nullptr;
}

bool Run(CAnimationSetObj* project, UT_Command& command, UT_String const& label)
{
    if (!project || !project->GetCurrentDopeSheet())
        return false;
    return project->GetUndoRedoManager()->ExecuteCommand(&command, label);
}

UnitPreferences Units()
{
    UnitPreferences units;
    if (PR_Preferences const* preferences = PR_Preferences::GetInstance())
    {
        units.showUnits = preferences->m_showUnits;
        units.angleUnit = preferences->m_angleUnit;
        units.coordinateUnit = preferences->m_coordinateUnit;
    }
    return units;
}

void SetLabelPicture(QWidget* panel, char const* label, char const* picture, QPalette::ColorRole role)
{
    auto* target = panel->findChild<QLabel*>(QLatin1String(label));
    if (!target)
        return;
    unsigned int const colour = panel->palette().color(QPalette::Current, role).rgb();
    QImage const image = RM_RenderResource::RM_LoadFadeWhiteImage(UT_String(picture), 1, colour);
    if (!image.isNull())
        target->setPixmap(QPixmap::fromImage(image));
}

void SetUpActionButton(QToolButton* button, char const* action)
{
    if (!button)
        return;
    UI_Accelerators const* registry = UI_DialogController::ActionRegistry();
    GUT_Action* const found = registry ? registry->GetAction(QLatin1String(action)) : nullptr;
    if (!found)
    {
        button->setEnabled(false);
        return;
    }
    found->addTo(button, true);
    button->setAutoRaise(true);
    int const size = button->style()->pixelMetric(QStyle::PM_LargeIconSize);
    button->setIconSize(QSize(size, size));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void ConnectCommit(GUT_BasePanelDlg* panel, QLineEdit* edit)
{
    // Qt's line edit reports Return and the focus leaving it as one signal; after Return it reports the
    // focus leaving only when the text changed again.
    if (edit)
        QObject::connect(edit, &QLineEdit::editingFinished, panel, &GUT_BasePanelDlg::OnLineEditLostFocus);
}

bool ValueChanged(double before, double after, bool zeroCommits)
{
    if (!std::isfinite(after))
        return false;
    if (zeroCommits && after == 0.0 && before != 0.0)
        return true;
    return after < before - 0.001 || after > before + 0.001;
}

void ApplyCoordinateUnit(GUT_Coordinate& field, int preference, int fieldUnit)
{
    if (preference >= 0 && preference <= 2)
        field.SetUnit(static_cast<UT_Coordinate::Units>(preference));
    else if (preference == 3)
        field.SetUnit(static_cast<UT_Coordinate::Units>(fieldUnit));
}

void ApplyAngleUnit(GUT_Angle& field, int preference)
{
    field.SetUnit(preference != 0 ? UT_Angle::eRadians : UT_Angle::eDegrees);
}

void FieldSet::Add(GUT_BasePanelDlg* panel, char const* name, GUT_NumericalData* holder, Kind kind,
                   bool zeroCommits)
{
    auto* edit = panel->findChild<QLineEdit*>(QLatin1String(name));
    ConnectCommit(panel, edit);
    m_fields.push_back({name, edit, holder, kind, zeroCommits});
}

int FieldSet::Find(QString const& name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (name == QLatin1String(m_fields[i].name))
            return static_cast<int>(i);
    return -1;
}

QLineEdit* FieldSet::Edit(char const* name) const
{
    int const index = Find(QLatin1String(name));
    return index < 0 ? nullptr : At(index).edit;
}

bool FieldSet::Typed(int index) const
{
    QLineEdit const* edit = At(index).edit;
    return edit && edit->text() != edit->property(kShownText).toString();
}

void FieldSet::Read()
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (Typed(static_cast<int>(i)))
        {
            Field const& field = m_fields[i];
            // A value the text does not hold as a finite number stays as it was.
            double const before = Value(static_cast<int>(i));
            field.holder->InputValue(UT_String(field.edit->text()));
            if (!std::isfinite(Value(static_cast<int>(i))))
            {
                if (field.kind == eAngle)
                {
                    auto* angle = static_cast<GUT_Angle*>(field.holder);
                    angle->SetValue(before, angle->GetUnit());
                }
                else if (field.kind == eCoordinate)
                {
                    auto* coordinate = static_cast<GUT_Coordinate*>(field.holder);
                    coordinate->SetValue(before, coordinate->GetUnit());
                }
                else
                    static_cast<GUT_Number*>(field.holder)->SetValue(before);
            }
            else if (field.kind == eScale)
            {
                auto* number = static_cast<GUT_Number*>(field.holder);
                number->SetValue(std::clamp(number->GetValue(), -9999.0, 9999.0));
            }
        }
}

void FieldSet::Write()
{
    for (Field const& field : m_fields)
    {
        if (!field.edit)
            continue;
        QString const text = field.holder->OutputValue(true).ToQString();
        QSignalBlocker const blocker(field.edit);
        field.edit->setText(text);
        field.edit->setProperty(kShownText, text);
    }
}

double FieldSet::Value(int index) const
{
    Field const& field = At(index);
    switch (field.kind)
    {
    case eAngle:
    {
        auto const* angle = static_cast<GUT_Angle const*>(field.holder);
        return angle->GetValue(angle->GetUnit());
    }
    case eCoordinate:
    {
        auto const* coordinate = static_cast<GUT_Coordinate const*>(field.holder);
        return coordinate->GetValue(coordinate->GetUnit());
    }
    default:
        return static_cast<GUT_Number const*>(field.holder)->GetValue();
    }
}

bool FieldSet::Changed(int index)
{
    if (index < 0 || !Typed(index))
        return false;
    double const before = Value(index);
    Read();
    return ValueChanged(before, Value(index), At(index).zeroCommits);
}
} // namespace ScenePanels
