#pragma once
// The tree of render layers one software-rendered image is collected into: drawing layers as leaves, plain
// containers, stencil layers (content shown only where their mask shapes cover) and flatten layers (content
// composited as one layer, so its translucent members do not show through each other). At the end of the
// image the tree is rasterised one row at a time, front to back.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class SR_BitMapCanvas;
class SR_MaskLine;
class SR_Sampling;
struct SR_Options;

// A piece of a layer that rows reach on their own (one fill, the lines of one colour): its rows and how to
// shade it into a row.
struct SR_LayerPiece
{
    int m_firstRow = 0;
    int m_lastRow = -1;
    using Shader = void (*)(void* piece, SR_Sampling& sampling);
    Shader m_shade = nullptr;
    void* m_piece = nullptr;
};

class SR_Layer
{
public:
    SR_Layer() = default;
    SR_Layer(SR_Layer const&) = delete;
    SR_Layer& operator=(SR_Layer const&) = delete;
    virtual ~SR_Layer();

    virtual void Shade(SR_Sampling& sampling) = 0;
    // Adds the layer's coverage of the sampling's row to the line (only drawing layers have any).
    virtual void Shade(SR_MaskLine& line, SR_Sampling* sampling) const = 0;
    virtual void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options) = 0;
    // After Prepare: the pixel rows outside first..last the layer leaves alone (none when first > last).
    // False when it does not know, so that every row reaches it.
    virtual bool GetRows(int& /*first*/, int& /*last*/) const { return false; }
    // After Shade on a row, with rows coming top down: the next row the layer may cover (a large value when
    // none), so that the rows between pass it by.
    virtual int GetNextRow(int row) const { return row + 1; }
    // After Prepare: appends the layer's pieces in the order Shade takes them, and is true, when shading a
    // row's pieces in that order is all Shade does; false when the layer is shaded only as a whole.
    virtual bool GetPieces(std::vector<SR_LayerPiece>& /*pieces*/) { return false; }
    // After Prepare: asks for the memory that Shade reads first at the row and that lies apart from the layer
    // itself, a few layers ahead of it. Only a hint: nothing changes.
    virtual void Prefetch(int /*row*/) const {}
};

class SR_LayerContainer
{
public:
    SR_LayerContainer() = default;
    SR_LayerContainer(SR_LayerContainer const&) = delete;
    SR_LayerContainer& operator=(SR_LayerContainer const&) = delete;
    virtual ~SR_LayerContainer();

    // Owns the layer.
    virtual void Add(SR_Layer* layer);
    // From the last added (in front) to the first, stopping once the row is full.
    virtual void Shade(SR_Sampling& sampling);
    virtual void Shade(SR_MaskLine& line, SR_Sampling* sampling) const;
    virtual void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options);
    virtual bool IsBuildingMask() const { return false; }

    std::size_t GetLayerCount() const { return m_layers.size(); }

protected:
    // Whether the row may reach the layer of that index.
    bool MayCover(std::size_t layer, int row) const;

    std::vector<std::unique_ptr<SR_Layer>> m_layers;
    // The rows of each layer as Prepare found them; a dense image holds far more layers than any row meets.
    std::vector<std::pair<int, int>> m_rows;

private:
    // Brings the pieces the row meets into the active list, front first, and drops those it has passed.
    void UpdateActive(int row);

    // The layers a dense image holds are many, and each row meets only a few of the pieces of each, so the
    // container walks one list of all its layers' pieces rather than each layer its own: a row reaches just
    // the pieces it meets, in the layers' order, front first. A layer that does not split is one piece.
    struct Piece
    {
        SR_LayerPiece m_piece;
        std::uint32_t m_layer; // the index in m_layers
    };
    std::vector<Piece> m_pieces;             // front first
    std::vector<std::uint32_t> m_byFirstRow; // piece indices by their first row
    std::size_t m_cursor = 0;                // the next of those not yet active
    // The pieces the row meets, front first, with what each row asks of them at hand: the walk reads only
    // this list until it shades a piece.
    struct Active
    {
        SR_LayerPiece::Shader m_shade;
        void* m_piece;
        std::uint32_t m_index; // in m_pieces
        std::uint32_t m_layer;
        int m_lastRow;
        int m_nextRow; // the row a whole layer is shaded again from
    };
    std::vector<Active> m_active;
    std::vector<Active> m_merged;
    std::vector<std::uint32_t> m_entering;
    int m_activeRow = -2147483647 - 1;
};

class SR_StencilLayer : public SR_Layer, public SR_LayerContainer
{
public:
    SR_StencilLayer();
    ~SR_StencilLayer() override;

    void Shade(SR_Sampling& sampling) override;
    void Shade(SR_MaskLine&, SR_Sampling*) const override {}
    void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options) override;
    // To the mask while it is being built, then to the content.
    void Add(SR_Layer* layer) override;
    bool IsBuildingMask() const override { return m_buildingMask; }
    // What is added from now on is content.
    void EndStencil() { m_buildingMask = false; }

private:
    SR_LayerContainer m_mask;
    bool m_buildingMask = true;
};

class SR_FlattenLayer : public SR_Layer, public SR_LayerContainer
{
public:
    void Shade(SR_Sampling& sampling) override;
    void Shade(SR_MaskLine&, SR_Sampling*) const override {}
    void Prepare(SR_BitMapCanvas* canvas, SR_Options const& options) override;
    void Add(SR_Layer* layer) override { SR_LayerContainer::Add(layer); }
};

// The open groups of an image being collected: the root container at the bottom and one entry per open
// stencil or flatten layer. Drawing layers go to the top entry.
class SR_LayerStack
{
public:
    SR_LayerStack();
    ~SR_LayerStack();
    SR_LayerStack(SR_LayerStack const&) = delete;
    SR_LayerStack& operator=(SR_LayerStack const&) = delete;

    void Add(SR_Layer* layer);
    void BeginStencil();
    // Only when the top entry is a stencil layer.
    void EndStencil();
    void ClearStencil();
    void BeginFlatten();
    void EndFlatten();
    SR_LayerContainer& Top() const;
    std::size_t GetDepth() const { return 1 + m_open.size(); }

    // The image's root with every group still open closed into its parent, so that nothing drawn is lost.
    std::unique_ptr<SR_LayerContainer> TakeRoot();

private:
    // Pops the top group and adds it to the entry below.
    void CloseTop();

    std::unique_ptr<SR_LayerContainer> m_root;
    // The open groups, innermost last; each is owned here until it is closed into its parent.
    std::vector<std::unique_ptr<SR_Layer>> m_open;
};
