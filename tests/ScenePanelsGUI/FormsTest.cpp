// Every form of the scene panels loads through the form loader, makes its top widget of the class the
// panels are built as, and holds every widget the panels look up by name, of the kind they look it up as.

#include "CBoneTabDlg.h"
#include "CCameraTabDlg.h"
#include "CElementTabDlg.h"
#include "CPegTabDlg.h"
#include "CSkeletonTabDlg.h"
#include "CSplineTabDlg.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "ScenePanelsTestSupport.h"
#include "UI_Accelerators.h"
#include "UI_ColorLabel.h"
#include "UI_DragListBox.h"
#include "UI_OKCancelButtons.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <functional>
#include <memory>

namespace FormsTest
{
using namespace scene_panels_test;

struct Lookup
{
    char const* name;
    // Whether the widget of that name is of the kind the panel asks for.
    std::function<bool(QObject*)> kind;
};

template <class T> std::function<bool(QObject*)> Is()
{
    return [](QObject* o) { return qobject_cast<T*>(o) != nullptr; };
}

struct FormCase
{
    char const* form;
    std::function<bool(QWidget*)> top;
    std::vector<Lookup> names;
};

std::vector<Lookup> PegNames()
{
    return {{"NS", Is<QLabel>()},
            {"EW", Is<QLabel>()},
            {"name", Is<QLabel>()},
            {"start", Is<QLabel>()},
            {"duration", Is<QLabel>()},
            {"looped", Is<QLabel>()},
            {"scaleNS", Is<QLineEdit>()},
            {"scaleEW", Is<QLineEdit>()},
            {"rotation", Is<QLineEdit>()},
            {"skewing", Is<QLineEdit>()},
            {"propScale", Is<QCheckBox>()},
            {"constantZ", Is<QCheckBox>()},
            {"orientRotation", Is<QCheckBox>()},
            {"pivotApplyToScaling", Is<QGroupBox>()},
            {"radioButton1", Is<QRadioButton>()},
            {"radioButton2", Is<QRadioButton>()},
            {"m_btnEditVelocity", Is<QToolButton>()}};
}

std::vector<FormCase> Forms()
{
    std::vector<Lookup> skeleton = PegNames();
    for (Lookup const& extra :
         {Lookup{"m_skeletonColor", Is<UI_ColorLabel>()}, Lookup{"m_vectorQuality", Is<QComboBox>()},
          Lookup{"m_disableDeformation", Is<QCheckBox>()}, Lookup{"m_hideSkeleton", Is<QCheckBox>()},
          Lookup{"m_hideCatmullCurves", Is<QCheckBox>()}, Lookup{"m_hideSkeletonRoot", Is<QCheckBox>()},
          Lookup{"m_showInfluence", Is<QCheckBox>()}})
        skeleton.push_back(extra);
    auto const edits = [](std::vector<char const*> names, std::vector<Lookup> more)
    {
        for (char const* name : names)
            more.push_back({name, Is<QLineEdit>()});
        return more;
    };
    return {
        {"forms/PegTabDlgForm.ui",
         [](QWidget* w) { return qobject_cast<CPegTabDlg*>(w) && !qobject_cast<CSkeletonTabDlg*>(w); },
         PegNames()},
        {"forms/SkeletonTabDlgForm.ui",
         [](QWidget* w) { return qobject_cast<CSkeletonTabDlg*>(w) != nullptr; }, skeleton},
        {"forms/CameraTabDlgForm.ui", [](QWidget* w) { return qobject_cast<CCameraTabDlg*>(w) != nullptr; },
         edits({"offsetNS", "offsetEW", "offsetFB", "staticFOV"}, {{"NS", Is<QLabel>()},
                                                                   {"EW", Is<QLabel>()},
                                                                   {"FB", Is<QLabel>()},
                                                                   {"name", Is<QLabel>()},
                                                                   {"resolution", Is<QLabel>()},
                                                                   {"buttonGroup", Is<QWidget>()},
                                                                   {"radioButton1", Is<QRadioButton>()},
                                                                   {"radioButton2", Is<QRadioButton>()}})},
        {"forms/ElementTabDlgForm.ui", [](QWidget* w) { return qobject_cast<CElementTabDlg*>(w) != nullptr; },
         edits({"rotation", "skew", "offsetNS", "offsetEW", "offsetFB", "rotPivotNS", "rotPivotEW",
                "scalePivotNS", "scalePivotEW", "scaleNS", "scaleEW"},
               {{"NS", Is<QLabel>()},
                {"EW", Is<QLabel>()},
                {"FB", Is<QLabel>()},
                {"elementName", Is<QLabel>()},
                {"elementStartFrame", Is<QLabel>()},
                {"elementDuration", Is<QLabel>()},
                {"propScale", Is<QCheckBox>()},
                {"elementType", Is<QComboBox>()},
                {"isDeformable", Is<QCheckBox>()},
                {"m_btnEditVelocity", Is<QToolButton>()}})},
        {"forms/BoneTabDlgForm.ui", [](QWidget* w) { return qobject_cast<CBoneTabDlg*>(w) != nullptr; },
         edits({"m_elemPositionX", "m_elemPositionY", "m_elemLength", "m_elemRotation",
                "m_elemInfluenceWidth", "m_elemInfluenceHeight"},
               {{"NS", Is<QLabel>()},
                {"EW", Is<QLabel>()},
                {"m_elemName", Is<QLabel>()},
                {"m_elemStartFrame", Is<QLabel>()},
                {"m_elemDuration", Is<QLabel>()},
                {"m_elemInfluence", Is<QComboBox>()},
                {"m_btnFunctionEditor", Is<QToolButton>()}})},
        {"forms/SplineTabDlgForm.ui", [](QWidget* w) { return qobject_cast<CSplineTabDlg*>(w) != nullptr; },
         edits({"offsetEW", "offsetNS", "offsetFB", "pivotEW", "pivotNS", "scaleEW", "scaleNS", "rotation",
                "tension", "continuity", "bias", "frame"},
               {{"name", Is<QLabel>()},
                {"NS", Is<QLabel>()},
                {"EW", Is<QLabel>()},
                {"FB", Is<QLabel>()},
                {"addPoint", Is<QAbstractButton>()},
                {"removePoint", Is<QAbstractButton>()},
                {"nextPoint", Is<QAbstractButton>()},
                {"previousPoint", Is<QAbstractButton>()},
                {"lockInTime", Is<QCheckBox>()},
                {"constantKeyFrame", Is<QCheckBox>()},
                {"tensionSlider", Is<QSlider>()},
                {"continuitySlider", Is<QSlider>()},
                {"biasSlider", Is<QSlider>()}})},
        {"forms/SUI_PasteSpecialDlg.ui",
         [](QWidget* w) { return qobject_cast<QDialog*>(w) != nullptr; },
         {{"m_chMotionNS", Is<QCheckBox>()},
          {"m_chMotionEW", Is<QCheckBox>()},
          {"m_chMotionFB", Is<QCheckBox>()},
          {"m_chMotionTension", Is<QCheckBox>()},
          {"m_chMotionContinuity", Is<QCheckBox>()},
          {"m_chMotionBias", Is<QCheckBox>()},
          {"m_chRotationAngle", Is<QCheckBox>()},
          {"m_chRotationPivot", Is<QCheckBox>()},
          {"m_chScaleNS", Is<QCheckBox>()},
          {"m_chScaleEW", Is<QCheckBox>()},
          {"m_chScalePivot", Is<QCheckBox>()},
          {"m_OKCancelButtons", Is<UI_OKCancelButtons>()}}},
        {"forms/AddControlPointDlg.ui",
         [](QWidget* w) { return qobject_cast<QDialog*>(w) != nullptr; },
         {{"frame", Is<QLineEdit>()},
          {"type", Is<QComboBox>()},
          {"m_OKCancelButtons", Is<UI_OKCancelButtons>()}}},
        {"forms/SQ_SceneListDlg.ui",
         [](QWidget* w) { return w != nullptr; },
         {{"m_addButton", Is<QToolButton>()},
          {"m_eraseButton", Is<QToolButton>()},
          {"m_contextButton", Is<QToolButton>()},
          {"m_sceneList", Is<UI_DragListBox>()}}},
        {"forms/SQ_PropertiesDlg.ui",
         [](QWidget* w) { return qobject_cast<QDialog*>(w) != nullptr; },
         {{"m_nameEdit", Is<QLineEdit>()},
          {"m_backgroundColorPixmap", Is<UI_ColorLabel>()},
          {"m_OKCancelButtons", Is<UI_OKCancelButtons>()}}},
    };
}

class ScenePanelForms : public SceneFixture
{
};

TEST_F(ScenePanelForms, EachFormBuildsItsClassAndHoldsEveryWidgetLookedUp)
{
    SCOPED_TRACE("forms of the scene panels");
    for (FormCase const& c : Forms())
    {
        SCOPED_TRACE(c.form);
        std::unique_ptr<QWidget> top(LoadForm(c.form));
        ASSERT_TRUE(top) << "the form does not load";
        EXPECT_TRUE(c.top(top.get())) << "top widget of class " << top->metaObject()->className();
        for (Lookup const& lookup : c.names)
        {
            QList<QObject*> const found = top->findChildren<QObject*>(QLatin1String(lookup.name));
            ASSERT_EQ(found.size(), 1) << lookup.name;
            EXPECT_TRUE(lookup.kind(found.front()))
                << lookup.name << " is a " << found.front()->metaObject()->className();
        }
    }
}

TEST_F(ScenePanelForms, TheSceneManagerMenuNamesItsContextMenuWithKnownActions)
{
    // The menu file is read against the program's actions: an entry naming an unknown action fails.
    UI_Accelerators registry;
    QObject parent;
    RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), registry, &parent);
    for (char const* id : {"sceneMakeCurrent", "sceneProperties", "sceneNew", "sceneDelete",
                           "EditVelocityCurve", "OpenFunctionEditor"})
        EXPECT_NE(registry.GetAction(QLatin1String(id)), nullptr) << id;
    QWidget owner;
    RM_GuiResource::MenuMap menus;
    ASSERT_NO_THROW(
        RM_GuiResource::RM_LoadMenus(UT_String("scene_manager_menus.xml"), registry, &owner, &menus));
    auto const context = menus.find(UT_String("context"));
    ASSERT_NE(context, menus.end());
    EXPECT_EQ(context->second.menu->actions().size(), 5);
}
} // namespace FormsTest
