#include "platform/TextCodec.h"

#include <QStringDecoder>

namespace platform {
namespace {
// 0x80..0x9F; 0 marks the five undefined codes, which we map to the C1 control of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
}

QString fromCp1252(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

namespace {
// The code page's byte of one UTF-16 unit: '?' for a character it cannot hold (and for each half of a pair).
char cp1252Of(char16_t u) {
    if (u <= 0xFF) return char(u);   // Latin-1; 0x80..0x9F are C1 controls here, or the five undefined codes
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return char(0x80 + i);
    return '?';
}
} // namespace

QByteArray toCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) out.append(cp1252Of(ch.unicode()));
    return out;
}

void appendCp1252(QByteArray& out, QByteArrayView utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {   // runs of ASCII as they stand
            const auto* q = p + 1;
            while (q < end && *q < 0x80) ++q;
            out.append(reinterpret_cast<const char*>(p), q - p);
            p = q;
            continue;
        }
        if (b >= 0xF0) {   // beyond the BMP: two UTF-16 units, each a '?'
            out.append("??", 2);
            p += 4;
            continue;
        }
        const int n = b >= 0xE0 ? 3 : 2;
        char16_t u = n == 3 ? char16_t(b & 0x0F) : char16_t(b & 0x1F);
        for (int k = 1; k < n; ++k) u = char16_t((u << 6) | (p[k] & 0x3F));
        out.append(cp1252Of(u));
        p += n;
    }
}

namespace {
// Do the NUL bytes say UTF-16 or UTF-32 in units of `breite` bytes, the character's low byte at `lo`: most
// units hold a Latin-1 character (its other bytes NUL), or every line feed of the file stands as a unit of
// its own. A NUL in a text of one byte a character fits neither.
bool nulMuster(QByteArrayView b, qsizetype breite, qsizetype lo) {
    if (b.size() < breite || b.size() % breite != 0) return false;
    const qsizetype einheiten = b.size() / breite;
    qsizetype latein = 0, zeilen = 0;
    for (qsizetype u = 0; u < einheiten; ++u) {
        const char* e = b.data() + u * breite;
        bool rest = true;   // the bytes beside the low one are NUL
        for (qsizetype k = 0; k < breite; ++k)
            if (k != lo && e[k] != '\0') rest = false;
        if (rest && e[lo] != '\0') ++latein;
        if (rest && e[lo] == '\n') ++zeilen;
    }
    if (zeilen > 0 && zeilen == b.count('\n')) return true;
    return 2 * latein > einheiten;
}
} // namespace

QString fremdeKodierung(const QByteArray& bytes) {
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) return QStringLiteral("UTF-32 LE");
    if (bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) return QStringLiteral("UTF-32 BE");
    if (bytes.startsWith("\xFF\xFE")) return QStringLiteral("UTF-16 LE");
    if (bytes.startsWith("\xFE\xFF")) return QStringLiteral("UTF-16 BE");
    if (!bytes.contains('\0')) return {};
    // without a mark: the NUL bytes of the whole file decide (UTF-32 first: its Latin text has the NUL
    // bytes of UTF-16 too)
    if (nulMuster(bytes, 4, 0)) return QStringLiteral("UTF-32 LE");
    if (nulMuster(bytes, 4, 3)) return QStringLiteral("UTF-32 BE");
    if (nulMuster(bytes, 2, 0)) return QStringLiteral("UTF-16 LE");
    if (nulMuster(bytes, 2, 1)) return QStringLiteral("UTF-16 BE");
    return {};
}

bool enthaeltUtf8Folge(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c < 0xC2 || c > 0xF4) continue;   // no lead byte of a well-formed sequence
        const qsizetype laenge = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + laenge <= n && bytes.sliced(i, laenge).isValidUtf8()) return true;
    }
    return false;
}

QString decodeUtf8OrCp1252(const QByteArray& bytes, bool* wasUtf8) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(body);
    const bool ok = !dec.hasError();
    if (wasUtf8) *wasUtf8 = ok;
    return ok ? s : fromCp1252(body);
}

} // namespace platform
