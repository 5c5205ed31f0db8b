#pragma once
// An image in its encoded form (the bytes of a PNG, JPEG, TGA file, ...) held in memory, with the extension
// that names its format and a type code (0 when unknown). The codec service (BM_System) decodes it with
// Load and fills it with Store.

#include <cstddef>
#include <string>

class BM_StoredBitmap
{
public:
    // An empty holder. `format` is an extension ("jpg") or a file name, of which only the extension after
    // the last dot is kept ("walk.PNG" gives "PNG"); a text without a dot is taken whole.
    explicit BM_StoredBitmap(char const* format = "", unsigned long type = 0);
    BM_StoredBitmap(BM_StoredBitmap const&) = delete;
    BM_StoredBitmap& operator=(BM_StoredBitmap const&) = delete;
    BM_StoredBitmap(BM_StoredBitmap&& other) noexcept;
    BM_StoredBitmap& operator=(BM_StoredBitmap&& other) noexcept;
    ~BM_StoredBitmap();

    unsigned char* GetBuffer() { return m_buffer; }
    unsigned char const* GetBuffer() const { return m_buffer; }
    unsigned long GetBufferSize() const { return m_size; }
    std::string const& GetExtension() const { return m_extension; }
    unsigned long GetType() const { return m_type; }

    // Frees the old bytes and allocates n (zero) bytes; false, with size 0, when they cannot be had.
    bool Allocate(unsigned long n);
    // Sets the recorded size only, never beyond the bytes allocated.
    void Truncate(unsigned long n);
    // Copies n bytes into the allocated buffer, at most as many as it holds; answers the count copied.
    unsigned long CopyBuffer(void const* source, unsigned long n);
    // Takes the bytes (from new[]) as the buffer, freeing the old ones.
    void SetBuffer(char* data, unsigned int size);
    void Destroy();

private:
    unsigned char* m_buffer = nullptr;
    unsigned long m_size = 0;
    unsigned long m_capacity = 0;
    std::string m_extension;
    unsigned long m_type = 0;
};
