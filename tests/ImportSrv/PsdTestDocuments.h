#pragma once
// Photoshop documents built byte by byte for the import tests: a header, empty colour data and resources,
// layer records with raw channel data, and a raw merged image.

#include <cstdint>
#include <string>
#include <vector>

namespace psd_test_documents
{

using Bytes = std::vector<unsigned char>;

struct TestChannel
{
    int id;
    Bytes data; // compression value and rows
};

struct TestLayer
{
    std::int32_t top, left, bottom, right;
    std::vector<TestChannel> channels;
    unsigned opacity = 255;
    unsigned flags = 0;
    std::string name = "Layer";
};

void U8(Bytes& out, unsigned value);
void U16(Bytes& out, unsigned value);
void U32(Bytes& out, std::uint32_t value);
void Append(Bytes& out, Bytes const& more);
// Raw channel data: compression 0 and the rows.
Bytes Raw(Bytes const& samples);
// An RGB layer of one colour.
TestLayer Solid(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right,
                unsigned char red, unsigned char green, unsigned char blue);
Bytes Document(unsigned width, unsigned height, unsigned channels, unsigned mode, unsigned depth,
               std::vector<TestLayer> const& layers, Bytes const& merged, std::uint32_t colourData = 0);

} // namespace psd_test_documents
