/*
 * Converts file names between raw bytes and QString without losing bytes that are not valid UTF-8.
 * Runs of valid UTF-8 are decoded as they are, each other byte becomes the code unit U+DC00 plus
 * that byte, and fileNameBytes turns those units back into the same bytes. The URL functions pass
 * through this byte form: a local URL's path is percent-decoded to bytes before fileNameFromBytes,
 * and fileNameBytes' output is percent-encoded to build a file URL.
 */
#include "ui/window/file_name.h"

#include <QDir>

namespace kavro {
namespace {

constexpr char16_t kEscapedByteBase = 0xDC00;

// Length of the well-formed UTF-8 sequence at `p` (no overlong forms, no surrogates), else 0.
std::size_t utf8SequenceLength(std::string_view s, std::size_t p)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = at(p);
    if (b < 0x80) return 1;
    // Lead bytes 0xC2..0xDF start 2-byte sequences, 0xE0..0xEF 3-byte and 0xF0..0xF4 4-byte ones;
    // 0x80..0xC1 and 0xF5..0xFF give 0, so the caller escapes them.
    const std::size_t n = b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
    if (n == 0 || p + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((at(p + i) & 0xC0) != 0x80) return 0;
    const unsigned char second = at(p + 1);
    // The second-byte bounds reject overlong 3- and 4-byte forms (after E0 and F0), encoded
    // surrogates (ED A0 and up) and code points above U+10FFFF (F4 90 and up).
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second >= 0xA0) || (b == 0xF0 && second < 0x90) ||
        (b == 0xF4 && second >= 0x90))
        return 0;
    return n;
}

}  // namespace

QString fileNameFromBytes(std::string_view bytes)
{
    QString name;
    std::size_t runStart = 0, p = 0;
    // Valid bytes are gathered into one run and decoded together, so a multibyte character is
    // never split.
    const auto flush = [&] { name += QString::fromUtf8(bytes.data() + runStart, static_cast<qsizetype>(p - runStart)); };
    while (p < bytes.size()) {
        const std::size_t n = utf8SequenceLength(bytes, p);
        if (n > 0) {
            p += n;
            continue;
        }
        flush();
        // Only bytes 0x80..0xFF get here, because every byte below 0x80 is a 1-byte sequence: a
        // lone 0xE9 becomes U+DCE9.
        name += QChar(kEscapedByteBase + static_cast<unsigned char>(bytes[p]));
        runStart = ++p;
    }
    flush();
    return name;
}

std::string fileNameBytes(const QString& fileName)
{
    std::string bytes;
    qsizetype runStart = 0, i = 0;
    const auto flush = [&] { bytes += QStringView(fileName).mid(runStart, i - runStart).toUtf8().toStdString(); };
    while (i < fileName.size()) {
        const char16_t c = fileName[i].unicode();
        // A high surrogate followed by a low one is an ordinary character and is skipped as a
        // pair, so its low half is never taken for an escaped byte.
        if (QChar::isHighSurrogate(c) && i + 1 < fileName.size() && fileName[i + 1].isLowSurrogate()) {
            i += 2;
        } else if (c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF) {
            flush();
            bytes += static_cast<char>(c - kEscapedByteBase);
            runStart = ++i;
        } else {
            ++i;
        }
    }
    flush();
    return bytes;
}

QString fileNameFromUrl(const QUrl& url)
{
    if (!url.isLocalFile()) return {};
    if (!url.host().isEmpty()) return url.toLocalFile();  // a network share's name, as Qt reads it
    // FullyEncoded keeps the path percent-escaped, so decoding it here gives the name's raw bytes
    // and not Qt's UTF-8 reading of them.
    return fileNameFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

QUrl urlOfFileName(const QString& fileName)
{
    if (fileName.isEmpty()) return {};
    const QString absolute = fileName.startsWith('/') ? fileName : QDir::currentPath() + '/' + fileName;
    // Only "/" is left unencoded, so the path separators stay as they are while every other byte
    // outside the unreserved set is percent-escaped.
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(fileNameBytes(absolute)).toPercentEncoding("/"));
}

}  // namespace kavro
