#pragma once
// The software renderer's canvas for movie export: its pixels live in an offscreen world (QT_GWorld) whose
// bytes the export component reads directly. It draws what it is given and adds nothing.

#include "QT_GWorld.h"
#include "SR_BitMapCanvas.h"

#include <memory>

class MMX_QuickTimeCanvas : public SR_BitMapCanvas
{
public:
    MMX_QuickTimeCanvas();
    ~MMX_QuickTimeCanvas() override;

    void SetDepthMode(bool enabled, bool clipping) override;
    void SetDepthTestImpl(DepthMode mode) override { m_depthTest = mode; }
    void SetBlendModeImpl(BlendMode) override {}
    bool IsDepthModeEnabled() const override { return m_depthMode; }
    bool IsDepthClippingEnabled() const override { return m_depthClipping; }
    DepthMode GetDepthTest() override { return m_depthTest; }
    // The world takes format 24 for a 3-byte canvas, else 32; an existing world is re-made in place.
    bool Create(unsigned width, unsigned height, unsigned depth) override;
    // Fills the world with the background when clear is set; false without a world.
    bool BeginDraw(bool first, bool clear, bool third) override;
    void EndDraw(bool) override {}
    void ClearDepthBuffer() override {}
    void Compose(SR_Options const& options, int row, SR_Sampling const& sampling) override;
    void ComposePanningImage(QMap<int, SR_BitMapCanvas*> const& images, int offset, int gap, int margin,
                             int border) override;

    // The world's bounds, pixels and depth: empty, null and 0 without a world.
    void GetBounds(QT_Rect& bounds) const;
    QImage const* GetPixMap() const;
    short GetPixDepth() const;
    QT_GWorld* GetGWorld() const { return m_world.get(); }

private:
    std::unique_ptr<QT_GWorld> m_world;
    bool m_depthMode = false;
    bool m_depthClipping = false;
    DepthMode m_depthTest = eLess;
};
