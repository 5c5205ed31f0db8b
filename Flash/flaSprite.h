#pragma once
// A movie clip: a character (DefineSprite) that is also a small movie with its own frames, display list,
// sound starts and streamed sound. It has no dictionary of its own: characters, sounds and the unsupported
// list are its parent movie's.

#include "flaCharacter.h"
#include "flaMovie.h"

class flaSprite : public flaCharacter, public flaMovie
{
public:
    flaSprite(int id, flaMovie* parent);
    // Reads the sprite's frame count and control tags from a DefineSprite body.
    flaSprite(int id, flaMovie* parent, flaRead& reader);
    ~flaSprite() override;

    bool IsSprite() const override { return true; }
    void SetTransformation(flaMatrix const& matrix) override;
    void DumpCharacterInFile(flaDump& dump) const override { DumpSpriteInFile(dump); }
    flaCharacter* GetCharacter(int id) const override;
    flaSound* GetSound(int id) const override;
    flaUnsupported& GetUnsupported() override;
    bool PreProsessStaticCharacters() override { return false; }

    void DumpSpriteInFile(flaDump& dump) const;
    void ParseTags(flaRead& reader);
    // How many sprites deep its placements reach: 1 for a sprite of plain shapes.
    int GetNesting() const { return m_nesting; }

protected:
    void NotePlaced(flaCharacter* character) override;

private:
    unsigned short m_frameCount = 0;
    flaMovie* m_parent;
    int m_nesting = 1;
};
