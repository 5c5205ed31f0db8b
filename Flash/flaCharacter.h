#pragma once
// The base of every SWF character: shapes, text, sprites.

class flaDump;
class flaMatrix;

class flaCharacter
{
public:
    explicit flaCharacter(int id) : m_id(id) {}
    virtual ~flaCharacter();
    virtual bool IsSprite() const { return false; }
    // Bakes a matrix into the character's geometry.
    virtual void SetTransformation(flaMatrix const& matrix) = 0;
    // Writes the defining tag.
    virtual void DumpCharacterInFile(flaDump& dump) const = 0;

    // Writes the definition the first time only, charged to the character's cost code.
    void DumpInFile(flaDump& dump) const;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    unsigned int GetCostCode() const { return m_costCode; }
    void SetCostCode(unsigned int code) { m_costCode = code; }
    bool IsWritten() const { return m_written; }

protected:
    int m_id;
    unsigned int m_costCode = 0;
    mutable bool m_written = false;
};
