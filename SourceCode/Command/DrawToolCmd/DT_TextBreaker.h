#pragma once
// Break Text Apart: each selected text object of two or more characters becomes one text object per visible
// character, placed and styled as the character was; an object of one character becomes its glyph outlines
// as strokes of a new layer, placed as the text was; the processed objects go. One undo step.

class DT_VectorToolContext;

class DT_TextBreaker
{
public:
    static void BreakTextApart(DT_VectorToolContext& context);
};
