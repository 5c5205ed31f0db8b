#pragma once
// Shared helpers of the scene model tests: a private project folder, a message recorder and stream round
// trips.

#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "ScopedTempRoot.h"
#include "UT_MessageHandler.h"

#include <memory>
#include <vector>

class AS_VectorGraphicLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;

namespace scene_test
{
// Records every message instead of showing it.
class MessageRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;
    std::vector<UT_String> m_messages;
};

// A test's own folder and message handler; the GUI application is made once for fonts.
class SceneFixture
{
public:
    SceneFixture();
    ~SceneFixture();
    // A folder (created) inside the test's private space.
    UT_String Folder(char const* name) const;

    test_support::ScopedTempRoot m_temp;
    MessageRecorder m_recorder;
    UT_MsgHandlerSetter m_handler;
};

// A project with one empty scene (id 1, "Scene") made current, without default levels.
std::unique_ptr<CAnimationSetObj> NewProject();
// A scene added to the project under the next scene id.
CDopeSheetObj* AddScene(CAnimationSetObj& project, char const* name);
// A vector level of the given name added to the scene.
AS_VectorGraphicLevelObj* AddVectorLevel(CDopeSheetObj& scene, char const* name);

// The bytes of the project written as a project file body (not self-contained).
std::vector<unsigned char> StoreProject(CAnimationSetObj const& project, bool selfContained = false,
                                        int version = CPersistentStore::kCurrentVersion);
// A new project read from those bytes; throws what the reading throws.
std::unique_ptr<CAnimationSetObj> LoadProject(std::vector<unsigned char> const& bytes,
                                              bool selfContained = false,
                                              int version = CPersistentStore::kCurrentVersion);
} // namespace scene_test
