#include "ScenePanelsTestSupport.h"

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "GUT_BasePanelDlg.h"
#include "GUT_ConfigGUI.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"
#include "UT_Config.h"
#include "UT_UndoRedoManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <cstdlib>

namespace scene_panels_test
{
namespace
{
void AddLevel(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent = nullptr)
{
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    int const index = order->GetIdxFromLevelId(level->GetLevelId());
    int const parentIndex = parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1;
    order->ChangeParent(index, parentIndex);
}
} // namespace

QString ResourceFolder()
{
    return QStringLiteral(ZVS_SOURCE_DIR "/Resources");
}

int MessageRecorder::HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                                   UT_String const&, UT_String const&)
{
    m_messages.push_back(text.ToQString());
    return 1;
}

ProjectDocument::ProjectDocument() : m_settings(std::make_unique<SPO_SettingsMgr>(&m_project)) {}

SceneFixture::SceneFixture() : m_setter(&m_messages)
{
    UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI());
    RM_CoreResource::SetResourceFolder(UT_String(ResourceFolder()));
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->m_angleUnit = 0;
    preferences->m_coordinateUnit = 3;
    preferences->m_showUnits = true;

    m_scene = AddScene("Scene-1");
    Project().SetCurrentDopeSheet(m_scene, CAnimationSetObj::eScene);
    m_camera = AS_CameraLevelObj::BuildCamera(UT_String("Camera"), m_scene->GetNextLevelId(), 10, 640, 480);
    AddLevel(*m_scene, m_camera);
    m_peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), m_scene->GetNextLevelId(), 24);
    AddLevel(*m_scene, m_peg);
    m_element = dynamic_cast<AS_BaseLevelElement*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Drawing"), m_scene->GetNextLevelId()));
    AddLevel(*m_scene, m_element, m_peg);
    m_skeleton = AS_SkeletonLevelObj::BuildSkeleton(UT_String("Skeleton"), m_scene->GetNextLevelId(), 10);
    AddLevel(*m_scene, m_skeleton);
    m_bone = AS_BoneLevelObj::BuildBone(UT_String("Bone"), m_scene->GetNextLevelId(), 10);
    AddLevel(*m_scene, m_bone, m_skeleton);
    AS_GlobalCellIteratorObservable.Initialize(m_scene, m_scene->GetSPCompositionOrder());
}

SceneFixture::~SceneFixture()
{
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
    RM_CoreResource::SetResourceFolder(UT_String(""));
}

CDopeSheetObj* SceneFixture::AddScene(char const* name)
{
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = Project().GetNextDopeSheetId();
    scene->Initialize(id, UT_String(name), Project().GetMainPaletteList());
    Project().AddDopeSheet(scene, -1);
    Project().GetMainPaletteList()->AddNewScene(id);
    return scene;
}

void SceneFixture::Select(AS_DopeSheetLevelObj* level)
{
    AS_SPCompositionOrder* order = m_scene->GetSPCompositionOrder();
    AS_GlobalCellIteratorObservable.SetSelection(level);
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                       level->GetLevelId()));
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
}

UT_UndoRedoManager& SceneFixture::Undo()
{
    return *Project().GetUndoRedoManager();
}

QWidget* LoadForm(char const* form)
{
    QFile file(ResourceFolder() + QLatin1Char('/') + QLatin1String(form));
    UI_WidgetFactory factory;
    QWidget* widget = factory.load(&file);
    if (auto* panel = qobject_cast<GUT_BasePanelDlg*>(widget))
        panel->FinishCreate();
    return widget;
}

void Type(QLineEdit* edit, QString const& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->editingFinished();
}

void Leave(QLineEdit* edit)
{
    ASSERT_NE(edit, nullptr);
    emit edit->editingFinished();
}

::testing::AssertionResult MatchesReference(QImage const& actualImage, char const* name, int tolerance,
                                            double share)
{
    QImage const actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    QString const referencePath = QStringLiteral(ZVS_SCENEPANELSGUI_DATA "/") + QLatin1String(name);
    QDir const output(QStringLiteral(ZVS_SCENEPANELSGUI_OUTPUT));
    QString const base = QFileInfo(QLatin1String(name)).completeBaseName();
    QImage const reference = QImage(referencePath).convertToFormat(QImage::Format_ARGB32);
    if (reference.isNull() || reference.size() != actual.size())
    {
        actual.save(output.filePath(base + QStringLiteral("-actual.png")));
        return ::testing::AssertionFailure() << "no reference of that size: " << referencePath.toStdString();
    }
    long differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
        {
            QRgb const a = actual.pixel(x, y);
            QRgb const b = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                std::abs(qBlue(a) - qBlue(b)) > tolerance || std::abs(qAlpha(a) - qAlpha(b)) > tolerance)
                ++differing;
        }
    double const measured = static_cast<double>(differing) / (actual.width() * actual.height());
    if (measured > share)
    {
        actual.save(output.filePath(base + QStringLiteral("-actual.png")));
        return ::testing::AssertionFailure() << differing << " pixels differ";
    }
    return ::testing::AssertionSuccess();
}
} // namespace scene_panels_test
