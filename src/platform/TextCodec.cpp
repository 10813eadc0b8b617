#include "platform/TextCodec.h"

#include <QStringDecoder>

namespace platform {
namespace {
// 0x80..0x9F; 0 marks the five undefined codes, which we map to the C1 control of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
}

QString fromCp1252(const QByteArray& bytes) {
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

QByteArray toCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u) { mapped = char(0x80 + i); break; }
        if (u >= 0x80 && u < 0xA0) mapped = char(u);
        out.append(mapped);
    }
    return out;
}

QString fremdeKodierung(const QByteArray& bytes) {
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) return QStringLiteral("UTF-32 LE");
    if (bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) return QStringLiteral("UTF-32 BE");
    if (bytes.startsWith("\xFF\xFE")) return QStringLiteral("UTF-16 LE");
    if (bytes.startsWith("\xFE\xFF")) return QStringLiteral("UTF-16 BE");
    if (!bytes.contains('\0')) return {};
    // without a mark: Latin text in UTF-16 has its NUL bytes after (LE) or before (BE) each character
    qsizetype gerade = 0, ungerade = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0') ++(i % 2 ? ungerade : gerade);
    if (ungerade > 3 * gerade) return QStringLiteral("UTF-16 LE");
    if (gerade > 3 * ungerade) return QStringLiteral("UTF-16 BE");
    return QStringLiteral("unbekannt (NUL-Bytes)");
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
