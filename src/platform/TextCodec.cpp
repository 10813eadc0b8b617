#include "platform/TextCodec.h"

#include "platform/Zeichensatz.h"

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
// The code page's byte of one UTF-16 unit: '?' for a character it cannot hold (a surrogate too).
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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        out.append(cp1252Of(u));
        // a character beyond the BMP is one '?', not one for each of its two units
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    }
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
        if (b >= 0xF0) {   // beyond the BMP: one character, one '?'
            out.append('?');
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
    const TextKodierung k = textKodierung(bytes);
    const bool utf8 = k.art == TextKodierung::Art::Utf8;
    if (wasUtf8) *wasUtf8 = utf8;
    const QByteArrayView body = QByteArrayView(bytes).sliced(bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    return utf8 ? QString::fromUtf8(body) : fromCp1252(body);
}

namespace {
const QString kUtf8 = QStringLiteral("UTF-8");
const QString kCp1252 = QStringLiteral("Windows-1252 (ANSI)");
const QString kLatin9 = QStringLiteral("ISO-8859-15");

// The field of its line (up to ';', a tab, a quote or the line's end, at most 40 bytes either way) that
// holds the byte at `stelle`, never cut inside a character of UTF-8.
QByteArrayView feldUm(QByteArrayView text, qsizetype stelle) {
    const auto grenze = [](char c) { return c == ';' || c == '\t' || c == '"' || c == '\r' || c == '\n'; };
    const auto folgeByte = [&](qsizetype i) { return i < text.size() && (uchar(text[i]) & 0xC0) == 0x80; };
    qsizetype von = stelle, bis = stelle + 1;
    while (von > 0 && !grenze(text[von - 1]) && (stelle - von < 40 || folgeByte(von))) --von;
    while (bis < text.size() && !grenze(text[bis]) && (bis - stelle < 40 || folgeByte(bis))) ++bis;
    return text.sliced(von, bis - von);
}

// Calls fn(line, number from 1) for each line; lines end at CR LF, LF or CR.
template <typename Fn>
void jedeZeile(QByteArrayView bytes, Fn fn) {
    const char* d = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype anfang = 0, nr = 1;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = d[i];
        if (c != '\n' && c != '\r') continue;
        fn(QByteArrayView(d + anfang, i - anfang), nr++);
        if (c == '\r' && i + 1 < n && d[i + 1] == '\n') ++i;
        anfang = i + 1;
    }
    if (anfang < n) fn(QByteArrayView(d + anfang, n - anfang), nr);
}

QByteArrayView markeVon(const QString& kodierung) {
    if (kodierung == QLatin1String("UTF-32 LE")) return QByteArrayView("\xFF\xFE\0\0", 4);
    if (kodierung == QLatin1String("UTF-32 BE")) return QByteArrayView("\0\0\xFE\xFF", 4);
    if (kodierung == QLatin1String("UTF-16 LE")) return QByteArrayView("\xFF\xFE", 2);
    return QByteArrayView("\xFE\xFF", 2);
}
} // namespace

TextKodierung textKodierung(const QByteArray& bytes) {
    using Art = TextKodierung::Art;
    TextKodierung k;
    if (const QString fremd = fremdeKodierung(bytes); !fremd.isEmpty()) {
        k.art = Art::Fremd;
        k.name = fremd;
        if (const QByteArrayView marke = markeVon(fremd); bytes.startsWith(marke)) k.bom = marke.size();
        return k;
    }
    // a mark written twice (a program that adds one to a file that had one) is one mark
    while (QByteArrayView(bytes).sliced(k.bom).startsWith("\xEF\xBB\xBF")) k.bom += 3;
    const bool mitMarke = k.bom > 0;
    const QByteArrayView inhalt = QByteArrayView(bytes).sliced(k.bom);
    // the line that holds the byte at `stelle` (from 1)
    const auto zeileVon = [&](qsizetype stelle) {
        qsizetype gefunden = 0;
        jedeZeile(inhalt, [&](QByteArrayView z, qsizetype nr) {
            if (gefunden == 0 && z.data() + z.size() >= inhalt.data() + stelle) gefunden = nr;
        });
        return gefunden;
    };
    k.name = kUtf8;
    if (mitMarke) {   // the mark says UTF-8: a line that is none makes the file mixed
        jedeZeile(inhalt, [&](QByteArrayView z, qsizetype nr) {
            if (k.zeile == 0 && !z.isValidUtf8()) k.zeile = nr;
        });
        if (k.zeile > 0) k.art = Art::Gemischt;
        return k;
    }
    // valid UTF-8 is UTF-8 unless Windows-1252 is certain by German letters; neither certain: in doubt
    const Zeichensatz z = zeichensatzVon(inhalt);
    if (z.art == Zeichensatz::Art::Cp1252) {
        k.art = Art::Cp1252;
        k.name = kCp1252;
    } else if (z.art == Zeichensatz::Art::Gemischt) {
        k.art = Art::Gemischt;
    } else if (z.art == Zeichensatz::Art::Zweifel) {
        k.art = Art::Zweifel;
        const QString a = z.latin9 ? kCp1252 : kUtf8, b = z.latin9 ? kLatin9 : kCp1252;
        k.name = a + QStringLiteral(" oder ") + b;
        // the field that holds the character, as each reading gives it
        const QByteArrayView feld = feldUm(inhalt, z.stelle);
        const QString erste = z.latin9 ? fromCp1252(feld) : QString::fromUtf8(feld);
        const QString zweite = z.latin9 ? fromLatin9(feld) : fromCp1252(feld);
        k.lesarten = QStringLiteral("in %1 „%2“%3, in %4 „%5“")
                         .arg(a, erste, z.zeichen ? QStringLiteral(" (") + zeichenText(z.zeichen) + QLatin1Char(')') : QString(), b, zweite);
    }
    if (z.stelle >= 0) {
        k.zeile = zeileVon(z.stelle);
        k.zeichen = z.zeichen;
    }
    return k;
}

std::optional<QString> kodiertLesen(QByteArrayView bytes, const TextKodierung& k) {
    using Art = TextKodierung::Art;
    const QByteArrayView inhalt = bytes.sliced(k.bom);
    switch (k.art) {
    case Art::Utf8: return QString::fromUtf8(inhalt);
    case Art::Cp1252: return fromCp1252(inhalt);
    case Art::Gemischt:
    case Art::Zweifel: return std::nullopt;
    case Art::Fremd: break;
    }
    if (k.bom == 0) return std::nullopt;   // a guess from NUL bytes is not read as text
    const auto art = k.name == QLatin1String("UTF-32 LE")   ? QStringConverter::Utf32LE
                     : k.name == QLatin1String("UTF-32 BE") ? QStringConverter::Utf32BE
                     : k.name == QLatin1String("UTF-16 LE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE;
    QStringDecoder dec(art, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = dec.decode(inhalt);
    if (dec.hasError() || inhalt.size() % (k.bom == 4 ? 4 : 2) != 0) return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {   // the UTF-16 decoder passes a lone surrogate on
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        else if (c.isSurrogate()) return std::nullopt;
    }
    return text;
}

QString kodierungsFehler(const TextKodierung& k) {
    using Art = TextKodierung::Art;
    if (k.art == Art::Gemischt)
        return QStringLiteral("Die Datei ist in %1 gespeichert, Zeile %2 aber nicht: sie ist in %3 geschrieben.\r\n"
                              "Bitte die Datei ganz in einer der beiden Kodierungen speichern.")
            .arg(k.name)
            .arg(k.zeile)
            .arg(k.name == kUtf8 ? kCp1252 : kUtf8);
    if (k.art == Art::Zweifel)
        return QStringLiteral("Die Datei lässt sich in %1 lesen, und es ist nicht sicher zu entscheiden, in welcher Kodierung sie "
                              "gespeichert ist: Zeile %2 ergäbe %3.\r\nBitte die Datei in UTF-8 mit Byte-Order-Mark (BOM) speichern.")
            .arg(QString(k.name).replace(QStringLiteral(" oder "), QStringLiteral(" und in ")))
            .arg(k.zeile)
            .arg(k.lesarten);
    if (k.art != Art::Fremd) return {};
    if (k.bom == 0)
        return QStringLiteral("Die Datei ist in der Kodierung %1 ohne Byte-Order-Mark (BOM) gespeichert.\r\n"
                              "Gelesen werden UTF-8, Windows-1252 (ANSI) und UTF-16/UTF-32 mit BOM: bitte die Datei in einer "
                              "dieser Kodierungen speichern.")
            .arg(k.name);
    return QStringLiteral("Die Datei ist als %1 gekennzeichnet (BOM), enthält aber Bytes, die in %1 kein Zeichen sind.").arg(k.name);
}

std::optional<QString> textDateiLesen(const QByteArray& bytes, QString* fehler) {
    const TextKodierung k = textKodierung(bytes);
    std::optional<QString> text = kodiertLesen(bytes, k);
    if (!text) {
        if (fehler) *fehler = kodierungsFehler(k);
        return std::nullopt;
    }
    if (const qsizetype nul = text->indexOf(QChar(0)); nul >= 0) {
        const QStringView davor = QStringView(*text).first(nul);
        const qsizetype zeile = davor.count(QLatin1Char('\n')) + davor.count(QLatin1Char('\r')) - davor.count(u"\r\n") + 1;
        if (fehler)
            *fehler = QStringLiteral("Zeile %1 der Datei enthält ein NUL-Zeichen: die Datei ist keine Textdatei.").arg(zeile);
        return std::nullopt;
    }
    return text;
}

} // namespace platform
