#pragma once
// How the colour library, which lies below the renderer, has its gradient and texture shaders made: the
// renderer's implementation of the colour library's registration interface (VS_CanvasObjRegisterIntrf).

// Installs that implementation for the rest of the run. The program's set-up calls it once at start-up,
// before any colour is made; colours made before it get no shader. Calling it again installs it again.
void CM_InstallColorCanvasObjRegistration();
