#pragma once
// The drop side of the level kinds without drawings that the scene model and the staging levels keep below
// this library: sound levels (their cells travel as a data store of sound elements, each sound's bytes once
// per payload), media-link levels (a data store of media sequences with the element's start offset) and pegs
// (a start offset; the peg's channels travel in its properties), and cameras and bones, which travel the way
// pegs do; skeletons travel as the pegs they are (their display settings stay those of the level dropped
// onto), and effect levels carry their effect in the properties and their start frame as a start offset.
// Parameter group rows (an effect's parameters, a skeleton's bone and skin groups) carry no cells: only
// their name and group type travel, so that the levels under them find their group again on the drop.

#include "DD_LevelDrop.h"

class AS_BoneLevelObj;
class AS_CameraLevelObj;
class AS_EffectLevel;
class AS_MediaLinkLevelObj;
class AS_ParamGroupLevel;
class AS_PegLevelObj;
class AS_SoundLevel;

class DD_SoundLevelDrop : public DD_LevelDropInterface
{
public:
    // The bank that maps the sound names of a payload to the sounds made on this side, for every sound level
    // of one drop.
    static UT_String SoundBankName();

    explicit DD_SoundLevelDrop(AS_SoundLevel& level) : m_level(level) {}

    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* properties, bool flag) override;
    CPersistentObjBase* CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                       DD_DragMode const& mode, AS_DopeSheetId const& scene,
                                       DD_DragBmpList* bitmaps) override;
    int ComputeDropSequenceRange(int from, int count, DD_DropMode const& mode) override;
    bool DropSequence(int from, int count, CPersistentObjBase const& sequence, DD_DropMode const& mode,
                      DD_SharedCellsBankList& banks, DD_DropContext& context, bool flag,
                      AS_DopeSheetId const& scene, AS_SPCompositionOrder* order, CAnimationSetObj* project,
                      UT_ComplexCommand* command) override;

private:
    AS_SoundLevel& m_level;
};

class DD_MediaLinkLevelDrop : public DD_LevelDropInterface
{
public:
    explicit DD_MediaLinkLevelDrop(AS_MediaLinkLevelObj& level) : m_level(level) {}

    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* properties, bool flag) override;
    CPersistentObjBase* CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                       DD_DragMode const& mode, AS_DopeSheetId const& scene,
                                       DD_DragBmpList* bitmaps) override;
    int ComputeDropSequenceRange(int from, int count, DD_DropMode const& mode) override;
    // The whole payload is read once before the level changes: damaged bytes leave it as it was.
    bool DropSequence(int from, int count, CPersistentObjBase const& sequence, DD_DropMode const& mode,
                      DD_SharedCellsBankList& banks, DD_DropContext& context, bool flag,
                      AS_DopeSheetId const& scene, AS_SPCompositionOrder* order, CAnimationSetObj* project,
                      UT_ComplexCommand* command) override;

private:
    AS_MediaLinkLevelObj& m_level;
};

class DD_PegLevelDrop : public DD_LevelDropInterface
{
public:
    explicit DD_PegLevelDrop(AS_PegLevelObj& level) : m_level(level) {}

    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* properties, bool flag) override;
    CPersistentObjBase* CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                       DD_DragMode const& mode, AS_DopeSheetId const& scene,
                                       DD_DragBmpList* bitmaps) override;
    int ComputeDropSequenceRange(int from, int count, DD_DropMode const& mode) override;
    bool DropSequence(int from, int count, CPersistentObjBase const& sequence, DD_DropMode const& mode,
                      DD_SharedCellsBankList& banks, DD_DropContext& context, bool flag,
                      AS_DopeSheetId const& scene, AS_SPCompositionOrder* order, CAnimationSetObj* project,
                      UT_ComplexCommand* command) override;

private:
    AS_PegLevelObj& m_level;
};

class DD_CameraLevelDrop : public DD_LevelDropInterface
{
public:
    explicit DD_CameraLevelDrop(AS_CameraLevelObj& level) : m_level(level) {}

    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* properties, bool flag) override;
    CPersistentObjBase* CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                       DD_DragMode const& mode, AS_DopeSheetId const& scene,
                                       DD_DragBmpList* bitmaps) override;
    int ComputeDropSequenceRange(int from, int count, DD_DropMode const& mode) override;
    bool DropSequence(int from, int count, CPersistentObjBase const& sequence, DD_DropMode const& mode,
                      DD_SharedCellsBankList& banks, DD_DropContext& context, bool flag,
                      AS_DopeSheetId const& scene, AS_SPCompositionOrder* order, CAnimationSetObj* project,
                      UT_ComplexCommand* command) override;

private:
    AS_CameraLevelObj& m_level;
};

class DD_BoneLevelDrop : public DD_LevelDropInterface
{
public:
    explicit DD_BoneLevelDrop(AS_BoneLevelObj& level) : m_level(level) {}

    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* properties, bool flag) override;
    CPersistentObjBase* CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                       DD_DragMode const& mode, AS_DopeSheetId const& scene,
                                       DD_DragBmpList* bitmaps) override;
    int ComputeDropSequenceRange(int from, int count, DD_DropMode const& mode) override;
    bool DropSequence(int from, int count, CPersistentObjBase const& sequence, DD_DropMode const& mode,
                      DD_SharedCellsBankList& banks, DD_DropContext& context, bool flag,
                      AS_DopeSheetId const& scene, AS_SPCompositionOrder* order, CAnimationSetObj* project,
                      UT_ComplexCommand* command) override;

private:
    AS_BoneLevelObj& m_level;
};

class DD_EffectLevelDrop : public DD_LevelDropInterface
{
public:
    explicit DD_EffectLevelDrop(AS_EffectLevel& level) : m_level(level) {}

    DD_DragDataStore* CreateLevelProperties() override;
    // The whole of the properties is read before the level changes: damaged bytes leave the effect, which
    // the level's clones share, as it was.
    void DropProperties(DD_DragDataStore* properties, bool flag) override;
    // None for a drag made for an undoable command.
    CPersistentObjBase* CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                       DD_DragMode const& mode, AS_DopeSheetId const& scene,
                                       DD_DragBmpList* bitmaps) override;
    int ComputeDropSequenceRange(int from, int count, DD_DropMode const& mode) override;
    bool DropSequence(int from, int count, CPersistentObjBase const& sequence, DD_DropMode const& mode,
                      DD_SharedCellsBankList& banks, DD_DropContext& context, bool flag,
                      AS_DopeSheetId const& scene, AS_SPCompositionOrder* order, CAnimationSetObj* project,
                      UT_ComplexCommand* command) override;

private:
    AS_EffectLevel& m_level;
};

class DD_ParamGroupLevelDrop : public DD_LevelDropInterface
{
public:
    explicit DD_ParamGroupLevelDrop(AS_ParamGroupLevel& level) : m_level(level) {}

    DD_DragDataStore* CreateLevelProperties() override;
    // The group type is read whole before the row changes: damaged bytes leave the row as it was. The row
    // keeps its own annotation and lock.
    void DropProperties(DD_DragDataStore* properties, bool flag) override;
    // None: a row has no cells.
    CPersistentObjBase* CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                       DD_DragMode const& mode, AS_DopeSheetId const& scene,
                                       DD_DragBmpList* bitmaps) override;
    int ComputeDropSequenceRange(int from, int count, DD_DropMode const& mode) override;
    // Writes nothing.
    bool DropSequence(int from, int count, CPersistentObjBase const& sequence, DD_DropMode const& mode,
                      DD_SharedCellsBankList& banks, DD_DropContext& context, bool flag,
                      AS_DopeSheetId const& scene, AS_SPCompositionOrder* order, CAnimationSetObj* project,
                      UT_ComplexCommand* command) override;

private:
    AS_ParamGroupLevel& m_level;
};
