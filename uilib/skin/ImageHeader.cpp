#include "uilib/skin/ImageHeader.h"

#include <stb_image.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace UiLib {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// ---- PNG ----------------------------------------------------------------

struct Span {
    const unsigned char* data;
    size_t size;
};

struct PngLayout {
    int bitsPerPixel = 0;
    bool interlaced = false;
    std::vector<Span> compressed;  // the IDAT chunks' data, in order
};

int PngChannels(int colourType)
{
    switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 0;
    }
}

// Walks the chunks from IHDR to IEND; false when they do not hold together.
bool ReadPngLayout(const unsigned char* bytes, size_t size, PngLayout& layout)
{
    size_t pos = sizeof kPngSignature;
    bool first = true;
    while (size - pos >= 12) {
        const uint32_t length = Be32(bytes + pos);
        const unsigned char* type = bytes + pos + 4;
        const unsigned char* data = bytes + pos + 8;
        if (length > size - pos - 12)
            return false;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return false;
            const int depth = data[8];
            const int channels = PngChannels(data[9]);
            if (channels == 0 || depth < 1 || depth > 16)
                return false;
            layout.bitsPerPixel = channels * depth;
            layout.interlaced = data[12] != 0;
            first = false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            layout.compressed.push_back({data, length});
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return !layout.compressed.empty();
        }
        pos += 12 + size_t(length);
    }
    return false;
}

// Bytes of filtered scanlines (a filter byte per row) that the pixel data
// of a width x height image inflates to.
uint64_t PngRawSize(uint64_t width, uint64_t height, const PngLayout& layout)
{
    auto rows = [&](uint64_t w, uint64_t h) {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * uint64_t(layout.bitsPerPixel) + 7) / 8);
    };
    if (!layout.interlaced)
        return rows(width, height);
    // Adam7: seven passes over sub-grids of the image.
    static const int kStartX[7] = {0, 4, 0, 2, 0, 1, 0}, kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int kStepX[7] = {8, 8, 4, 4, 2, 2, 1}, kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        const uint64_t w = width > uint64_t(kStartX[p]) ? (width - kStartX[p] + kStepX[p] - 1) / kStepX[p] : 0;
        const uint64_t h = height > uint64_t(kStartY[p]) ? (height - kStartY[p] + kStepY[p] - 1) / kStepY[p] : 0;
        total += rows(w, h);
    }
    return total;
}

class Inflater {
public:
    Inflater() { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~Inflater()
    {
        if (m_ok)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // True when the zlib stream in `spans` ends after at most `limit`
    // bytes of output; stops as soon as it would give more.
    bool EndsWithin(const std::vector<Span>& spans, uint64_t limit)
    {
        if (!m_ok)
            return false;
        unsigned char scratch[16384];
        uint64_t produced = 0;
        for (const Span& span : spans) {
            m_stream.next_in = const_cast<unsigned char*>(span.data);
            m_stream.avail_in = uInt(span.size);
            while (m_stream.avail_in > 0) {
                m_stream.next_out = scratch;
                m_stream.avail_out = sizeof scratch;
                const int rc = inflate(&m_stream, Z_NO_FLUSH);
                produced += sizeof scratch - m_stream.avail_out;
                if (produced > limit)
                    return false;
                if (rc == Z_STREAM_END)
                    return true;
                if (rc != Z_OK)
                    return false;
            }
        }
        return false;  // the stream never ended
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

bool PngWithinBounds(const unsigned char* bytes, size_t size, const TImageHeader& header)
{
    PngLayout layout;
    if (!ReadPngLayout(bytes, size, layout))
        return false;
    // A few hundred bytes of deflate can stand for gigabytes; the decoder
    // would grow its buffer for all of them.
    // Some writers pad the data with a little more, which the decoder ignores.
    constexpr uint64_t kPadding = 64 * 1024;
    Inflater inflater;
    return inflater.EndsWithin(layout.compressed,
                               PngRawSize(uint64_t(header.width), uint64_t(header.height), layout) + kPadding);
}

// ---- GIF ----------------------------------------------------------------

class GifWalker {
public:
    GifWalker(const unsigned char* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    // Counts the image descriptors up to the trailer or the end of the
    // bytes; false for anything the skins' animations never hold.
    bool CountFrames(int canvasWidth, int canvasHeight, int& frames)
    {
        frames = 0;
        m_pos = 10;
        const int flags = Byte();
        m_pos += 2;  // background colour, aspect ratio
        if (flags & 0x80)
            m_pos += 3u << ((flags & 7) + 1);
        while (m_pos < m_size) {
            switch (Byte()) {
            case 0x3B:  // trailer
                return frames > 0;
            case 0x21:  // extension
                if (!ReadExtension())
                    return false;
                break;
            case 0x2C: {  // image descriptor
                if (++frames > kMaxImageFrames)
                    return false;
                const int x = Le16(), y = Le16(), w = Le16(), h = Le16();
                if (x + w > canvasWidth || y + h > canvasHeight)
                    return false;
                const int local = Byte();
                if (local & 0x80)
                    m_pos += 3u << ((local & 7) + 1);
                ++m_pos;  // LZW minimum code size
                SkipSubBlocks();
                break;
            }
            default:
                return false;
            }
        }
        // Cut short: the decoder stops there too, with the frames so far.
        return frames > 0;
    }

private:
    // Past the end reads 0 and keeps moving, so every loop above ends.
    int Byte()
    {
        const int value = m_pos < m_size ? m_bytes[m_pos] : 0;
        ++m_pos;
        return value;
    }
    int Le16()
    {
        const int lo = Byte();
        return lo | Byte() << 8;
    }
    void SkipSubBlocks()
    {
        while (m_pos < m_size) {
            const int length = Byte();
            if (length == 0)
                return;
            m_pos += size_t(length);
        }
    }
    bool ReadExtension()
    {
        const int label = Byte();
        if (label == 0xF9) {
            // A graphic control block is 4 bytes long. The decoder skips one
            // of another length without its sub-blocks, so from there on it
            // reads the stream differently from this walk: refused.
            if (m_pos >= m_size || m_bytes[m_pos] != 4)
                return false;
            // The decoder's "restore to previous" disposal copies from before
            // its own frame buffer; the skins' animations never use it.
            if (m_pos + 1 < m_size && ((m_bytes[m_pos + 1] >> 2) & 7) == 3)
                return false;
        }
        SkipSubBlocks();
        return true;
    }

    const unsigned char* m_bytes;
    size_t m_size;
    size_t m_pos = 0;
};

bool IsGif(const unsigned char* bytes, size_t size)
{
    return size >= 13 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0);
}

}  // namespace

bool ReadImageHeader(const unsigned char* bytes, size_t size, TImageHeader& header)
{
    header = TImageHeader();
    if (!bytes || size == 0 || size > kMaxImageFileSize)
        return false;
    if (size > sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0)
        header.format = ImageFormat::Png;
    else if (IsGif(bytes, size))
        header.format = ImageFormat::Gif;
    else
        return false;
    // The decoder's own reading of the size, so the bounds hold for what it will allocate.
    int channels = 0;
    if (!stbi_info_from_memory(bytes, int(size), &header.width, &header.height, &channels))
        return false;
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxImageSide || header.height > kMaxImageSide)
        return false;
    if (header.format == ImageFormat::Png) {
        header.frames = 1;
        if (!PngWithinBounds(bytes, size, header))
            return false;
    } else if (!GifWalker(bytes, size).CountFrames(header.width, header.height, header.frames)) {
        return false;
    }
    return int64_t(header.width) * header.height * header.frames <= kMaxImagePixels;
}

}  // namespace UiLib
