#pragma once
// The project the scene-planning command tests work on: a camera, peg P over a vector element E, skeleton S
// with bones B1 -> B2, and a colour-transform and a drop-shadow effect level, in one current scene. It
// records every scene notification and writes the whole project to bytes, so that a test can check what
// undo and redo leave stored.

#include "AS_DopeSheetNotif.h"
#include "UT_String.h"

#include <memory>
#include <string>
#include <vector>

class AS_BaseLevelElement;
class AS_BoneLevelObj;
class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_EffectLevel;
class AS_PegLevelObj;
class AS_SkeletonLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class SPO_SettingsMgr;
class UT_UndoRedoManager;

namespace staging_test
{

struct Notice
{
    int category;
    int kind;
    AS_DopeSheetLevelObj* level;
    bool operator==(Notice const&) const = default;
};

class NoticeRecorder : public AS_DopeSheetObserverInterface
{
public:
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    std::vector<Notice> m_notices;
    // The kinds of category 5 and 8 only, in order.
    std::vector<int> StagingKinds() const;
};

class Staging
{
public:
    Staging();
    ~Staging();
    Staging(Staging const&) = delete;
    Staging& operator=(Staging const&) = delete;

    UT_UndoRedoManager& Undo() const;
    // The project written as a project file body.
    std::vector<unsigned char> Bytes() const;
    // The project read back from its bytes.
    std::unique_ptr<CAnimationSetObj> Reopen() const;

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_CameraLevelObj* camera = nullptr;
    AS_PegLevelObj* peg = nullptr;
    AS_BaseLevelElement* element = nullptr;
    AS_SkeletonLevelObj* skeleton = nullptr;
    AS_BoneLevelObj* bone1 = nullptr;
    AS_BoneLevelObj* bone2 = nullptr;
    AS_EffectLevel* colourTransform = nullptr;
    AS_EffectLevel* dropShadow = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    NoticeRecorder notices;
};

// Adds the level (owned by the scene) as the last child of parent, or at the top.
void AddLevel(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent = nullptr);
// The first byte where two byte strings differ, as text for a failure message ("same" when they do not).
std::string FirstDifference(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b);
// Makes the level the current one of the global cell iterator at the frame.
void SelectLevel(Staging& staging, AS_DopeSheetLevelObj* level, int frame);

} // namespace staging_test
