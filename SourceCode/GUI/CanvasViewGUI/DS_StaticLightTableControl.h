#pragma once
// The static light table: drawings chosen from any element and frame, drawn under or over the drawing being
// edited in the drawing view, washed when the shade preference is on. Elements keep their drawing's ids, not
// the drawing: each draw looks the drawing up, so that a drawing removed without notification is simply
// dropped instead of being drawn from freed memory. The exposure sheet's light-table list is the only editor.

#include "AS_DrawingKey.h"
#include "DS_LightTableFootprint.h"
#include "UT_String.h"

#include <QPixmap>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class AS_DopeSheetDrawingObj;
class CCanvas;
class CGraphicOps;
class CM_PaletteList;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;
class DS_LightTableKeptView;
class DS_LightTablePicture;

class DS_StaticLightTableElement
{
public:
    static constexpr int kThumbnailWidth = 64;
    static constexpr int kThumbnailHeight = 61;

    DS_StaticLightTableElement(AS_DrawingKey const& key, UT_String const& name, unsigned long background,
                               bool visible);

    AS_DrawingKey const& GetKey() const { return m_key; }
    UT_String const& GetName() const { return m_name; }
    void SetName(UT_String const& name) { m_name = name; }
    QPixmap const& GetThumbnail() const { return m_thumbnail; }
    unsigned long GetBackground() const { return m_background; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // 1 over the current drawing, 0 under it.
    int GetOverlay() const { return m_overlay; }
    void SetOverlay(int overlay) { m_overlay = overlay; }

private:
    friend class DS_StaticLightTableControl;

    QPixmap m_thumbnail;
    AS_DrawingKey m_key;
    UT_String m_name;
    std::uint64_t m_stamp = 0;
    unsigned long m_background;
    bool m_visible;
    int m_overlay = 0;
};

class DS_StaticLightTableControl
{
public:
    using Elements = std::map<AS_DrawingKey, std::unique_ptr<DS_StaticLightTableElement>>;

    DS_StaticLightTableControl();
    DS_StaticLightTableControl(DS_StaticLightTableControl const&) = delete;
    DS_StaticLightTableControl& operator=(DS_StaticLightTableControl const&) = delete;
    virtual ~DS_StaticLightTableControl();

    void SetCanvas(CCanvas* canvas);
    CCanvas* GetCanvas() const { return m_canvas; }
    void Refresh_Canvas();

    // The new element, or null when the drawing is null or its key is already on the table. The palettes
    // are the scene's, looked up again at each draw.
    DS_StaticLightTableElement* Add_Element(AS_DopeSheetDrawingObj* drawing, AS_DrawingKey const& key,
                                            UT_String const& name, unsigned long background,
                                            CM_PaletteList const* palettes, bool visible);
    // The drawing the key names in the current project; null when it names none.
    DS_StaticLightTableElement* Add_Element(AS_DrawingKey const& key, unsigned long background);
    bool Remove_Element(AS_DrawingKey const& key);
    void RemoveAll();
    void AttachDetach_Drawing(DS_StaticLightTableElement* element, CM_PaletteList const* palettes);

    void OverUnderLayAll(bool overlay);
    void ShowHideAll(bool visible);
    void ShowHideCurrent(AS_DrawingKey const& key);
    void HideAllOthers(AS_DrawingKey const& key);

    // Whether any thumbnail was remade; elements whose drawing is gone are dropped (and reported to the
    // removal listener).
    bool CheckDrawingUpdate();
    bool CheckColorUpdate(UT_Id const& colourId);

    void DrawOverlay(CGraphicOps& ops);
    void DrawUnderlay(CGraphicOps& ops);
    void InternalDraw(CGraphicOps& ops, unsigned int overlay);

    Elements const& GetElements() const { return m_elements; }
    DS_StaticLightTableElement* Find(AS_DrawingKey const& key) const;
    int GetCurrentItem() const { return m_currentItem; }
    void SetCurrentItem(int item) { m_currentItem = item; }
    // Told of each element dropped because its drawing went away, before it is deleted.
    void SetRemovalListener(std::function<void(AS_DrawingKey const&)> listener);

    // The drawing an element's key names in the current project, or null.
    static AS_DopeSheetDrawingObj* Resolve(AS_DrawingKey const& key);

    // On an OpenGL canvas the underlays are kept as one picture, drawn again only when what they show may
    // have changed: their drawings' stamps, the elements, their order, visibility and wash, the view's
    // matrices and size. When only one drawing changed, that drawing is drawn alone between a kept picture
    // of those under it and one of those over it, so that its further edits draw only it again; once the
    // pictures were shown unedited for a while, they become one again. Anything else that changes them (a
    // colour, the scene) must say so here.
    void InvalidateUnderlayPicture();
    // How many times a kept picture of the underlays was drawn again, and how many times a drawing of the
    // light table was drawn (into a picture or into the view) (tests and benchmarks).
    unsigned GetUnderlayPictureBuilds() const;
    // How many of those builds drew the drawings straight into the view (the first frame after a change),
    // the picture itself made only when it is shown over other pixels (tests and benchmarks).
    unsigned GetUnderlayPictureDirectBuilds() const;
    unsigned GetUnderlayDrawingDraws() const;
    // How many times a kept picture was blended over the view, and how many times the view it made was
    // copied back instead, over the same pixels as then (tests and benchmarks).
    unsigned GetUnderlayPictureBlends() const;
    unsigned GetUnderlayPictureCopies() const;
    // While one drawing is drawn apart, the view the light table left is kept too: after a further edit of
    // that drawing only the box the edit changed (with the tiles where the pixels under the light table
    // changed) is drawn again, and the rest copied back. How many frames were drawn so, and how many pixels
    // the last frame drew again (the whole view when it drew all of it) (tests and benchmarks).
    unsigned GetUnderlayBoxedFrames() const { return m_boxedFrames; }
    long GetUnderlayRedrawnArea() const { return m_redrawnArea; }

private:
    void MakeThumbnail(DS_StaticLightTableElement& element, AS_DopeSheetDrawingObj* drawing);
    void DropGone();
    // Draws one element's drawing; false when it is gone.
    bool DrawElement(CGraphicOps& ops, AS_DrawingKey const& key);
    // Draws the elements of one side; the keys of those whose drawing is gone are added to gone.
    void DrawElements(CGraphicOps& ops, unsigned int overlay, std::vector<AS_DrawingKey>& gone);
    // The underlays through the kept picture; false when it cannot serve this draw.
    bool DrawUnderlayPicture(CGraphicOps& ops);
    // The frame of a drawing drawn apart after its edit, drawn again only in the box the edit changed; false,
    // nothing drawn, when the kept view cannot serve it.
    // below is null for the bottom drawing, whose pixels under it are compared by m_underView.
    bool DrawEditBox(CGraphicOps& ops, AS_DrawingKey const& edited, std::vector<std::uint64_t> const* below,
                     std::vector<std::uint64_t> const* above, std::vector<std::uint64_t> const& viewKey);

    Elements m_elements;
    CCanvas* m_canvas = nullptr;
    int m_currentItem = -1;
    std::unique_ptr<SR_BitMapCanvasQImage> m_thumbnailCanvas;
    std::unique_ptr<SR_BitMapRenderer> m_thumbnailRenderer;
    std::function<void(AS_DrawingKey const&)> m_removalListener;
    std::unique_ptr<DS_LightTablePicture> m_underlayPicture;
    // While one drawing is drawn apart: the pictures of those under and over it.
    std::unique_ptr<DS_LightTablePicture> m_belowPicture;
    std::unique_ptr<DS_LightTablePicture> m_abovePicture;
    // The view the split pictures and the drawing between them made, what it was made of but that drawing,
    // and that drawing's footprint then.
    std::unique_ptr<DS_LightTableKeptView> m_keptView;
    // The pixels under the light table when nothing is under the edited drawing.
    std::unique_ptr<DS_LightTablePicture> m_underView;
    std::vector<std::uint64_t> m_keptViewKey;
    DS_LightTableFootprint m_keptFootprint;
    unsigned m_boxedFrames = 0;
    long m_redrawnArea = 0;
    // What the pictures were made of: the view's and the drawings' part of their keys, and the stamps.
    std::vector<std::uint64_t> m_pictureShape;
    std::vector<std::uint64_t> m_pictureStamps;
    bool m_pictureValid = false;
    bool m_splitPicture = false;
    std::size_t m_splitAt = 0;
    int m_framesUnedited = 0;
    unsigned m_retiredBuilds = 0;
    unsigned m_retiredBlends = 0;
    unsigned m_retiredCopies = 0;
    unsigned m_drawingDraws = 0;
};
