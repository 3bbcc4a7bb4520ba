#include "core/document/text_encoding.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/common/both_at_once.h"
#include "core/document/parse_error.h"

namespace kavro {
namespace {

// From this size on a file is read, and its UTF-8 checked, in two halves at once.
constexpr std::size_t kBothHalvesFrom = std::size_t{64} << 20;

// ---- reading ---------------------------------------------------------------------------------

struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

[[noreturn]] void failToRead(const std::string& path, const char* what, int error)
{
    throw parseErrorWithoutSource(std::string(what) + " \"" + path + "\": " + std::strerror(error));
}

// ---- UTF-8 -----------------------------------------------------------------------------------

// Offset of the first byte that does not belong to well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), or `n` when all of it is well formed.
std::size_t firstInvalidUtf8(const unsigned char* s, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        // Most of an audit file is ASCII: skip it 32 bytes at a time where the processor can, then
        // eight.
#if defined(__SSE2__)
        while (i + 32 <= n) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
            if (_mm_movemask_epi8(_mm_or_si128(a, b)) != 0) break;
            i += 32;
        }
#endif
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return i;
        }
        if (i + len > n || s[i + 1] < lo || s[i + 1] > hi) return i;
        for (std::size_t k = 2; k < len; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return i;
        i += len;
    }
    return n;
}

// A big text is checked in two halves at once, split before a character's first byte: a
// sequence cut short at the split is then cut short in the whole text too.
std::size_t firstInvalidUtf8InHalves(const unsigned char* text, std::size_t size)
{
    if (size < kBothHalvesFrom) return firstInvalidUtf8(text, size);
    std::size_t split = size / 2;
    while (split < size && (text[split] & 0xC0) == 0x80) ++split;
    std::size_t badInFirst = 0, badInSecond = 0;
    bothAtOnce([&] { badInFirst = firstInvalidUtf8(text, split); },
               [&] { badInSecond = firstInvalidUtf8(text + split, size - split); });
    return badInFirst != split ? badInFirst : split + badInSecond;
}

Utf8Text checkedUtf8(ByteBuffer raw, std::size_t begin, std::string name)
{
    const std::size_t size = raw.size() - begin;
    const auto* text = reinterpret_cast<const unsigned char*>(raw.data() + begin);
    const std::size_t bad = firstInvalidUtf8InHalves(text, size);
    if (bad != size)
        throw parseErrorAt("Invalid byte sequence for encoding " + name + " (the file is not in the encoding it declares)",
                           std::string_view(raw.data() + begin, size), bad);
    return Utf8Text{std::move(raw), begin, size, std::move(name)};
}

// ---- windows-1252 ----------------------------------------------------------------------------

// Code points of 0x80-0x9F; the five bytes windows-1252 leaves undefined map to the C1 control of
// the same number, as Windows itself reads them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t windows1252CodePoint(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : b;
}

Utf8Text fromWindows1252(ByteBuffer raw)
{
    const auto* in = reinterpret_cast<const unsigned char*>(raw.data());
    std::size_t outSize = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char32_t c = windows1252CodePoint(in[i]);
        outSize += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    if (outSize == raw.size())  // plain ASCII: already UTF-8
        return Utf8Text{std::move(raw), 0, outSize, "windows-1252"};

    ByteBuffer out(outSize);
    char* o = out.data();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char32_t c = windows1252CodePoint(in[i]);
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return Utf8Text{std::move(out), 0, outSize, "windows-1252"};
}

// ---- iconv -----------------------------------------------------------------------------------

Utf8Text throughIconv(const ByteBuffer& raw, std::size_t begin, const std::string& name, std::size_t declarationOffset)
{
    iconv_t cd = ::iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw parseErrorAt("Unsupported encoding \"" + name + "\"", std::string_view(raw.data(), raw.size()), declarationOffset);
    struct Closer {
        iconv_t cd;
        ~Closer() { ::iconv_close(cd); }
    } closer{cd};

    char* in = const_cast<char*>(raw.data()) + begin;
    std::size_t inLeft = raw.size() - begin;
    ByteBuffer out(inLeft + inLeft / 2 + 64);
    std::size_t produced = 0;
    while (inLeft > 0) {
        char* o = out.data() + produced;
        std::size_t outLeft = out.size() - produced;
        const std::size_t rc = ::iconv(cd, &in, &inLeft, &o, &outLeft);
        produced = static_cast<std::size_t>(o - out.data());
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        const char* what = errno == EINVAL ? "Incomplete character at the end of the file for encoding "
                                           : "Invalid byte sequence for encoding ";
        throw parseErrorAt(what + name, std::string_view(out.data(), produced), produced);
    }
    return Utf8Text{std::move(out), 0, produced, name};
}

// ---- detection -------------------------------------------------------------------------------

struct Declaration {
    std::string encoding;  // as written; empty when none is declared
    std::size_t offset = 0;
};

Declaration declaredEncoding(std::string_view text)
{
    if (!text.starts_with("<?xml") || text.size() < 6 || (text[5] != ' ' && text[5] != '\t' && text[5] != '\r' && text[5] != '\n'))
        return {};
    const std::size_t end = text.substr(0, 1024).find("?>");
    const std::string_view decl = text.substr(0, end == std::string_view::npos ? std::min<std::size_t>(text.size(), 1024) : end);
    std::size_t p = decl.find("encoding");
    if (p == std::string_view::npos) return {};
    const std::size_t at = p;
    p += 8;
    auto skipSpace = [&] {
        while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '\r' || decl[p] == '\n')) ++p;
    };
    skipSpace();
    if (p >= decl.size() || decl[p] != '=') return {};
    ++p;
    skipSpace();
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\'')) return {};
    const char quote = decl[p++];
    const std::size_t close = decl.find(quote, p);
    if (close == std::string_view::npos) return {};
    return {std::string(decl.substr(p, close - p)), at};
}

// XML's EncName: [A-Za-z] ([A-Za-z0-9._] | '-')*; anything else is not handed to iconv.
bool isEncodingName(std::string_view name)
{
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.empty() || !alpha(name[0])) return false;
    for (char c : name)
        if (!alpha(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') return false;
    return true;
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isOneOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    for (std::string_view n : names)
        if (name == n) return true;
    return false;
}

Utf8Text fromDeclaration(ByteBuffer raw)
{
    const Declaration decl = declaredEncoding(std::string_view(raw.data(), raw.size()));
    const std::string name = lowerAscii(decl.encoding);
    // A UTF-16 name on text that evidently is 8-bit is a mislabel: read the bytes as UTF-8.
    if (name.empty() || isOneOf(name, {"utf-8", "utf8", "utf-16", "utf16", "utf-16le", "utf-16be", "ucs-2", "unicode"}))
        return checkedUtf8(std::move(raw), 0, "UTF-8");
    if (isOneOf(name, {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "iso-ir-100", "ibm819",
                       "cp819", "csisolatin1", "windows-1252", "cp1252", "x-cp1252", "us-ascii", "ascii"}))
        return fromWindows1252(std::move(raw));
    if (!isEncodingName(decl.encoding))
        throw parseErrorAt("Unsupported encoding \"" + decl.encoding + "\"", std::string_view(raw.data(), raw.size()), decl.offset);
    return throughIconv(raw, 0, decl.encoding, decl.offset);
}

bool startsWith(const ByteBuffer& b, std::initializer_list<unsigned char> bytes)
{
    if (b.size() < bytes.size()) return false;
    std::size_t i = 0;
    for (unsigned char c : bytes)
        if (static_cast<unsigned char>(b.data()[i++]) != c) return false;
    return true;
}

}  // namespace

Utf8Text decodeToUtf8(ByteBuffer raw)
{
    if (startsWith(raw, {0xEF, 0xBB, 0xBF})) return checkedUtf8(std::move(raw), 3, "UTF-8");
    if (startsWith(raw, {0x00, 0x00, 0xFE, 0xFF})) return throughIconv(raw, 4, "UTF-32BE", 0);
    if (startsWith(raw, {0xFF, 0xFE, 0x00, 0x00})) return throughIconv(raw, 4, "UTF-32LE", 0);
    if (startsWith(raw, {0xFE, 0xFF})) return throughIconv(raw, 2, "UTF-16BE", 0);
    if (startsWith(raw, {0xFF, 0xFE})) return throughIconv(raw, 2, "UTF-16LE", 0);
    // UTF-16 without a mark still starts with "<?" in its own code units.
    if (startsWith(raw, {'<', 0x00, '?', 0x00})) return throughIconv(raw, 0, "UTF-16LE", 0);
    if (startsWith(raw, {0x00, '<', 0x00, '?'})) return throughIconv(raw, 0, "UTF-16BE", 0);
    return fromDeclaration(std::move(raw));
}

namespace {

// Reads bytes [0, size) of the file with both threads; the bytes read from the start on (fewer
// than `size` when the file was cut short meanwhile, and then nothing past a gap).
std::size_t readInHalves(int fd, char* into, std::size_t size, const std::string& path)
{
    struct Half {
        std::size_t from, to, got = 0;
        int error = 0;
    };
    Half halves[2] = {{0, size / 2}, {size / 2, size}};
    auto read = [fd, into](Half& h) {
        while (h.from + h.got < h.to) {
            const ssize_t n = ::pread(fd, into + h.from + h.got, h.to - h.from - h.got, static_cast<off_t>(h.from + h.got));
            if (n > 0) h.got += static_cast<std::size_t>(n);
            else if (n == 0) return;
            else if (errno != EINTR) {
                h.error = errno;
                return;
            }
        }
    };
    bothAtOnce([&] { read(halves[0]); }, [&] { read(halves[1]); });
    for (const Half& h : halves)
        if (h.error) failToRead(path, "Cannot read file", h.error);
    return halves[0].got < halves[0].to ? halves[0].got : size / 2 + halves[1].got;
}

}  // namespace

ByteBuffer readWholeFile(const std::string& path, bool* regularFile)
{
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) failToRead(path, "Cannot open file", errno);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) failToRead(path, "Cannot read file", errno);
    if (S_ISDIR(info.st_mode)) failToRead(path, "Cannot read file", EISDIR);
    if (regularFile) *regularFile = S_ISREG(info.st_mode);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    // The size is a hint only: a pipe or a growing file is read to its end.
    ByteBuffer buffer(S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 65536);
    std::size_t filled = 0;
    auto readSome = [&](char* into, std::size_t room) -> std::size_t {
        for (;;) {
            const ssize_t got = ::read(file.fd, into, room);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) failToRead(path, "Cannot read file", errno);
        }
    };
    if (S_ISREG(info.st_mode) && buffer.size() >= kBothHalvesFrom) {
        // A big file is read in two halves at once (the copying and the new pages cost most).
        filled = readInHalves(file.fd, buffer.data(), buffer.size(), path);
        if (::lseek(file.fd, static_cast<off_t>(filled), SEEK_SET) < 0) failToRead(path, "Cannot read file", errno);
    }
    for (;;) {
        if (filled == buffer.size()) {
            // Full: probe for more before growing, so a file of the expected size is not copied.
            char probe[4096];
            const std::size_t got = readSome(probe, sizeof probe);
            if (got == 0) break;
            buffer.resize(buffer.size() * 2);
            std::memcpy(buffer.data() + filled, probe, got);
            filled += got;
            continue;
        }
        const std::size_t got = readSome(buffer.data() + filled, buffer.size() - filled);
        if (got == 0) break;
        filled += got;
    }
    buffer.resize(filled);
    return buffer;
}

}  // namespace kavro
