#include "VS_ShaderManager.h"

VS_ShaderManager* VS_ShaderManager::_pParentInstance = nullptr;

VS_ShaderManager::~VS_ShaderManager()
{
    if (_pParentInstance == this)
        _pParentInstance = nullptr;
}
