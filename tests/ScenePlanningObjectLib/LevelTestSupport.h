#pragma once
// Helpers of the scene-planning level tests: stream round trips at a chosen version, a scene whose levels
// nest under one another, and a recorder for the messages edits may raise.

#include "CPersistentStore.h"
#include "UT_MessageHandler.h"

#include <functional>
#include <memory>
#include <vector>

class AS_DopeSheetLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class CPersistentObjBase;

namespace level_test
{

// The bytes written by write into a self-contained store of the given version.
std::vector<unsigned char> Write(std::function<void(CPersistentStore&)> const& write,
                                 int version = CPersistentStore::kCurrentVersion);
// Runs read over a store of the given version on the bytes.
void Read(std::vector<unsigned char> const& bytes, std::function<void(CPersistentStore&)> const& read,
          int version = CPersistentStore::kCurrentVersion);
// The typed object written and read back through the type registry.
std::unique_ptr<CPersistentObjBase> RoundTrip(CPersistentObjBase const& object,
                                              int version = CPersistentStore::kCurrentVersion);
std::vector<unsigned char> StoredObject(CPersistentObjBase const& object,
                                        int version = CPersistentStore::kCurrentVersion);

// A project with one scene made current.
std::unique_ptr<CAnimationSetObj> NewProject();
// Adds the level (owned by the scene from now on) at the top of the scene's order, or as the last child of
// parent.
void AddLevel(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent = nullptr);

// Records messages instead of showing them.
class MessageRecorder : public UT_MessageHandler
{
public:
    MessageRecorder();
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;
    std::vector<UT_String> m_messages;

private:
    UT_MsgHandlerSetter m_setter;
};

} // namespace level_test
