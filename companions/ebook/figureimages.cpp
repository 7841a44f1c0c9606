/*
 * Turns the images of a PDF's figures into files in a work folder and records each as an entry of
 * book.images. take() copies a plain JPEG stream byte for byte, and otherwise decodes the image
 * (with a soft mask of the same size as alpha) through poppler's colour map into a PNG. render()
 * rasterises an area of a page with poppler's Splash device at kRenderDpi. Both name their files
 * from one shared counter and return the index add() gives. take() remembers its result per
 * object, -1 included, so a repeated reference is answered without decoding again.
 */
#include "figureimages.h"

#include <QDir>
#include <QFile>

#include <poppler/GfxState.h>
#include <poppler/PDFDoc.h>
#include <poppler/SplashOutputDev.h>
#include <poppler/Stream.h>
#include <poppler/goo/PNGWriter.h>
#include <poppler/splash/SplashBitmap.h>
#include <poppler/splash/SplashErrorCodes.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// take() refuses any image with a side above this, before row buffers are sized from Width and
// Height.
constexpr int kMaxImageSide = 20000;

// Abort check for displayPageSlice; render passes a QDeadlineTimer behind the void pointer, so
// drawing stops once the deadline passes.
bool Expired(void *deadline)
{
    return static_cast<const QDeadlineTimer *>(deadline)->hasExpired();
}

// Returning false for every annotation leaves annotations out of the rendered figure.
bool SkipAnnotation(Annot *, void *)
{
    return false;
}

// A JPEG the book can carry as it is: the only filter, no mask, no decode array, and a grey or
// RGB colour space (readers show CMYK JPEGs badly).
bool IsPlainJpeg(Dict *dict)
{
    const Object filter = dict->lookup("Filter");
    const bool dct = filter.isName("DCTDecode")
        || (filter.isArray() && filter.arrayGetLength() == 1 && filter.arrayGet(0).isName("DCTDecode"));
    if (!dct || dict->hasKey("SMask") || dict->hasKey("Mask") || dict->hasKey("Decode"))
        return false;
    const Object space = dict->lookup("ColorSpace");
    if (space.isName("DeviceRGB") || space.isName("DeviceGray"))
        return true;
    // An ICCBased space passes only when its profile stream declares 1 or 3 components, that is
    // grey or RGB.
    if (space.isArray() && space.arrayGetLength() == 2 && space.arrayGet(0).isName("ICCBased")) {
        const Object profile = space.arrayGet(1);
        if (profile.isStream()) {
            const Object n = profile.streamGetDict()->lookup("N");
            return n.isInt() && (n.getInt() == 1 || n.getInt() == 3);
        }
    }
    return false;
}

// Decodes an image row by row through its colour map.
class ImageRows
{
public:
    // Each failure returns early and leaves rows null, so ok() is false: no ColorSpace, a space
    // poppler cannot parse, a non-integer BitsPerComponent, or a colour map that is not ok.
    ImageRows(Object &image, int width, int height) : width(width)
    {
        Dict *dict = image.streamGetDict();
        Object space = dict->lookup("ColorSpace");
        if (space.isNull())
            return;
        const Object bits = dict->lookup("BitsPerComponent");
        Object decode = dict->lookup("Decode");
        // poppler's colour spaces take their defaults from a graphics state.
        const PDFRectangle box(0, 0, 1, 1);
        GfxState state(72, 72, &box, 0, true);
        GfxColorSpace *colorSpace = GfxColorSpace::parse(nullptr, &space, nullptr, &state);
        if (!colorSpace || !bits.isInt())
            return;
        map = std::make_unique<GfxImageColorMap>(bits.getInt(), &decode, colorSpace);
        if (!map->isOk()) {
            map.reset();
            return;
        }
        // ImageStream splits the decoded data into rows of width pixels, each with the map's
        // component count at its bit depth; reset() starts decoding.
        rows = std::make_unique<ImageStream>(image.getStream(), width, map->getNumPixelComps(), map->getBits());
        rows->reset();
        (void)height;
    }
    ~ImageRows()
    {
        // rows exists only when the constructor got through, so only then is there a stream to
        // close.
        if (rows)
            rows->close();
    }

    bool ok() const { return rows != nullptr; }

    // The next row as RGB (3 bytes a pixel) or grey (1 byte a pixel).
    bool nextRgb(unsigned char *out)
    {
        // getLine gives null once the data runs out; out must hold 3 * width bytes.
        unsigned char *line = rows->getLine();
        if (!line)
            return false;
        const int comps = map->getNumPixelComps();
        for (int x = 0; x < width; ++x) {
            GfxRGB rgb;
            map->getRGB(line + x * comps, &rgb);
            out[3 * x] = colToByte(rgb.r);
            out[3 * x + 1] = colToByte(rgb.g);
            out[3 * x + 2] = colToByte(rgb.b);
        }
        return true;
    }

    // One byte a pixel; WritePng uses it to read a soft mask as the alpha channel.
    bool nextGray(unsigned char *out)
    {
        unsigned char *line = rows->getLine();
        if (!line)
            return false;
        const int comps = map->getNumPixelComps();
        for (int x = 0; x < width; ++x) {
            GfxGray gray;
            map->getGray(line + x * comps, &gray);
            out[x] = colToByte(gray);
        }
        return true;
    }

private:
    int width;
    std::unique_ptr<GfxImageColorMap> map;
    std::unique_ptr<ImageStream> rows;
};

bool WritePng(const QString &path, Object &image, Object *softMask, int width, int height)
{
    ImageRows colour(image, width, height);
    if (!colour.ok())
        return false;
    std::unique_ptr<ImageRows> alpha;
    if (softMask)
        alpha = std::make_unique<ImageRows>(*softMask, width, height);
    // A mask that cannot be decoded is dropped and the image is written as plain RGB, not refused.
    const bool withAlpha = alpha && alpha->ok();
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    // For example, width 100 with alpha gives 400-byte RGBA rows, and without alpha 300-byte RGB
    // rows.
    PNGWriter writer(withAlpha ? PNGWriter::RGBA : PNGWriter::RGB);
    bool ok = writer.init(file, width, height, 72, 72);
    std::vector<unsigned char> rgb(size_t(width) * 3);
    std::vector<unsigned char> gray(static_cast<size_t>(width));
    std::vector<unsigned char> row(size_t(width) * (withAlpha ? 4 : 3));
    // The first failed row ends the loop, but the writer and file are still closed; a short image
    // returns false and take() removes the file.
    for (int y = 0; ok && y < height; ++y) {
        ok = colour.nextRgb(rgb.data());
        if (ok && withAlpha) {
            ok = alpha->nextGray(gray.data());
            for (int x = 0; x < width; ++x) {
                std::copy_n(&rgb[size_t(x) * 3], 3, &row[size_t(x) * 4]);
                row[size_t(x) * 4 + 3] = gray[size_t(x)];
            }
        } else if (ok) {
            // Without alpha the row is exactly the RGB line, so it is copied whole.
            row = rgb;
        }
        unsigned char *rowPointer = row.data();
        ok = ok && writer.writeRow(&rowPointer);
    }
    // The writer is closed before the FILE it writes to; any failing step makes the result false.
    ok = writer.close() && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// Copies the stream's undecoded bytes, so the JPEG data stays compressed, through a 64 KiB buffer.
bool CopyRawStream(Stream *stream, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    Stream *raw = stream->getUndecodedStream();
    raw->reset();
    char buffer[65536];
    qsizetype filled = 0;
    bool ok = true;
    for (int c; (c = raw->getChar()) != EOF;) {
        buffer[filled++] = char(c);
        if (filled == qsizetype(sizeof buffer)) {
            ok = ok && file.write(buffer, filled) == filled;
            filled = 0;
        }
    }
    // Writes out what is left in the buffer after the last full chunk.
    ok = ok && file.write(buffer, filled) == filled;
    raw->close();
    file.close();
    if (!ok)
        return false;
    // A JPEG starts with its start-of-image marker.
    file.open(QIODevice::ReadOnly);
    // Reopened to check the first two bytes; without the start-of-image marker this returns false
    // and take() falls back to a PNG.
    const QByteArray head = file.read(2);
    return head == QByteArray("\xFF\xD8", 2);
}

} // namespace

FigureImages::FigureImages(PDFDoc &document, const QString &folder, const QDeadlineTimer &deadline)
    : doc(document), folder(folder), deadline(deadline)
{
    // Creates the folder and any missing parents before any image is written into it.
    QDir().mkpath(folder);
}

QString FigureImages::nextFile(const QString &suffix)
{
    // The counter is shared by both suffixes: the first file is image-1, the next image-2, whether
    // jpg or png.
    return QDir(folder).filePath(QStringLiteral("image-%1.%2").arg(++counter).arg(suffix));
}

int FigureImages::add(book::Book &book, const QString &file, const QString &mediaType, int width, int height)
{
    book.images.push_back({file, mediaType, width, height});
    // The entry was just appended, so its index is the last one.
    return int(book.images.size()) - 1;
}

int FigureImages::take(Ref object, book::Book &book)
{
    if (const auto it = taken.find(object); it != taken.end())
        return it->second;
    Object image = doc.getXRef()->fetch(object);
    if (!image.isStream())
        return -1;
    Dict *dict = image.streamGetDict();
    const Object width = dict->lookup("Width");
    const Object height = dict->lookup("Height");
    // Stencil masks (an ImageMask entry) are refused, as are images without positive integer
    // sides.
    if (!dict->lookup("Subtype").isName("Image") || !width.isInt() || !height.isInt() || width.getInt() <= 0
        || height.getInt() <= 0 || width.getInt() > kMaxImageSide || height.getInt() > kMaxImageSide
        || dict->lookup("ImageMask").isBool())
        return -1;
    int index = -1;
    if (IsPlainJpeg(dict)) {
        const QString file = nextFile("jpg");
        if (CopyRawStream(image.getStream(), file))
            index = add(book, file, "image/jpeg", width.getInt(), height.getInt());
    }
    // Reached when the image is not a plain JPEG or copying its stream failed.
    if (index < 0) {
        Object softMask = dict->lookup("SMask");
        bool maskFits = false;
        if (softMask.isStream()) {
            Dict *maskDict = softMask.streamGetDict();
            // The mask is used only at the image's own size, because WritePng reads it row for row
            // with the image's width.
            maskFits = maskDict->lookup("Width").isInt() && maskDict->lookup("Width").getInt() == width.getInt()
                && maskDict->lookup("Height").isInt() && maskDict->lookup("Height").getInt() == height.getInt();
        }
        const QString file = nextFile("png");
        if (WritePng(file, image, maskFits ? &softMask : nullptr, width.getInt(), height.getInt()))
            index = add(book, file, "image/png", width.getInt(), height.getInt());
        else
            QFile::remove(file);
    }
    // Failures are cached too, so an object that failed is not tried again.
    taken[object] = index;
    return index;
}

int FigureImages::render(int page, const QRectF &area, book::Book &book)
{
    if (page < 0 || page >= doc.getNumPages() || area.width() < 1 || area.height() < 1 || deadline.hasExpired())
        return -1;
    // At 150 dpi the scale is about 2.083: a crop box 612 points wide gives a page 1275 pixels
    // wide.
    const double scale = kRenderDpi / 72.0;
    const int pageWidth = int(std::ceil(doc.getPageCropWidth(page + 1) * scale));
    const int pageHeight = int(std::ceil(doc.getPageCropHeight(page + 1) * scale));
    // The area, in page points, is widened outwards to whole pixels and clamped to the page: a
    // left edge at 100.2 points gives floor(208.75) = 208.
    const int x0 = std::clamp(int(std::floor(area.left() * scale)), 0, pageWidth);
    const int y0 = std::clamp(int(std::floor(area.top() * scale)), 0, pageHeight);
    const int x1 = std::clamp(int(std::ceil(area.right() * scale)), 0, pageWidth);
    const int y1 = std::clamp(int(std::ceil(area.bottom() * scale)), 0, pageHeight);
    // Slices narrower or shorter than 2 pixels are refused.
    if (x1 - x0 < 2 || y1 - y0 < 2)
        return -1;
    SplashColor paper = {255, 255, 255};
    // RGB at 8 bits a channel, rows padded to 4 bytes, drawn on white paper.
    SplashOutputDev output(splashModeRGB8, 4, false, paper);
    output.startDoc(&doc);
    // Copied because displayPageSlice takes a non-const pointer to the abort data.
    QDeadlineTimer timer = deadline;
    doc.displayPageSlice(&output, page + 1, kRenderDpi, kRenderDpi, 0, false, true, false, x0, y0, x1 - x0, y1 - y0, Expired, &timer,
                         SkipAnnotation, nullptr);
    SplashBitmap *bitmap = output.getBitmap();
    // A deadline that passed during drawing may have cut it short, so the bitmap is thrown away.
    if (!bitmap || deadline.hasExpired())
        return -1;
    const QString file = nextFile("png");
    if (bitmap->writeImgFile(splashFormatPng, QFile::encodeName(file).constData(), kRenderDpi, kRenderDpi) != splashOk) {
        QFile::remove(file);
        return -1;
    }
    // The size is the slice's pixel size from the bitmap, not the area in points.
    return add(book, file, "image/png", bitmap->getWidth(), bitmap->getHeight());
}
