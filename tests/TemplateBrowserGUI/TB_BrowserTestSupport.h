#pragma once
// What the browser tests share: the library test set-up with the source resource folder and the GUI
// configuration, a project with one scene, libraries on disk, and templates of vector levels.

#include "CAnimationSetObj.h"
#include "DD_DropMode.h"
#include "PL_Keyboard.h"
#include "TB_TestSupport.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <memory>

class TB_CatalogNode;
class TB_CatalogRootNode;
class TB_ZorvaneTemplate;
class DD_DragObject;

namespace tb_gui_test
{
class BrowserTest : public tb_test::LibraryTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A writable global library kept in its own folder under the test's folder.
    TB_CatalogRootNode* NewLibrary(QString const& name);
    static TB_CatalogNode* AddCatalog(TB_CatalogNode* parent, QString const& name);
    // A template of one vector level "name" exposing `frames` cells, each drawing a square of its own filled
    // with a palette colour of that value (the first colour of a default palette when none is given).
    static TB_ZorvaneTemplate* AddTemplate(TB_CatalogNode* catalog, QString const& name, int frames = 3,
                                           QColor const& fill = QColor());
    // A template of two vector levels "name1" and "name2", each exposing one cell: a square filled with
    // `fill`, the second level's larger.
    static TB_ZorvaneTemplate* AddTwoLevelTemplate(TB_CatalogNode* catalog, QString const& name,
                                                   QColor const& fill);
    // A new node of `catalog` read from the file the library saved `saved` to, as a library opened again
    // reads it; null when that file cannot be read.
    static TB_ZorvaneTemplate* ReadBack(TB_CatalogNode* catalog, TB_ZorvaneTemplate const& saved);
    // A template of one vector level "name" with one drawing: fifty squares with bulging sides, ten to a
    // row, each filled with one of three colours and holding an unpainted square hole, drawn in one
    // editing batch as a user draws them.
    static TB_ZorvaneTemplate* AddShapesTemplate(TB_CatalogNode* catalog, QString const& name);
    // The drawings a template of one vector level with one drawing may hold: the fifty shapes above; lines
    // and curves crossing in a square (many small regions, some lines drawn); rings with holes and islands
    // in two layers; a square with a gap closed by the paint's gap setting.
    enum class Content
    {
        Shapes,
        Dense,
        Holes,
        GapClosed
    };
    static TB_ZorvaneTemplate* AddDrawnTemplate(TB_CatalogNode* catalog, QString const& name,
                                                Content content);
    // The drag payload of a vector level of `frames` cells, as the exposure sheet drags one.
    static std::unique_ptr<DD_DragObject> LevelDrag(QString const& name, int frames,
                                                    QColor const& fill = QColor());

    std::unique_ptr<CAnimationSetObj> m_project;
};

// The modifier keys the program reads "now", as the test holds them.
class HeldKeys : public PL_KeyboardState
{
public:
    HeldKeys();
    ~HeldKeys() override;
    Qt::KeyboardModifiers CurrentModifiers() const override { return modifiers; }
    bool IsSpaceDown() const override { return false; }
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// A drag of `object` offering `offered`, entered, moved and dropped at `at` of `target` through the payload
// the program's drag source writes. The answer: the drop was accepted, and the action it took.
struct DropOutcome
{
    bool entered = false;
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};
DropOutcome SendDrop(QWidget* target, QPoint const& at, DD_DragObject const& object,
                     DD_DropMode const& offered);

// Whether the picture matches tests/TemplateBrowserGUI/data/<name> within a per-channel tolerance and a
// share of differing pixels; a missing or differing picture is written beside the test's output.
// Whether every channel of `actual` is within `tolerance` of `expected`.
::testing::AssertionResult NearColour(QColor const& actual, QColor const& expected, int tolerance = 6);

::testing::AssertionResult MatchesReference(QImage const& actual, char const* name, int tolerance = 8,
                                            double share = 0.01);
} // namespace tb_gui_test
