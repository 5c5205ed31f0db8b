#include "DB_SceneContext.h"

namespace
{

DB_SceneContext::CurrentSceneSource& Source()
{
    static DB_SceneContext::CurrentSceneSource source = nullptr;
    return source;
}

} // namespace

void DB_SceneContext::SetCurrentSceneSource(CurrentSceneSource source)
{
    Source() = source;
}

AS_DopeSheetId DB_SceneContext::GetCurrentSceneId()
{
    CurrentSceneSource const source = Source();
    return source ? source() : AS_DopeSheetId();
}
