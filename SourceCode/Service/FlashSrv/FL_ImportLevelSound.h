#pragma once
// The sound side of the Flash import: the sounds a movie starts (its own StartSound events and its sprites')
// and its streamed sound become sound files of the project, placed on sound levels of the scene at the
// frame where they start, with their in and out points, loops and envelope. MP3 data is kept as it is;
// uncompressed and ADPCM sounds are rebuilt as AIFF-C.

#include "AS_DopeSheetId.h"
#include "SE_SoundData.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <map>
#include <vector>

class AS_SoundLevel;
class CDopeSheetObj;
class flaFrame;
class flaMovie;
class flaSound;
class flaSoundInfo;

class FL_ImportLevelSound
{
public:
    FL_ImportLevelSound(CDopeSheetObj& scene, UT_String const& name, flaMovie const& movie);

    void ImportFrame(flaFrame const& frame, flaFrame const* previous, unsigned int index);
    AS_SoundLevel* FindLevelForSound(unsigned int index);
    AS_SoundLevel* CreateMainLevel(UT_String const& name, unsigned int frames);
    void PlaceSound(AS_SoundLevel* level, flaSound const* sound, unsigned int index);
    void PlaceEventSound(AS_SoundLevel* level, flaSoundInfo const& event, unsigned int index);
    UT_SharedPtr<SE_SoundData> ImportSound(flaSound const* sound, unsigned int index);
    void GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const;

private:
    CDopeSheetObj* m_scene;
    flaMovie const& m_movie;
    UT_String m_name;
    int m_counter = 1;
    std::vector<DopeSheetLevelId> m_levels;
    std::map<flaSound const*, UT_SharedPtr<SE_SoundData>> m_cache;
};
