#include "SR_SoftRenderOptions.h"

#include "PR_Preferences.h"

namespace
{
// Textures are always drawn anti-aliased; nothing in the program turns it off.
constexpr bool gTextureUseAA = true;
} // namespace

bool MMX_SoftRenderOptions_TextureUseAA()
{
    return gTextureUseAA;
}

int SR_TextureMemoryBudget()
{
    if (PR_Preferences* const preferences = PR_Preferences::m_pInstance.get())
        return preferences->GetTextureMemoryBufferSize();
    return PR_Preferences::GetDefaultTextureMemoryBufferSize();
}
