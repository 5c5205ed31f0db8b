#pragma once
// The software renderer's settings read from the preferences ("SoftRender" section).

// Whether textures are drawn anti-aliased (filtered to the output size): "SoftRender"/"TextureUseAA", on
// unless the preferences turn it off. With it the renderer gives its texture cache the budget below.
bool MMX_SoftRenderOptions_TextureUseAA();

// The texture cache budget in bytes: the preferences' texture memory, or its default without preferences.
int SR_TextureMemoryBudget();
