#pragma once
// A vector drawing: a tree of layers (groups are plain UT_Nodes, leaves GR_LayerNodes holding a GR_Layer) and
// a tree of text layers (leaves GR_TextNodes), each under a root node the drawing owns; the first leaf is the
// bottom of the drawing, the last the top. A node position names a node by the indices from the root (the
// root's own index first, then the child index at each level). The drawing also keeps its pivot, the flag
// of an import that still has to be merged with itself, and the colour-recovery map written with it.
//
// Node form (StoreNode), pre-order: the kind (int32: 1 group, 2 layer, 3 text layer), a presence byte (1 when
// a layer or text layer follows), the layer or text layer, the number of children (uint32), then each child.
// Stored form (type id 202), through a nested store with its own numbering of shared objects: the pivot flag
// (bool) and the pivot (two doubles), the import-merge flag (bool), the colour-recovery map, then for the
// layer tree and for the text tree a presence flag (bool) and the root in node form. The colour-recovery map
// has the map form of CM_RecoverColors. Writing with a palette list attached
// rebuilds the map from the list (the colours a stroke fills a side with or draws a hairline or thick line
// in, as the store's scene shows them); ids the list lacks keep the entry read with the drawing. Without a
// palette list the map read is written back.

#include "CM_ColorId.h"
#include "CM_RecoverColors.h"
#include "CPersistentType.h"
#include "GR_DrawingObj.h"
#include "GR_Point2d.h"
#include "UT_NodePosition.h"
#include "UT_String.h"

#include <memory>
#include <set>
#include <vector>

class AS_DopeSheetId;
class CM_PaletteList;
class GR_Layer;
class GR_LayerNode;
class GR_StrokeData;
class GR_TextLayer;
class GR_TextNode;
class GR_VectorStroke;
class UT_Node;

class GR_VectorDrawingObj : public GR_DrawingObj
{
public:
    GR_VectorDrawingObj();
    GR_VectorDrawingObj(GR_VectorDrawingObj const&) = delete;
    GR_VectorDrawingObj& operator=(GR_VectorDrawingObj const&) = delete;
    ~GR_VectorDrawingObj() override;

    // Layer tree. Roots are null until a node is inserted.
    UT_Node* GetRootnode() const { return m_layerRoot.get(); }
    GR_LayerNode* LayerBegin() const { return GetBottomLayerNode(); }
    GR_LayerNode* GetBottomLayerNode() const;
    GR_LayerNode* GetTopLayerNode() const;
    GR_Layer* GetBottomLayer() const;
    GR_Layer* GetTopLayer() const;
    // The layers from the bottom up; layer nodes that hold none are passed over.
    std::vector<GR_Layer*> GetLayers() const;
    bool HasAnyLayer() const { return GetBottomLayerNode() != nullptr; }
    int GetLayerCount() const;
    // The layer at an index counted from the bottom; null out of range.
    GR_Layer* GetLayerAt(int index) const;
    // The layer of the layer node at the position; null when there is no node there or it holds no layer.
    GR_Layer* GetLayerAt(UT_NodePosition const& position) const;
    UT_Node* GetNodeAt(UT_NodePosition const& position) const;
    // Inserts the node with its subtree at the position (parent must exist and be a group; the index may be
    // the parent's child count to append) and takes it over; false, with nothing changed, otherwise.
    bool InsertNodeAt(UT_NodePosition const& position, UT_Node& node);
    // Puts the layer, in a new layer node, on top of the layer tree (the root is made when there is none)
    // and takes it over.
    void AppendLayer(GR_Layer* layer);

    // Text tree.
    UT_Node* GetTextRootnode() const { return m_textRoot.get(); }
    GR_TextNode* TextLayerBegin() const { return GetBottomTextNode(); }
    GR_TextNode* GetBottomTextNode() const;
    GR_TextNode* GetTopTextNode() const;
    int GetTextLayerCount() const;
    GR_TextLayer* GetTextLayerAt(int index) const;
    UT_Node* GetTextNodeAt(UT_NodePosition const& position) const;
    bool InsertTextNodeAt(UT_NodePosition const& position, UT_Node& node);

    // Takes a node of either tree out and destroys it with its subtree (a root empties its tree). Nothing
    // happens for a node of another drawing.
    void Erase(UT_Node* node);

    // The union of the layers' boxes; empty for a drawing without strokes.
    GR_Box2d GetBox() const;
    GR_Box2d GetWorldBBox() const override { return GetBox(); }
    // A new record for every stroke of every layer, bottom layer first; the caller owns them.
    void GetAllDataStrokes(std::vector<GR_StrokeData*>& strokes) const;
    // Whether a stroke fills one of its sides with the colour or draws its line in it.
    bool IsColorUsed(CM_ColorId_t const& id) const;

    // The drawing's own pivot.
    bool HasPivot() const { return m_hasPivot; }
    GR_Point2d GetPivot() const { return GR_Point2d(m_pivotX, m_pivotY); }
    void SetPivot(GR_Point2d const& pivot);
    void ClearPivot() { m_hasPivot = false; }

    // An imported drawing is merged with itself when it is next edited.
    bool IsImportedFileMergePending() const { return m_importMergePending; }
    void SetImportedFileMergePending(bool pending) { m_importMergePending = pending; }

    // For each colour id the drawing uses, what recreates the colour where a palette list lacks it, as last
    // read or written.
    CM_RecoverColors const& GetColorRecoveryMap() const { return m_recovery; }

    // Writes the node and its subtree in node form.
    void StoreNode(CPersistentStore& store, UT_Node const* node) const;
    // Reads a node written by StoreNode and answers it, not inserted (the caller owns it); its layers belong
    // to this drawing. Strokes a layer could not take would go to leftovers (the caller owns them); layers
    // take every stroke read, so leftovers stays as it is. On damaged data throws the persistence layer's
    // exception.
    UT_Node* LoadNode(CPersistentStore& store, std::vector<GR_VectorStroke*>& leftovers);

    void Store(CPersistentStore& store) const override;
    // Replaces the whole drawing; on damaged data throws and keeps the drawing as it was. Read with a palette
    // list whose automatic colour update is on, the colours of the map that the list lacks are recreated
    // (CM_PaletteListCmd::RecoverPalette, for the store's scene).
    void Load(CPersistentStore& store) override;

private:
    void CollectUsedColors(std::set<CM_ColorId_t>& ids) const;
    // The map is what the drawing writes: writing refreshes it.
    void UpdateColorRecoveryMap(CM_PaletteList const& palettes, AS_DopeSheetId const& scene) const;
    bool InsertInTree(std::unique_ptr<UT_Node>& root, UT_NodePosition const& position, UT_Node& node);
    void AdoptLayers(UT_Node& node);

    std::unique_ptr<UT_Node> m_layerRoot;
    std::unique_ptr<UT_Node> m_textRoot;
    bool m_hasPivot = false;
    double m_pivotX = 0.0;
    double m_pivotY = 0.0;
    bool m_importMergePending = false;
    mutable CM_RecoverColors m_recovery;
};

template <> unsigned short const CPersistentType<GR_VectorDrawingObj>::s_id;
