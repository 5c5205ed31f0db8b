#include "LS_Runtime.h"

#include "LipSyncLibLogging.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <new>

namespace LipSyncEngine
{

LipsyncMemoryManager* LipsyncMemoryManager::m_instance = nullptr;

// The header keeps the caller's bytes aligned for any type.
static constexpr unsigned long kHeaderBytes = 16;
static_assert(sizeof(void*) + sizeof(std::uint32_t) <= kHeaderBytes);

LipsyncMemoryManager::LipsyncMemoryManager()
{
    m_instance = this;
}

LipsyncMemoryManager::~LipsyncMemoryManager()
{
    Dec_reset_globals();
    Enc_reset_globals();
    Label_reset_globals();
    Model_reset_globals();
    Parse_reset_globals();
    Shell_reset_globals();
    SigP_reset_globals();
    SpIO_reset_globals();
    while (m_head)
    {
        Header* next = m_head->next;
        std::free(m_head);
        m_head = next;
    }
    if (m_instance == this)
        m_instance = nullptr;
}

LipsyncMemoryManager::Header* LipsyncMemoryManager::HeaderOf(void* block)
{
    return reinterpret_cast<Header*>(static_cast<char*>(block) - kHeaderBytes);
}

void* LipsyncMemoryManager::Allocate(unsigned long size)
{
    if (size > 0xFFFFFFFFul - kHeaderBytes)
        return nullptr;
    auto* header = static_cast<Header*>(std::malloc(size + kHeaderBytes));
    if (!header)
        return nullptr;
    header->next = m_head;
    header->size = static_cast<std::uint32_t>(size);
    m_head = header;
    return reinterpret_cast<char*>(header) + kHeaderBytes;
}

void* LipsyncMemoryManager::malloc(unsigned long size)
{
    return m_instance ? m_instance->Allocate(size) : nullptr;
}

void* LipsyncMemoryManager::calloc(unsigned long count, unsigned long size)
{
    if (size != 0 && count > 0xFFFFFFFFul / size)
        return nullptr;
    void* block = malloc(count * size);
    if (block)
        std::memset(block, 0, count * size);
    return block;
}

void* LipsyncMemoryManager::realloc(void* block, unsigned long size)
{
    void* fresh = malloc(size);
    if (fresh && block)
    {
        unsigned long const old = HeaderOf(block)->size;
        std::memcpy(fresh, block, old < size ? old : size);
        free(block);
    }
    return fresh;
}

void LipsyncMemoryManager::free(void* block)
{
    if (!block)
        return;
    if (m_instance)
        m_instance->Dealloc(block);
    else
        std::free(HeaderOf(block));
}

void LipsyncMemoryManager::Dealloc(void* block)
{
    if (!block)
        return;
    Header* header = HeaderOf(block);
    for (Header** link = &m_head; *link; link = &(*link)->next)
    {
        if (*link == header)
        {
            *link = header->next;
            break;
        }
    }
    std::free(header);
}

unsigned long LipsyncMemoryManager::LiveBlocks() const
{
    unsigned long count = 0;
    for (Header* h = m_head; h; h = h->next)
        ++count;
    return count;
}

void* LipsyncMemoryManagerObject::operator new(std::size_t size)
{
    void* block = LipsyncMemoryManager::malloc(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void LipsyncMemoryManagerObject::operator delete(void* block)
{
    LipsyncMemoryManager::free(block);
}

// ---- vectors and matrices ----

Vector::Vector(int n) : m_n(n), m_v(nullptr)
{
    if (n < 0 || !(m_v = static_cast<float*>(LipsyncMemoryManager::calloc(n > 0 ? n : 1, sizeof(float)))))
        Error(2, "CreateVector: Cannot create vector with %d elements", n);
}

Vector::~Vector()
{
    LipsyncMemoryManager::free(m_v);
}

void Vector::Zero()
{
    std::memset(m_v, 0, sizeof(float) * m_n);
}

void Vector::Read(std::istream& in)
{
    for (int i = 0; i < m_n; ++i)
    {
        if (!in.read(reinterpret_cast<char*>(&m_v[i]), 4))
            Error(8, "ReadVector: Reading vector component %d", i + 1);
    }
}

Matrix::Matrix(int rows, int cols) : m_rows(rows), m_row(nullptr), m_cols(cols)
{
    if (rows < 0 || cols < 0 ||
        !(m_row = static_cast<Vector**>(LipsyncMemoryManager::calloc(rows > 0 ? rows : 1, sizeof(Vector*)))))
        Error(2, "CreateMatrix: Cannot create matrix pointers with %d rows", rows);
    for (int r = 0; r < rows; ++r)
        m_row[r] = new Vector(cols);
}

Matrix::~Matrix()
{
    for (int r = 0; r < m_rows; ++r)
        delete m_row[r];
    LipsyncMemoryManager::free(m_row);
}

void Matrix::Zero()
{
    for (int r = 0; r < m_rows; ++r)
        m_row[r]->Zero();
}

void Matrix::Read(std::istream& in)
{
    for (int r = 0; r < m_rows; ++r)
        m_row[r]->Read(in);
}

void Matrix::ReadSymMatrix(std::istream& in)
{
    for (int r = 0; r < m_rows; ++r)
    {
        for (int c = r; c < m_cols; ++c)
        {
            float value;
            if (!in.read(reinterpret_cast<char*>(&value), 4))
                Error(8, "ReadSymMatrix: Reading component %d of row %d", c + 1, r + 1);
            (*m_row[r])[c] = value;
            if (c < m_rows && r < m_cols)
                (*m_row[c])[r] = value;
        }
    }
}

// ---- labels ----

static constexpr int kHashSize = 701;
static _NameCell* g_hashTab[kHashSize];

void InitLabel()
{
    for (auto& bucket : g_hashTab)
        bucket = nullptr;
}

void Label_reset_globals()
{
    InitLabel();
}

static unsigned Hash(char const* name)
{
    std::int32_t h = 0;
    for (char const* p = name; *p; ++p)
        h = static_cast<std::int32_t>(static_cast<std::uint32_t>(h) * 31u +
                                      static_cast<std::uint32_t>(static_cast<std::int32_t>(*p)));
    return static_cast<unsigned>(h) % kHashSize;
}

char* CopyString(char const* text)
{
    std::size_t const n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(LipsyncMemoryManager::malloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

_NameCell* GetLabId(char const* name, bool create)
{
    unsigned const h = Hash(name);
    for (_NameCell* cell = g_hashTab[h]; cell; cell = cell->next)
        if (std::strcmp(cell->name, name) == 0)
            return cell;
    if (!create)
        return nullptr;
    auto* cell = static_cast<_NameCell*>(LipsyncMemoryManager::calloc(1, sizeof(_NameCell)));
    if (!cell)
        Error(2, "NewCell: Cannot allocate space for NameCell");
    cell->name = CopyString(name);
    if (!cell->name)
        Error(2, "NewCell: Cannot allocate space for Label Name");
    cell->next = g_hashTab[h];
    g_hashTab[h] = cell;
    return cell;
}

bool ReadLabel(std::istream& in, char* buffer)
{
    int n = 0;
    int c;
    while ((c = in.get()) != EOF && c != '\n')
    {
        if (n < 99)
            buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = '\0';
    return n > 0;
}

void TriStrip(char* name)
{
    char* start = std::strchr(name, '-');
    start = start ? start + 1 : name;
    if (start != name)
        std::memmove(name, start, std::strlen(start) + 1);
    if (char* plus = std::strrchr(name, '+'))
        *plus = '\0';
}

// ---- messages ----

static int g_argc = 0;
static char const* const* g_argv = nullptr;

void InitShell(int argc, char const* const* argv)
{
    g_argc = argc;
    g_argv = argv;
}

void Shell_reset_globals()
{
    g_argc = 0;
    g_argv = nullptr;
}

char const* ProgramName()
{
    return (g_argc > 0 && g_argv && g_argv[0]) ? g_argv[0] : "nul";
}

// Only %c, %d, %e, %f and %s take an argument; any other conversion letter is dropped.
static std::string FormatMessage(char const* format, va_list args)
{
    std::string out;
    char number[64];
    for (char const* p = format; *p; ++p)
    {
        if (*p != '%')
        {
            out += *p;
            continue;
        }
        ++p;
        switch (*p)
        {
        case 'c':
            out += static_cast<char>(va_arg(args, int));
            break;
        case 'd':
            std::snprintf(number, sizeof number, "%d", va_arg(args, int));
            out += number;
            break;
        case 'e':
            std::snprintf(number, sizeof number, "%e", va_arg(args, double));
            out += number;
            break;
        case 'f':
            std::snprintf(number, sizeof number, "%f", va_arg(args, double));
            out += number;
            break;
        case 's':
        {
            char const* s = va_arg(args, char const*);
            out += s ? s : "(null)";
            break;
        }
        case '\0':
            --p;
            break;
        default:
            break;
        }
    }
    return out;
}

void Error(int status, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string const message = FormatMessage(format, args);
    va_end(args);
    // Traced: a warning lets the analysis go on, and an error ends it with the exception its caller reports.
    qCDebug(lcLipSyncLib).noquote() << QStringLiteral("%1: %2 %3")
                                           .arg(QLatin1String(ProgramName()),
                                                QLatin1String(status > 0 ? "ERROR" : "WARNING"),
                                                QString::fromStdString(message));
    if (status <= 0)
        return;
    qCDebug(lcLipSyncLib) << "ABORTED" << status;
    throw LS_EngineError(status, message);
}

// ---- file names ----

void NameOf(char const* path, char* out)
{
    char const* slash = std::strrchr(path, '/');
    std::strcpy(out, slash ? slash + 1 : path);
}

void BaseOf(char const* path, char* out)
{
    NameOf(path, out);
    if (char* dot = std::strrchr(out, '.'))
        *dot = '\0';
}

void PathOf(char const* path, char* out)
{
    char const* slash = std::strrchr(path, '/');
    std::size_t const n = slash ? static_cast<std::size_t>(slash - path + 1) : 0;
    std::memcpy(out, path, n);
    out[n] = '\0';
}

void ExtnOf(char const* path, char* out)
{
    char const* slash = std::strrchr(path, '/');
    char const* name = slash ? slash + 1 : path;
    char const* dot = std::strrchr(name, '.');
    std::strcpy(out, dot ? dot + 1 : "");
}

void MakeFN(char const* name, char const* directory, char const* extension, char* out)
{
    std::string dir;
    char buffer[1024];
    if (directory)
        dir = directory;
    else
    {
        PathOf(name, buffer);
        dir = buffer;
    }
    std::string result = dir;
    if (!dir.empty() && dir.back() != '/')
        result += '/';
    BaseOf(name, buffer);
    result += buffer;
    std::string ext;
    if (extension)
        ext = extension;
    else
    {
        ExtnOf(name, buffer);
        ext = buffer;
    }
    if (!ext.empty())
        result += "." + ext;
    std::strcpy(out, result.c_str());
}

void MakeHFN(_NameCell const* label, char const* extension, char* out)
{
    std::strcpy(out, label->name);
    if (extension)
    {
        std::strcat(out, ".");
        std::strcat(out, extension);
    }
}

} // namespace LipSyncEngine
