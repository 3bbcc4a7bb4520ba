// Files in the encodings that bookkeeping exports use: every text arrives as UTF-8, and a file that
// cannot be decoded is refused with the encoding named, never read as garbled text.

#include "core/document/errors.h"
#include "support/expect_error.h"
#include "support/temp_file.h"
#include "support/xaf_documents.h"

namespace kavro {
namespace {

const std::string kRootOpen = "<auditfile xmlns=\"http://www.auditfiles.nl/XAF/3.1\"><header><softwareDesc>";
const std::string kRootClose = "</softwareDesc></header></auditfile>";

std::string softwareDescOf(const std::string& bytes, std::string* encoding = nullptr)
{
    const IXMLAuditfile root = OpenAuditfileDocumentFromBytes(bytes);
    if (encoding) *encoding = root.encoding();
    return std::string(root.header().softwareDesc());
}

// UTF-8 to UTF-16 code units (BMP and beyond), in the byte order asked for.
std::string utf16(const std::string& utf8, bool bigEndian)
{
    std::string out;
    auto unit = [&](unsigned u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        unsigned cp = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

TEST(Encoding, ReadsUtf8WithOrWithoutMarkAndDeclaration)
{
    const std::string body = kRootOpen + "Café € 𝄞" + kRootClose;
    std::string encoding;
    EXPECT_EQ(softwareDescOf(body, &encoding), "Café € 𝄞");
    EXPECT_EQ(encoding, "UTF-8");
    EXPECT_EQ(softwareDescOf("\xEF\xBB\xBF" + body), "Café € 𝄞");
    EXPECT_EQ(softwareDescOf("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body), "Café € 𝄞");
    EXPECT_EQ(softwareDescOf("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body), "Café € 𝄞");
}

TEST(Encoding, ReadsUtf16InBothByteOrders)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + kRootOpen + "Coöperatie € 𝄞" + kRootClose;
    std::string encoding;
    EXPECT_EQ(softwareDescOf("\xFF\xFE" + utf16(xml, false), &encoding), "Coöperatie € 𝄞");
    EXPECT_EQ(encoding, "UTF-16LE");
    EXPECT_EQ(softwareDescOf("\xFE\xFF" + utf16(xml, true), &encoding), "Coöperatie € 𝄞");
    EXPECT_EQ(encoding, "UTF-16BE");
    EXPECT_EQ(softwareDescOf(utf16(xml, false)), "Coöperatie € 𝄞");  // no mark: told by "<?"
}

TEST(Encoding, ReadsLatin1AndWindows1252AsWindows1252)
{
    // é, then the euro sign and curly quotes that only windows-1252 has at 0x80-0x9F, then an
    // undefined byte, which Windows reads as the C1 control of the same number.
    const std::string text = "Caf\xE9 \x80 \x93ok\x94 \x81";
    const std::string expected = "Café € “ok” \xC2\x81";
    for (const char* name : {"ISO-8859-1", "iso-8859-1", "latin1", "windows-1252", "CP1252", "US-ASCII"}) {
        SCOPED_TRACE(name);
        std::string encoding;
        EXPECT_EQ(softwareDescOf(std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?>" + kRootOpen + text + kRootClose,
                                 &encoding),
                  expected);
        EXPECT_EQ(encoding, "windows-1252");
    }
}

TEST(Encoding, ReadsOtherDeclaredEncodingsThroughIconv)
{
    // In ISO-8859-15, 0xA4 is the euro sign (in ISO-8859-1 it is ¤).
    EXPECT_EQ(softwareDescOf("<?xml version='1.0' encoding='ISO-8859-15'?>" + kRootOpen + "\xA4 5" + kRootClose), "€ 5");
    // Single quotes and blanks around '=' are XML too.
    EXPECT_EQ(softwareDescOf("<?xml version=\"1.0\" encoding = \"ISO-8859-2\"?>" + kRootOpen + "\xA3\xF3" + kRootClose), "Łó");
}

TEST(Encoding, RefusesWhatCannotBeDecodedNamingTheEncodingAndTheLine)
{
    struct Case {
        std::string bytes;
        std::string messageStart;
        std::string messageEnd;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"KOI9-X\"?>" + kRootOpen + "x" + kRootClose, "Unsupported encoding \"KOI9-X\"",
         "\r\nLine: 1\r\n<?xml version=\"1.0\" encoding=\"KOI9-X\"?><"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8//IGNORE\"?>" + kRootOpen + "x" + kRootClose,
         "Unsupported encoding \"UTF-8//IGNORE\"", "\r\nLine: 1\r\n<?xml version=\"1.0\" encoding=\"UTF-8//IGN"},
        // Windows-1252 bytes in a file that says (or defaults to) UTF-8.
        {kRootOpen + "\n\nCaf\xE9 au lait" + kRootClose, "Invalid byte sequence for encoding UTF-8",
         "\r\nLine: 3\r\nCaf\xEF\xBF\xBD au lait</softwareDesc></header></au"},
        {"<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n" + kRootOpen + "ok\xFF\xFF" + kRootClose,
         "Invalid byte sequence for encoding EUC-JP", "\r\nLine: 2\r\n<auditfile xmlns=\"http://www.auditfiles."},
        // A lone surrogate in UTF-16.
        {"\xFF\xFE" + utf16(kRootOpen, false) + std::string("\x00\xD8\x41\x00", 4) + utf16(kRootClose, false),
         "Invalid byte sequence for encoding UTF-16LE", "\r\nLine: 1\r\n<auditfile xmlns=\"http://www.auditfiles."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messageStart);
        const std::string m = test::messageOf<EDOMParseError>([&] { OpenAuditfileDocumentFromBytes(c.bytes); });
        EXPECT_TRUE(m.starts_with(c.messageStart)) << m;
        EXPECT_TRUE(m.ends_with(c.messageEnd)) << m;
    }
}

TEST(Encoding, AUtf16NameOnAnEightBitFileIsAMislabelReadAsUtf8)
{
    EXPECT_EQ(softwareDescOf("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + kRootOpen + "Café" + kRootClose), "Café");
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

TEST(Encoding, ABigFileIsReadAndCheckedInHalvesAsAWhole)
{
    // Over 64 MB: read and checked in two halves at once. Two-byte characters throughout, so the
    // middle falls inside one; an invalid byte late in the file is found on its line.
    const std::string line = std::string(60, 'a') + "\xC3\xA9\xC3\xA9\n";
    std::string desc;
    for (int i = 0; i < 1'100'000; ++i) desc += line;
    const std::string whole = kRootOpen + desc + kRootClose;
    ASSERT_GT(whole.size(), std::size_t{64} << 20);
    {
        const test::TempFile file(whole, ".xaf");
        EXPECT_EQ(OpenAuditfileDocument(file.path()).header().softwareDesc(), desc);
    }
    std::string bad = desc;
    bad[bad.size() - 3 * line.size()] = '\xFF';  // on the third line from the end
    const test::TempFile file(kRootOpen + bad + kRootClose, ".xaf");
    const std::string m = test::messageOf<EDOMParseError>([&] { OpenAuditfileDocument(file.path()); });
    EXPECT_TRUE(m.starts_with("Invalid byte sequence for encoding UTF-8")) << m.substr(0, 100);
    EXPECT_NE(m.find("\r\nLine: " + std::to_string(1'100'000 - 2) + "\r\n"), std::string::npos) << m.substr(0, 100);
}

}  // namespace
}  // namespace kavro
