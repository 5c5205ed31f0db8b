#pragma once
// How the OpenGL code of the canvas reaches OpenGL: the OpenGL 2.1 functions of the context current on this
// thread (every view's widget runs a compatibility context that shares its objects with the others), and the
// deletion of texture names when no context may be current.

#include <QOpenGLContext>
#include <QPointer>

class QOpenGLFunctions_2_1;

// The functions of the current context; null when no context is current or it offers no OpenGL 2.1
// (compatibility) functions.
QOpenGLFunctions_2_1* VS_GL();

// Makes the application's shared context current on a small offscreen surface while no other context is,
// so that shared objects can be released outside painting; does nothing when a context is already current.
class VS_SharedContextScope
{
public:
    VS_SharedContextScope();
    VS_SharedContextScope(VS_SharedContextScope const&) = delete;
    VS_SharedContextScope& operator=(VS_SharedContextScope const&) = delete;
    ~VS_SharedContextScope();

    // Whether a context is current within the scope.
    bool IsCurrent() const;

private:
    bool m_madeCurrent = false;
    QPointer<QOpenGLContext> m_context;
};

// Deletes a texture name of the shared contexts. With no context current the shared context is made current
// for the call; when even that is impossible (no application, no shared context) the name waits for the next
// picture.
void VS_GLDeleteTexture(unsigned name);
// Deletes the names that waited; called with a context current at the start of every picture.
void VS_GLDeletePendingTextures();
// How many names wait.
unsigned VS_GLPendingTextureCount();
