#pragma once
// A picture of things drawn through an OpenGL canvas, kept in a texture so that it can be shown again with
// one textured rectangle instead of drawing them again. It is drawn twice off screen, over black and over
// white: the difference is how much of the background shows through each pixel, so that the kept picture
// composes over whatever lies under it as drawing the things themselves would, translucent edges included.
// Composing it is a blend of every pixel of the view, which a software rasteriser pays for in full: the view
// as it was once composed is kept too, with what lay under it, so that when the same picture is shown over
// the same pixels again (a still light table over a cleared view), that view is copied back instead, and
// where only some of those pixels changed (an edit of a drawing under it), only their tiles are blended. It
// can also be shown within a box alone (what an edit of a drawing over or under it changed), the box grown to
// the tiles whose pixels under it changed, so that the rest of the view can come from a view kept elsewhere.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

class QOpenGLContext;
class VS_CanvasGL;

class DS_LightTablePicture
{
public:
    // A rectangle of the viewport, in pixels from its lower left corner; empty when x0 >= x1 or y0 >= y1.
    struct Span
    {
        int x0, y0, x1, y1;
        bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
    };

    DS_LightTablePicture() = default;
    DS_LightTablePicture(DS_LightTablePicture const&) = delete;
    DS_LightTablePicture& operator=(DS_LightTablePicture const&) = delete;
    ~DS_LightTablePicture();

    // Whether the current context, framebuffer and state let a picture be kept or shown: a context, no
    // scissor box and no stencil test (a partial draw must not become the kept picture).
    static bool CanServe();
    // Shows the kept picture when its key is this one; otherwise draws it again with draw into a
    // framebuffer of its own and shows it. False when it could not (nothing drawn then). Given the canvas
    // the things are drawn through, they are drawn once, the canvas gathering in alpha how much of each
    // pixel they cover; without it, or when they blend otherwise than normally, twice, over black and over
    // white, and read back.
    // With direct set, a key not kept draws the things straight into the view instead, which the kept view
    // then takes with what lay under them: a frame after a change costs no more than drawing them, where a
    // picture made and blended over every pixel costs about half as much again. The picture itself is made
    // only when it is shown over other pixels.
    bool Show(std::vector<std::uint64_t> const& key, std::function<void()> const& draw,
              VS_CanvasGL* canvas = nullptr, bool direct = false);
    // How many of the builds drew the things once, and how many drew them straight into the view.
    unsigned GetOnePassBuilds() const { return m_onePassBuilds; }
    unsigned GetDirectBuilds() const { return m_directBuilds; }
    void Invalidate() { m_valid = false; }
    unsigned GetBuilds() const { return m_builds; }
    // How many showings laid the things over the view (the picture blended, or they drawn straight into it),
    // and how many copied the kept view back.
    unsigned GetBlends() const { return m_blends; }
    unsigned GetCopies() const { return m_copies; }
    // The pixels the last showing copied back and blended.
    long GetCopiedArea() const { return m_copiedArea; }
    long GetBlendedArea() const { return m_blendedArea; }

    // The side in pixels of the tiles compared with what lay under the kept view.
    static constexpr int kTile = 64;

    // Whether Show would show the kept picture as it is for this key, in the current context and viewport.
    bool Holds(std::vector<std::uint64_t> const& key) const;
    // Shows the kept picture of this key within the box alone, the box first grown to take in every tile
    // whose pixels under the picture changed since it was last composed (blended there, and kept; the rest
    // comes from the kept view). False, nothing drawn, when the picture is not kept for this key or has no
    // kept view to compare the pixels under it with.
    bool ShowWithin(std::vector<std::uint64_t> const& key, Span& box);
    // Without a picture: keeps the view's pixels as they are now (what lies under a light table with nothing
    // under its edited drawing), and later grows the box to take in every tile where they changed since, the
    // pixels then kept instead. False when the view cannot be read exactly, or (ChangedUnder) when nothing
    // was kept for this context and viewport.
    bool KeepUnder();
    bool ChangedUnder(Span& box);
    // Blends the kept picture of this key over the view within the box alone, its kept view left as it is
    // (what lies under it elsewhere is still what it was composed over); false when it is not kept.
    bool ComposeWithin(std::vector<std::uint64_t> const& key, Span const& box);

private:
    bool Prepare(int width, int height);
    // The viewport the picture is drawn in, the framebuffer made for it; false when there is none.
    bool PrepareBuild(int viewport[4]);
    bool Build(std::function<void()> const& draw);
    // Draws the picture once, straight into its texture, alpha the coverage; false, the picture not made,
    // when the canvas blended otherwise than normally meanwhile.
    bool BuildOnce(VS_CanvasGL& canvas, std::function<void()> const& draw);
    // Draws the things straight into the view and keeps the view they made with what lay under them; false,
    // nothing drawn, when the view cannot be read and copied exactly.
    bool DrawAndKeep(std::function<void()> const& draw);
    // Whether the view's pixels are those the kept view was composed over; the view is read into m_reading.
    bool UnderUnchanged();
    void Compose(std::vector<Span> const& spans) const;
    // The runs of tiles along each row of tiles whose pixels are, and are not, those the kept view was
    // composed over.
    void SortTiles(std::vector<Span>& same, std::vector<Span>& changed) const;
    // Shows the picture over the view's pixels: the kept view when they are those it was composed over,
    // otherwise the picture blended over them, the result then kept.
    void ComposeOrCopy();
    bool PrepareKept(int width, int height);
    // Reads the viewport's pixels into m_reading, from a framebuffer object of one sample (where a copy back
    // is exact); false, nothing read, otherwise.
    bool ReadView(int const viewport[4]);
    // Grows the box by every tile of m_reading that differs from m_under, clipped to the viewport; the tiles
    // that did not are the same ones.
    void GrowByChangedTiles(Span& box, std::vector<Span>& same, std::vector<Span>& changed) const;
    // Copies the kept view back over the spans that are kept and blends the picture over the others, which
    // the kept view then takes (into the framebuffer bound for drawing, of that draw buffer).
    void CopyAndBlend(std::vector<Span> const& kept, std::vector<Span> const& blended, int drawBound,
                      int drawBuffer);
    void Release();

    QPointer<QOpenGLContext> m_context;
    unsigned m_framebuffer = 0;
    unsigned m_texture = 0;
    unsigned m_depthStencil = 0;
    int m_width = 0;
    int m_height = 0;
    // The viewport the picture was drawn in, in framebuffer pixels.
    int m_viewport[4] = {};
    // The view as the picture was last composed over it, and the pixels that lay under it then.
    unsigned m_keptFramebuffer = 0;
    unsigned m_keptColour = 0;
    std::vector<unsigned char> m_under;
    std::vector<unsigned char> m_reading;
    bool m_keptValid = false;
    // m_under holds the view as KeepUnder read it, in the viewport m_viewport.
    bool m_underKept = false;
    long m_copiedArea = 0;
    long m_blendedArea = 0;
    std::vector<std::uint64_t> m_key;
    bool m_valid = false;
    // The texture's alpha is how much of each pixel the picture covers (drawn once), else how much of the
    // background shows through (drawn over black and over white).
    bool m_alphaIsCoverage = false;
    // The texture holds the picture of m_key; without it, only the kept view stands for it.
    bool m_pictureMade = false;
    unsigned m_directBuilds = 0;
    unsigned m_builds = 0;
    unsigned m_onePassBuilds = 0;
    unsigned m_blends = 0;
    unsigned m_copies = 0;
};
