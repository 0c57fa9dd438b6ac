/*
 * Builds texture files in memory for the tests: plain, run-length and paletted TGA, DDS as DXT5 or
 * 32-bit BGRA, PNG through libpng's simplified API, and JPEG through libjpeg. Pixels are 32-bit
 * values with blue in the lowest byte and alpha in the highest. The TGA and DDS writers store them
 * byte by byte from the low end, PNG reads them as BGRA memory, and JPEG drops alpha and reorders
 * them to RGB. Put16 and Put32 write header fields little-endian.
 */
#include "texture_files.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace restest {
namespace {

// The low byte comes first, and bits above 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFFu);
    Put16(out, value >> 16);
}

// Writes blue, green and red, and alpha only for 32-bit pixels; this is the byte order TGA stores.
void PutPixel(std::vector<uint8_t>& out, uint32_t pixel, uint8_t bits) {
    out.push_back(static_cast<uint8_t>(pixel));
    out.push_back(static_cast<uint8_t>(pixel >> 8));
    out.push_back(static_cast<uint8_t>(pixel >> 16));
    if (bits == 32) out.push_back(static_cast<uint8_t>(pixel >> 24));
}

// Writes the 18-byte header: id length 0, map flag, image type, first map index 0, map length, map
// entry bits (24 when mapped), origin 0,0, size, pixel depth and descriptor.
std::vector<uint8_t> TgaHeader(uint8_t type, bool mapped, uint16_t mapLength, uint16_t width, uint16_t height,
                               uint8_t bits, uint8_t descriptor) {
    std::vector<uint8_t> out = {0, static_cast<uint8_t>(mapped ? 1 : 0), type};
    Put16(out, 0);
    Put16(out, mapLength);
    out.push_back(mapped ? 24 : 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(bits);
    out.push_back(descriptor);
    return out;
}

}  // namespace

std::vector<uint8_t> MakeTga(const std::vector<uint32_t>& pixels, uint16_t width, uint16_t height, uint8_t bits,
                             bool topDown, bool rle) {
    // In the descriptor, 8 means eight alpha bits for 32-bit pixels, and 0x20 marks the top row as
    // stored first.
    const uint8_t descriptor = static_cast<uint8_t>((bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0));
    // Type 10 is run-length true colour and type 2 is uncompressed true colour.
    std::vector<uint8_t> out = TgaHeader(rle ? 10 : 2, false, 0, width, height, bits, descriptor);
    for (uint32_t row = 0; row < height; ++row) {
        // A bottom-up file stores the last row first: for height 4, row 0 writes y = 3.
        const uint32_t y = topDown ? row : height - 1 - row;
        for (uint32_t x = 0; x < width;) {
            // RLE: equal neighbours share a repeat packet, others get raw packets of one.
            uint32_t run = 1;
            while (rle && x + run < width && run < 128 && pixels[y * width + x + run] == pixels[y * width + x]) ++run;
            // A repeat packet header is 0x80 | (run − 1), followed by one pixel; a run of 3 gives
            // 0x82. A header of 0 is a raw packet of one pixel. Runs stop at the end of the row
            // and at 128.
            if (rle) out.push_back(static_cast<uint8_t>(run > 1 ? 0x80 | (run - 1) : 0));
            PutPixel(out, pixels[y * width + x], bits);
            x += run;
        }
    }
    return out;
}

std::vector<uint8_t> MakePalettedTga(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette,
                                     uint16_t width, uint16_t height) {
    // Type 1 is colour-mapped, with 8-bit indices, rows stored top-down and palette entries
    // written at 24 bits.
    std::vector<uint8_t> out = TgaHeader(1, true, static_cast<uint16_t>(palette.size()), width, height, 8, 0x20);
    for (uint32_t colour : palette) PutPixel(out, colour, 24);
    // The indices are not checked against the palette size, so a caller can write an index past
    // the palette.
    out.insert(out.end(), indices.begin(), indices.end());
    return out;
}

namespace {

// The 128 bytes before the data of a DDS file; levels above 1 set the mip-map count.
std::vector<uint8_t> DdsHeader(uint32_t width, uint32_t height, uint32_t levels, bool dxt5) {
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    // The header size field, 124, does not count the magic.
    Put32(out, 124);
    Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (levels > 1 ? 0x20000 : 0));  // caps, height, width, format, mips
    Put32(out, height);
    Put32(out, width);
    Put32(out, 0);  // pitch or linear size
    Put32(out, 0);  // depth
    // The mip count is written only when there is more than one level.
    Put32(out, levels > 1 ? levels : 0);
    // Eleven reserved words.
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    // The size of the pixel format block, 32 bytes.
    Put32(out, 32);
    if (dxt5) {
        Put32(out, 0x4);  // four-character code
        out.insert(out.end(), {'D', 'X', 'T', '5'});
        for (int i = 0; i < 5; ++i) Put32(out, 0);
    } else {
        Put32(out, 0x40 | 0x1);  // RGB with alpha
        Put32(out, 0);
        // RGB bit count 32, then the red, green, blue and alpha masks, which match pixels with
        // blue in the lowest byte.
        for (uint32_t mask : {32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(out, mask);
    }
    // 0x400008 adds the mip-map and complex caps.
    Put32(out, 0x1000 | (levels > 1 ? 0x400008 : 0));  // caps: texture, mip map, complex
    // caps2, caps3, caps4 and one reserved word stay 0, which completes the 128 bytes.
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    return out;
}

}  // namespace

std::vector<uint8_t> MakeDxt5Dds(const std::vector<uint8_t>& blocks, uint32_t width, uint32_t height, uint32_t levels) {
    std::vector<uint8_t> out = DdsHeader(width, height, levels, true);
    // The blocks are appended as given, and their size is not checked against width, height or
    // levels.
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

std::vector<uint8_t> MakeBgraDds(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height,
                                 uint32_t levels) {
    std::vector<uint8_t> out = DdsHeader(width, height, levels, false);
    // Each pixel goes out little-endian, so the file stores blue, green, red, alpha. The levels
    // follow one another with no gap.
    for (uint32_t pixel : pixels) Put32(out, pixel);
    return out;
}

std::vector<uint8_t> MakePng(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // The first call has no buffer and only reports the size needed; the second writes into a
    // buffer of that size. A row stride of 0 means packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    // Shrinks to the number of bytes actually written.
    out.resize(size);
    return out;
}

std::vector<uint8_t> MakeJpeg(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    // Three RGB components, so alpha is discarded.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(width * 3);
    while (info.next_scanline < height) {
        for (uint32_t x = 0; x < width; ++x) {
            // next_scanline advances with each row written, so it is also the source row.
            const uint32_t pixel = pixels[info.next_scanline * width + x];
            // Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7.
            row[x * 3] = static_cast<uint8_t>(pixel >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(pixel);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The output is copied out of the buffer that jpeg_mem_dest filled; that buffer is freed with
    // free after the compressor is destroyed.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace restest
