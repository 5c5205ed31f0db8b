#pragma once
// What the scene property pages share: the numeric fields with the text they last showed (so that only text
// the user typed is ever read back and committed), the unit preferences, the fade-white label icons, the
// action buttons and the running of one undoable command on the open project.
#include "UT_String.h"

#include <QPalette>
#include <QString>
#include <vector>

class AS_PegLevelBase;
class CAnimationSetObj;
class GUT_Angle;
class GUT_BasePanelDlg;
class GUT_Coordinate;
class GUT_Number;
class GUT_NumericalData;
class QLineEdit;
class QToolButton;
class QWidget;
class UT_Command;
class WUI_DocumentInterface;

namespace ScenePanels
{
// The document's project, or null.
CAnimationSetObj* ProjectOf(WUI_DocumentInterface* document);
// Runs the command through the project's undo manager under the label, for the project's current scene.
// False when there is no project or no current scene.
bool Run(CAnimationSetObj* project, UT_Command& command, UT_String const& label);

// A peg's or element's transformation as the scene shows it at a frame: its static values combined with what
// its functions give there (angles add, scales multiply). The pages show these, so that they follow every
// keyed change and every frame move.
struct FrameTransform
{
    double rotation = 0.0;
    double skew = 0.0;
    double scaleEW = 1.0;
    double scaleNS = 1.0;
};
FrameTransform TransformAt(AS_PegLevelBase& peg, int frame);
// The static value that makes the value at the frame the one typed: for an angle, the typed one less what
// the function gives there; for a scale, divided by it (the typed one where the function gives nothing).
double StaticAngleFor(double typed, double animated);
double StaticScaleFor(double typed, double animated);

// The "UIUnits" preferences, with their defaults when there are no preferences.
struct UnitPreferences
{
    bool showUnits = true;
    int angleUnit = 0;
    int coordinateUnit = 3;
};
UnitPreferences Units();

// Gives the label of that name the picture, faded towards the panel's colour of the role.
void SetLabelPicture(QWidget* panel, char const* label, char const* picture, QPalette::ColorRole role);
// Puts the application's action of that id on the button, raised, with the large icon size and its text
// beside the icon. Without the action the button is disabled: it would do nothing.
void SetUpActionButton(QToolButton* button, char const* action);
// Commits the edit's text through the panel's lost-focus chain on Return and when the focus leaves it.
void ConnectCommit(GUT_BasePanelDlg* panel, QLineEdit* edit);

// The numeric fields of a page: each a line edit (may be missing from the form) with its value holder.
class FieldSet
{
public:
    enum Kind
    {
        eAngle,
        eCoordinate,
        eNumber,
        // A number kept within [-9999, 9999] when read.
        eScale
    };

    struct Field
    {
        char const* name;
        QLineEdit* edit;
        GUT_NumericalData* holder;
        Kind kind;
        // Setting a field to zero commits even from a value within the tolerance of zero.
        bool zeroCommits;
    };

    // Looks the edit up in the panel by name and connects it to the panel's commit chain.
    void Add(GUT_BasePanelDlg* panel, char const* name, GUT_NumericalData* holder, Kind kind,
             bool zeroCommits = false);
    // The field of that object name, or -1.
    int Find(QString const& name) const;
    Field const& At(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    QLineEdit* Edit(char const* name) const;

    // Reads the text of every edit the user typed into (text other than what it last showed) into its value.
    void Read();
    // Shows every value in its edit, signals blocked, and remembers the text shown.
    void Write();
    // Whether the field's text is other than what it last showed.
    bool Typed(int index) const;
    // The field's value in its display unit.
    double Value(int index) const;

    // Whether committing the field would change it: its text was typed, reads as a finite number, and
    // differs from the value before by more than 0.001 (or, for a zero-committing field, is exactly 0 while
    // the value before was not). Reads the typed edits first.
    bool Changed(int index);

private:
    std::vector<Field> m_fields;
};

// Whether `after` differs from `before` enough to commit.
bool ValueChanged(double before, double after, bool zeroCommits);
// The unit a coordinate field shows for the "coordinateUnit" preference; `fieldUnit` is the per-axis unit
// preference 3 gives it. The present unit for any other value.
void ApplyCoordinateUnit(GUT_Coordinate& field, int preference, int fieldUnit);
void ApplyAngleUnit(GUT_Angle& field, int preference);
} // namespace ScenePanels
