#pragma once
// What the scene panel tests share: a project with one scene holding a camera, a peg over a drawing element,
// a skeleton with a bone, and a second and third scene; the document around it; the resource folder of the
// source tree; recorded user messages; the forms loaded as the property bar loads them; and the comparison
// of a grabbed picture with a reference PNG.
#include "CAnimationSetObj.h"
#include "SPO_SettingsMgr.h"
#include "UT_MessageHandler.h"
#include "WUI_DocumentInterface.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class AS_BaseLevelElement;
class AS_BoneLevelObj;
class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_PegLevelObj;
class AS_SkeletonLevelObj;
class CDopeSheetObj;
class QLineEdit;
class QWidget;
class UT_UndoRedoManager;

namespace scene_panels_test
{
class MessageRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;
    std::vector<QString> m_messages;
};

class ProjectDocument : public WUI_DocumentInterface
{
public:
    ProjectDocument();
    void InitDocument() override {}
    void InitDocument(PL_FileSpec const&) override {}
    CAnimationSetObj* GetAnimationSet() override { return &m_project; }
    CAnimationSetObj const* GetAnimationSet() const override { return &m_project; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return m_settings.get(); }
    bool DoFileSave(bool, bool, bool) override { return true; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }

    CAnimationSetObj m_project;
    std::unique_ptr<SPO_SettingsMgr> m_settings;
};

// The project of the tests, current scene "Scene-1", with the resource folder and the message recorder set
// and the unit preferences at their defaults (degrees, field units, units shown).
class SceneFixture : public ::testing::Test
{
protected:
    SceneFixture();
    ~SceneFixture() override;

    // Adds a scene named so at the end of the project.
    CDopeSheetObj* AddScene(char const* name);
    // Makes the level the current one of the global cell iterator.
    void Select(AS_DopeSheetLevelObj* level);
    UT_UndoRedoManager& Undo();
    CAnimationSetObj& Project() { return m_doc.m_project; }

    MessageRecorder m_messages;
    UT_MsgHandlerSetter m_setter;
    ProjectDocument m_doc;
    CDopeSheetObj* m_scene = nullptr;
    AS_CameraLevelObj* m_camera = nullptr;
    AS_PegLevelObj* m_peg = nullptr;
    AS_BaseLevelElement* m_element = nullptr;
    AS_SkeletonLevelObj* m_skeleton = nullptr;
    AS_BoneLevelObj* m_bone = nullptr;
};

QString ResourceFolder();
// The form's top widget with its FinishCreate run, as the property bar loads it; null when it cannot be
// built.
QWidget* LoadForm(char const* form);
// Types the text into the edit as the user does and leaves it as Return does.
void Type(QLineEdit* edit, QString const& text);
// Leaves the edit untouched, as a focus move away from it does.
void Leave(QLineEdit* edit);

// Whether the picture matches tests/ScenePanelsGUI/data/<name> within a per-channel tolerance and a share of
// differing pixels. A missing reference or a mismatch writes the picture beside the test's output.
::testing::AssertionResult MatchesReference(QImage const& actual, char const* name, int tolerance = 8,
                                            double share = 0.01);
} // namespace scene_panels_test
