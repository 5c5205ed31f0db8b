#pragma once
// The software renderer's options.

// Whether textures are drawn anti-aliased (filtered to the output size): a process-wide flag, on from the
// start and never changed. With it the renderer gives its texture cache the budget below. The renderer asks
// at every image it starts, so this is a flag, not a setting read from the preferences' file.
bool MMX_SoftRenderOptions_TextureUseAA();

// The texture cache budget in bytes: the preferences' texture memory, or its default without preferences.
int SR_TextureMemoryBudget();
