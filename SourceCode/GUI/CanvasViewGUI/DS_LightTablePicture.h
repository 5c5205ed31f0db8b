#pragma once
// A picture of things drawn through an OpenGL canvas, kept in a texture so that it can be shown again with
// one textured rectangle instead of drawing them again. It is drawn twice off screen, over black and over
// white: the difference is how much of the background shows through each pixel, so that the kept picture
// composes over whatever lies under it as drawing the things themselves would, translucent edges included.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

class QOpenGLContext;

class DS_LightTablePicture
{
public:
    DS_LightTablePicture() = default;
    DS_LightTablePicture(DS_LightTablePicture const&) = delete;
    DS_LightTablePicture& operator=(DS_LightTablePicture const&) = delete;
    ~DS_LightTablePicture();

    // Whether the current context, framebuffer and state let a picture be kept or shown: a context, no
    // scissor box and no stencil test (a partial draw must not become the kept picture).
    static bool CanServe();
    // Shows the kept picture when its key is this one; otherwise draws it again with draw (twice, into a
    // framebuffer of its own) and shows it. False when it could not (nothing drawn then).
    bool Show(std::vector<std::uint64_t> const& key, std::function<void()> const& draw);
    void Invalidate() { m_valid = false; }
    unsigned GetBuilds() const { return m_builds; }

private:
    bool Prepare(int width, int height);
    bool Build(std::function<void()> const& draw);
    void Compose() const;
    void Release();

    QPointer<QOpenGLContext> m_context;
    unsigned m_framebuffer = 0;
    unsigned m_texture = 0;
    unsigned m_depthStencil = 0;
    int m_width = 0;
    int m_height = 0;
    // The viewport the picture was drawn in, in framebuffer pixels.
    int m_viewport[4] = {};
    std::vector<std::uint64_t> m_key;
    bool m_valid = false;
    unsigned m_builds = 0;
};
