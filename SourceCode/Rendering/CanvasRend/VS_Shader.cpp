#include "VS_Shader.h"

#include "CanvasRendLogging.h"

#include <QDebug>

VS_ColorTransform::~VS_ColorTransform() = default;

VS_Shader::~VS_Shader() = default;

unsigned int VS_Shader::FreeMemoryToFile(UT_String&)
{
    return FreeMemory();
}

unsigned int VS_Shader::WriteFile(UT_String&)
{
    return 0;
}

unsigned int VS_Shader::WriteUsingSingleFile(DB_File*)
{
    return 0;
}

unsigned int VS_Shader::Size() const
{
    int const used = UsedMemory();
    return used > 0 ? static_cast<unsigned int>(used) : 0u;
}

unsigned int VS_Shader::FreeMemory()
{
    qCDebug(lcCanvasRend) << "VS_Shader::FreeMemory";
    // Rebuilt at the next use, never read back.
    SetDirty(true);
    return 0;
}

void VS_Shader::Load(UT_String const&, unsigned int)
{
    qCDebug(lcCanvasRend) << "VS_Shader::Load";
}

void VS_Shader::LoadUsingSingleFile(DB_File*) {}

void VS_Shader::RemovedFromCache(UT_String const&) const {}

bool VS_Shader::GetStencilRegion(VS_Vector const&, VS_Vector const&, VS_Vector&, VS_Vector&) const
{
    return false;
}
