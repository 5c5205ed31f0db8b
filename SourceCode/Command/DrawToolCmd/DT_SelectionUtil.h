#pragma once
// Stateless operations on the current selection of a vector drawing: transforming it permanently (the
// select tool's drags, the mirror and rotate commands) and the matrix that applies a transform about the
// selection's centre. Each works on a copy of the selection taken at its start and leaves selected what it
// produced; each call is one undo step.

#include "DT_PageElementCommand.h"
#include "GR_Matrix2x3.h"
#include "UT_String.h"

class DT_DrawingSelection;
class DT_Selection;
class DT_VectorToolContext;
class GR_DrawingAccess;
class UT_Node;

namespace DT_SelectionUtil
{
// The mirror and rotate commands, about the selection's centre.
enum SelectionTransform : int
{
    eFlipHorizontal = 0,
    eFlipVertical = 1,
    eRotate90CCW = 2,
    eRotate180 = 3,
    eRotate90CW = 4
};

GR_Matrix2x3 BuildSelectionTransformationMatrix(DT_Selection& selection, GR_Matrix2x3 const& m);
// The copies go into new layers, one above each source layer; with removeOriginal the sources are deleted.
void TransformSelection(DT_VectorToolContext& context, DT_Selection& selection, GR_Matrix2x3 const& m,
                        bool removeOriginal, UT_String const& label);

// The stacking order of the selected top-level nodes, within the layer tree and the text tree each: to the
// top, to the bottom, one node up, one node down. Selected strokes of a layer move into a new layer.
void SendToFront(DT_VectorToolContext& context, DT_Selection& selection);
// Restacks the selected page elements; false, doing nothing, when none is selected.
bool ChangeZOrderOfPageElements(DT_VectorToolContext& context, DT_DrawingSelection const& selection,
                                DT_ChangePageElementZOrderCommand::ZOrderAction action,
                                UT_String const& label);
void SendToBack(DT_VectorToolContext& context, DT_Selection& selection);
void UpOneLayer(DT_VectorToolContext& context, DT_Selection& selection);
void DownOneLayer(DT_VectorToolContext& context, DT_Selection& selection);

// Only the layer tree takes part in these; selected text drops out of the selection.
// The selected top-level nodes under a new group just above the topmost of them; false under two objects.
bool Group(DT_VectorToolContext& context, DT_Selection& selection);
// The core, recording nothing itself: group receives the new group node.
bool Group(GR_DrawingAccess& access, DT_DrawingSelection& selection, UT_Node*& group);
// Dissolves one level of the groups holding selected layers; false when none does.
bool Ungroup(DT_VectorToolContext& context, DT_Selection& selection);
// The selected strokes into one new layer above the topmost selected node.
void MergeSelectionIntoOneLayer(DT_VectorToolContext& context, DT_Selection& selection);
// The selected strokes into as few new layers as their stacking allows.
void MergeSelectionIntoNLayer(DT_VectorToolContext& context, DT_Selection& selection);

// The matrix (before centring) and the undo label of a mirror or rotate command.
GR_Matrix2x3 GetTransformMatrix(SelectionTransform transform);
UT_String GetTransformLabel(SelectionTransform transform);
// Runs a mirror or rotate command on the selection.
void ApplyTransform(DT_VectorToolContext& context, DT_Selection& selection, SelectionTransform transform);
} // namespace DT_SelectionUtil
