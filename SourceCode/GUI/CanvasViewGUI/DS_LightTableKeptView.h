#pragma once
// The view as the light table last left it, in a texture of the view's size, so that after an edit of one of
// its drawings only the box the edit changed is drawn again and everything round it copied back. It holds
// pixels of a framebuffer object of one sample only, where a copy is exact.

#include "DS_LightTablePicture.h"

#include <QPointer>

class QOpenGLContext;

class DS_LightTableKeptView
{
public:
    using Span = DS_LightTablePicture::Span;

    DS_LightTableKeptView() = default;
    DS_LightTableKeptView(DS_LightTableKeptView const&) = delete;
    DS_LightTableKeptView& operator=(DS_LightTableKeptView const&) = delete;
    ~DS_LightTableKeptView();

    // Keeps the view's pixels within the box (of the viewport, from its lower left corner), or all of them;
    // a box is kept only over a whole view kept before in the same context and viewport (without one, all of
    // the view is kept). False, and nothing kept any more, when it cannot.
    bool Keep(Span const* box = nullptr);
    // Whether a whole view is kept for the current context and viewport.
    bool IsKept() const;
    // Copies the kept pixels back everywhere in the viewport but in the box; false when none are kept.
    bool CopyBackAround(Span const& box);
    void Invalidate() { m_kept = false; }

private:
    bool Prepare(int width, int height);
    void Release();

    QPointer<QOpenGLContext> m_context;
    unsigned m_framebuffer = 0;
    unsigned m_colour = 0;
    int m_viewport[4] = {};
    int m_width = 0;
    int m_height = 0;
    bool m_kept = false;
};
