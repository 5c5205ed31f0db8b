#pragma once
// The recogniser's runtime: the memory manager that owns every allocation of one lip-sync run, the small
// vector and matrix types, the shared label table, the engine's message routine and file-name helpers.
// The recogniser keeps its state in globals: only one run may be active at a time (GUI thread only).

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace LipSyncEngine
{

// A fatal engine error (status > 0). The engine throws it instead of ending the process; the driver
// abandons the run, tears the recogniser down and shows the message.
class LS_EngineError : public std::runtime_error
{
public:
    LS_EngineError(int status, std::string const& message) : std::runtime_error(message), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

// Owns every block the recogniser allocates during one run; its destruction resets every recogniser global
// and returns all blocks still held to the system.
class LipsyncMemoryManager
{
public:
    LipsyncMemoryManager();
    ~LipsyncMemoryManager();
    LipsyncMemoryManager(LipsyncMemoryManager const&) = delete;
    LipsyncMemoryManager& operator=(LipsyncMemoryManager const&) = delete;

    static void* malloc(unsigned long size);
    static void* calloc(unsigned long count, unsigned long size);
    static void* realloc(void* block, unsigned long size);
    static void free(void* block);
    void Dealloc(void* block);

    // Blocks currently held (for checks of the run's lifetime).
    unsigned long LiveBlocks() const;

    static LipsyncMemoryManager* m_instance;

private:
    struct Header
    {
        Header* next;
        std::uint32_t size;
    };
    void* Allocate(unsigned long size);
    static Header* HeaderOf(void* block);

    Header* m_head = nullptr;
};

// Objects created with new while a run is active live in the run's memory manager.
class LipsyncMemoryManagerObject
{
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* block);
};

class Vector : public LipsyncMemoryManagerObject
{
public:
    explicit Vector(int n);
    virtual ~Vector();
    Vector(Vector const&) = delete;
    Vector& operator=(Vector const&) = delete;
    void Zero();
    // n raw little-endian floats; "ReadVector: Reading vector component %d" when short.
    void Read(std::istream& in);
    int Size() const { return m_n; }
    float& operator[](int i) { return m_v[i]; }
    float operator[](int i) const { return m_v[i]; }
    float* Data() { return m_v; }

private:
    int m_n;
    float* m_v;
};

class Matrix : public LipsyncMemoryManagerObject
{
public:
    Matrix(int rows, int cols);
    virtual ~Matrix();
    Matrix(Matrix const&) = delete;
    Matrix& operator=(Matrix const&) = delete;
    void Zero();
    void Read(std::istream& in);
    // The upper triangle row by row, mirrored into the lower one.
    void ReadSymMatrix(std::istream& in);
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    Vector& operator[](int r) { return *m_row[r]; }
    Vector const& operator[](int r) const { return *m_row[r]; }

private:
    int m_rows;
    Vector** m_row;
    int m_cols;
};

class Shared
{
public:
    virtual ~Shared() = default;
    void IncUse() { ++m_use; }
    int Use() const { return m_use; }

private:
    int m_use = 0;
};

class SVector : public Vector, public Shared
{
public:
    explicit SVector(int n) : Vector(n) {}
    void* hook = nullptr;
};

class SMatrix : public Matrix, public Shared
{
public:
    SMatrix(int rows, int cols) : Matrix(rows, cols) {}
    void* hook = nullptr;
};

// One name of the shared label table.
struct _NameCell
{
    char* name;
    void* aux;    // the shared model structure defined under this name
    void* subnet; // the grammar sub-network defined under this name
    std::int32_t bigramIndex;
    _NameCell* next;
};

void InitLabel();
_NameCell* GetLabId(char const* name, bool create);
// The rest of the current line (at most 99 characters) without its newline; false when nothing was read.
bool ReadLabel(std::istream& in, char* buffer);
// a-b+c -> b: the part after the first '-', cut at its last '+'.
void TriStrip(char* name);

// The engine's message routine: status <= 0 prints a warning and returns; status > 0 prints the error and
// throws LS_EngineError.
void Error(int status, char const* format, ...);
void InitShell(int argc, char const* const* argv);
char const* ProgramName();

void NameOf(char const* path, char* out);
void BaseOf(char const* path, char* out);
void PathOf(char const* path, char* out);
void ExtnOf(char const* path, char* out);
void MakeFN(char const* name, char const* directory, char const* extension, char* out);
void MakeHFN(_NameCell const* label, char const* extension, char* out);

// Every unit's reset to its initial values, run by the memory manager's destructor in this order.
void Dec_reset_globals();
void Enc_reset_globals();
void Label_reset_globals();
void Model_reset_globals();
void Parse_reset_globals();
void Shell_reset_globals();
void SigP_reset_globals();
void SpIO_reset_globals();

// A copy of a string in the run's memory.
char* CopyString(char const* text);

} // namespace LipSyncEngine
