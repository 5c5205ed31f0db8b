#include "StandInCamera.h"

#include "AS_DopeSheetLevelObjFactory.h"

StandInCamera::StandInCamera(UT_String const& name, DopeSheetLevelId const& id, int a, int b, int c)
    : AS_ClonableLevel(new AS_CommonLevel(name, id), id, AS_DopeSheetLevelType::eCamera), m_a(a), m_b(b),
      m_c(c)
{
}

StandInCameraScope::StandInCameraScope()
{
    AS_DopeSheetLevelObjFactory::RegisterBuilder(
        AS_DopeSheetLevelType::eCamera, [](UT_String const& name, DopeSheetLevelId const& id, int a, int b,
                                           int c) { return new StandInCamera(name, id, a, b, c); });
}

StandInCameraScope::~StandInCameraScope()
{
    AS_DopeSheetLevelObjFactory::UnregisterBuilder(AS_DopeSheetLevelType::eCamera);
}
