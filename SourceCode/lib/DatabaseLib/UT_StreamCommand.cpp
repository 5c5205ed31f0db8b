#include "UT_StreamCommand.h"

#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"

namespace
{
// Bytes the command itself is counted for beside its snapshot.
constexpr int kOwnSize = 24;
} // namespace

UT_StreamCommand::UT_StreamCommand(AS_DopeSheetId sceneId, DB_ColorContext* palettes)
    : m_snapshot(new DB_MemFile), m_palettes(palettes), m_sceneId(sceneId)
{
}

UT_StreamCommand::~UT_StreamCommand()
{
    delete m_snapshot;
}

int UT_StreamCommand::GetSize()
{
    return static_cast<int>(m_snapshot->GetLength()) + kOwnSize;
}

void UT_StreamCommand::StreamIn(CPersistentObjBase* obj)
{
    CPersistentStore store(m_snapshot, true);
    store.SetColorContext(m_palettes, m_sceneId);
    obj->StoreObject(store);
    m_snapshot->Reset();
}

bool UT_StreamCommand::StreamOut(CPersistentObjBase* obj)
{
    bool loaded = true;
    try
    {
        CPersistentStore store(m_snapshot, true);
        store.SetColorContext(m_palettes, m_sceneId);
        obj->LoadObject(store);
    }
    catch (...)
    {
        loaded = false;
    }
    m_snapshot->Reset();
    return loaded;
}

CPersistentObjBase* UT_StreamCommand::StreamOut()
{
    CPersistentObjBase* obj = nullptr;
    try
    {
        CPersistentStore store(m_snapshot, true);
        store.SetColorContext(m_palettes, m_sceneId);
        obj = CPersistentObjBase::LoadDynamic(store);
    }
    catch (...)
    {
        m_snapshot->Reset();
        throw;
    }
    m_snapshot->Reset();
    return obj;
}
