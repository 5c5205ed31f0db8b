#include "MMX_SoundPlayerManager.h"

#include "MMX_MutexLocker.h"
#include "MMX_SoundBufferDataIterator.h"
#include "MMX_SoundPlayer.h"
#include "MMX_Util.h"
#include "SE_SoundBufferIntrf.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <memory>

std::map<SE_SoundBufferIntrf*, MMX_SoundPlayerManager::Entry> MMX_SoundPlayerManager::s_freePlayerList;
PL_Mutex MMX_SoundPlayerManager::s_freePlayerListMutex;
std::vector<MMX_SoundPlayer*> MMX_SoundPlayerManager::s_endedPlayers;
std::uint64_t MMX_SoundPlayerManager::s_nextSerial = 1;

MMX_SoundPlayerManager::MMX_SoundPlayerManager()
{
    m_impl = this;
}

MMX_SoundPlayerManager::~MMX_SoundPlayerManager()
{
    PlayerStopAll();
    if (m_impl == this)
        m_impl = nullptr;
}

void MMX_SoundPlayerManager::Start(SE_SoundBufferIntrf* buffer, MMX_SoundPlayer* player, float seconds)
{
    {
        MMX_MutexLocker lock(s_freePlayerListMutex);
        if (s_freePlayerList.count(buffer))
        {
            delete player;
            return;
        }
        std::uint64_t const serial = s_nextSerial++;
        player->SetSerial(serial);
        s_freePlayerList.emplace(buffer, Entry{player, serial});
    }
    player->Seek(seconds);
    player->Play();
}

bool MMX_SoundPlayerManager::MayStart(SE_SoundBufferIntrf* buffer)
{
    DeleteEndedPlayers();
    if (!buffer)
        return false;
    MMX_MutexLocker lock(s_freePlayerListMutex);
    return s_freePlayerList.count(buffer) == 0;
}

void MMX_SoundPlayerManager::PlayerStart(SE_SoundBufferIntrf* buffer, float seconds)
{
    if (!MayStart(buffer))
        return;
    try
    {
        Start(buffer, MMX_SoundPlayer::CreateSoundPlayer(new MMX_SoundBufferDataIterator(buffer, -1)),
              seconds);
    }
    catch (std::exception const&)
    {
        // A sound that cannot be read or an output that cannot be opened plays nothing.
    }
}

void MMX_SoundPlayerManager::PlayerStart(SE_SoundBufferIntrf* buffer, int frameCount, int framesPerSecond,
                                         float seconds)
{
    if (!MayStart(buffer))
        return;
    try
    {
        SE_SoundBufferDesc desc = buffer->GetProperties();
        if (frameCount != -1)
            desc.m_stopFrame = desc.m_startFrame + static_cast<std::uint32_t>(frameCount);
        Start(buffer,
              MMX_SoundPlayer::CreateSoundPlayer(
                  new MMX_SoundBufferDataIterator(buffer->GetSoundData(), desc, framesPerSecond)),
              seconds);
    }
    catch (std::exception const&)
    {
    }
}

void MMX_SoundPlayerManager::PlayerStop(SE_SoundBufferIntrf* buffer)
{
    DeleteEndedPlayers();
    MMX_SoundPlayer* player = nullptr;
    {
        MMX_MutexLocker lock(s_freePlayerListMutex);
        auto const found = s_freePlayerList.find(buffer);
        if (found == s_freePlayerList.end())
            return;
        player = found->second.player;
        s_freePlayerList.erase(found);
    }
    delete player;
}

float MMX_SoundPlayerManager::PlayerGetCurrentTime(SE_SoundBufferIntrf* buffer)
{
    DeleteEndedPlayers();
    MMX_MutexLocker lock(s_freePlayerListMutex);
    auto const found = s_freePlayerList.find(buffer);
    return found == s_freePlayerList.end() ? -1.0f : found->second.player->GetCurrentPlayTime();
}

bool MMX_SoundPlayerManager::PlayerIsPlaying(SE_SoundBufferIntrf* buffer)
{
    DeleteEndedPlayers();
    MMX_MutexLocker lock(s_freePlayerListMutex);
    auto const found = s_freePlayerList.find(buffer);
    return found != s_freePlayerList.end() && found->second.player->IsPlaying();
}

void MMX_SoundPlayerManager::PlayerStopAll()
{
    std::vector<MMX_SoundPlayer*> players;
    {
        MMX_MutexLocker lock(s_freePlayerListMutex);
        for (auto const& [buffer, entry] : s_freePlayerList)
            players.push_back(entry.player);
        s_freePlayerList.clear();
    }
    for (MMX_SoundPlayer* player : players)
        delete player;
    DeleteEndedPlayers();
}

void MMX_SoundPlayerManager::NotifSoundStopped(SE_SoundPlayerIntrf* stopped)
{
    MMX_SoundPlayer* player = nullptr;
    {
        MMX_MutexLocker lock(s_freePlayerListMutex);
        for (auto it = s_freePlayerList.begin(); it != s_freePlayerList.end(); ++it)
            if (it->second.player == stopped)
            {
                player = it->second.player;
                s_freePlayerList.erase(it);
                break;
            }
    }
    delete player;
}

bool MMX_SoundPlayerManager::IsFormatSupported(UT_String const& extension)
{
    return MMX_Util::IsFormatSupported(extension);
}

void MMX_SoundPlayerManager::NotifPlayerEnded(std::uint64_t serial)
{
    bool found = false;
    {
        MMX_MutexLocker lock(s_freePlayerListMutex);
        for (auto it = s_freePlayerList.begin(); it != s_freePlayerList.end(); ++it)
            if (it->second.serial == serial)
            {
                s_endedPlayers.push_back(it->second.player);
                s_freePlayerList.erase(it);
                found = true;
                break;
            }
    }
    // Deleting waits for this very thread to end, so it happens on the GUI thread.
    if (found && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { DeleteEndedPlayers(); }, Qt::QueuedConnection);
}

void MMX_SoundPlayerManager::DeleteEndedPlayers()
{
    std::vector<MMX_SoundPlayer*> ended;
    {
        MMX_MutexLocker lock(s_freePlayerListMutex);
        ended.swap(s_endedPlayers);
    }
    for (MMX_SoundPlayer* player : ended)
        delete player;
}

std::size_t MMX_SoundPlayerManager::GetPlayerCount()
{
    MMX_MutexLocker lock(s_freePlayerListMutex);
    return s_freePlayerList.size();
}
