#pragma once
// The scene model's player of the movie-clip sound under a selection, on this library's media sound player.

#include "AS_MediaSoundPlayback.h"

class MMX_MediaSoundPlaybackFactory : public AS_MediaSoundPlaybackFactory
{
public:
    std::unique_ptr<AS_MediaSoundPlayback> Create(AS_CellIterator const& iterator) override;
};
