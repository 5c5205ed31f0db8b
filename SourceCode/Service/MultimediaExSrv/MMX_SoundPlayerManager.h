#pragma once
// The sound model's player manager: one player per sound buffer, started and stopped by buffer. Its one
// static instance registers itself with the model before main.
//
// Players are looked up and queried under the map's mutex and deleted only on the GUI thread, never while
// the mutex is held. A player whose playing ends by itself reports it from its streaming thread by serial
// number; the manager moves it out of the map and deletes it at its next call on the GUI thread (or from the
// event loop), so a late report never meets a player made since.

#include "PL_Mutex.h"
#include "SE_SoundPlayerManagerAbstract.h"

#include <cstdint>
#include <map>
#include <vector>

class MMX_SoundPlayer;

class MMX_SoundPlayerManager : public SE_SoundPlayerManagerAbstract
{
public:
    MMX_SoundPlayerManager();
    ~MMX_SoundPlayerManager() override;

    void PlayerStart(SE_SoundBufferIntrf* buffer, float seconds) override;
    void PlayerStart(SE_SoundBufferIntrf* buffer, int frameCount, int framesPerSecond,
                     float seconds) override;
    void PlayerStop(SE_SoundBufferIntrf* buffer) override;
    float PlayerGetCurrentTime(SE_SoundBufferIntrf* buffer) override;
    bool PlayerIsPlaying(SE_SoundBufferIntrf* buffer) override;
    // Returns once every player has stopped; the map is then empty.
    void PlayerStopAll() override;
    // GUI thread: removes and deletes the player when the map still holds it.
    void NotifSoundStopped(SE_SoundPlayerIntrf* player) override;
    bool IsFormatSupported(UT_String const& extension) override;

    // From a streaming thread: the player of this serial has ended by itself.
    static void NotifPlayerEnded(std::uint64_t serial);
    // Deletes the players that ended by themselves (GUI thread).
    static void DeleteEndedPlayers();
    static std::size_t GetPlayerCount();

private:
    struct Entry
    {
        MMX_SoundPlayer* player;
        std::uint64_t serial;
    };
    // Clears away ended players first; false when there is no buffer or it already has a player.
    static bool MayStart(SE_SoundBufferIntrf* buffer);
    void Start(SE_SoundBufferIntrf* buffer, MMX_SoundPlayer* player, float seconds);

    static std::map<SE_SoundBufferIntrf*, Entry> s_freePlayerList;
    static PL_Mutex s_freePlayerListMutex;
    static std::vector<MMX_SoundPlayer*> s_endedPlayers;
    static std::uint64_t s_nextSerial;
};
