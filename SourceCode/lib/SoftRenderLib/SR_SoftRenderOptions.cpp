#include "SR_SoftRenderOptions.h"

#include "PR_Preferences.h"
#include "UT_String.h"

bool MMX_SoftRenderOptions_TextureUseAA()
{
    return PR_Preferences::LoadUserPref(UT_String("SoftRender"), UT_String("TextureUseAA"), 1) != 0;
}

int SR_TextureMemoryBudget()
{
    if (PR_Preferences* const preferences = PR_Preferences::m_pInstance.get())
        return preferences->GetTextureMemoryBufferSize();
    return PR_Preferences::GetDefaultTextureMemoryBufferSize();
}
