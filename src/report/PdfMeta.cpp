/*
 * Produces the document information of a PDF twice from one PdfMeta: as an XMP packet and as an
 * information dictionary. The packet has to reach the writer before painting, while the dictionary
 * is appended to the finished bytes, because its offsets and links come from the trailer already
 * there. Both share the producer text and the creation time, so the two descriptions agree.
 */
#include "report/PdfMeta.h"

#include <QRegularExpression>

namespace report {

namespace {

QString producer() { return QStringLiteral("Qt " QT_VERSION_STR); }

// "A" becomes <FEFF0041>. Hex digits need no escaping of brackets or backslashes, and a character
// beyond 16 bits goes out as its two surrogates.
QByteArray pdfText(const QString& s) {   // UTF-16BE with byte order mark, as hex string
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : s) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

QByteArray pdfDate(const QDateTime& dt) {
    // Minutes from UTC. The sign is written separately and the parts come from the absolute value:
    // -210 gives -03'30', where dividing the signed number would put a second minus before the
    // minutes.
    const int offset = dt.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2'%3'")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return '(' + (QStringLiteral("D:") + dt.toString(QStringLiteral("yyyyMMddHHmmss")) + zone).toLatin1() + ')';
}

// The conversion to a fixed offset makes the ISO text carry the zone, such as +02:00; a plain
// local time would be written without one.
QString xmpDate(const QDateTime& dt) { return dt.toOffsetFromUtc(dt.offsetFromUtc()).toString(Qt::ISODate); }

} // namespace

QByteArray xmpMetadata(const PdfMeta& meta) {
    const QString xmp = QStringLiteral(
        "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\""
        " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
        "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
        "   <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "   <xmp:CreatorTool>%3</xmp:CreatorTool>\n"
        "   <xmp:CreateDate>%4</xmp:CreateDate>\n"
        "   <xmp:ModifyDate>%4</xmp:ModifyDate>\n"
        "   <pdf:Producer>%5</pdf:Producer>\n"
        "   <pdfaid:part>1</pdfaid:part>\n"
        "   <pdfaid:conformance>B</pdfaid:conformance>\n"
        "  </rdf:Description>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end=\"w\"?>");
    // The multi-argument arg() fills all places in one pass, so a title that itself contains "%2"
    // is left as it is. Escaping keeps "<" and "&" in the texts from breaking the XML.
    return xmp.arg(meta.title.toHtmlEscaped(), meta.author.toHtmlEscaped(), meta.creator.toHtmlEscaped(),
                   xmpDate(meta.created), producer())
        .toUtf8();
}

bool appendPdfInfo(QByteArray& pdf, const PdfMeta& meta, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("Die PDF-Angaben können nicht ergänzt werden: %1").arg(why);
        return false;
    };
    // the last trailer and cross-reference offset of the file
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    // Also catches a missing startxref, whose -1 is less than any trailer position found.
    if (trailerAt < 0 || startAt < trailerAt) return fail(QStringLiteral("kein Trailer"));
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression idRe(QStringLiteral("/ID\\s*(\\[[^\\]]*\\])"));
    static const QRegularExpression prevRe(QStringLiteral("startxref\\s+(\\d+)"));
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startAt - trailerAt));
    const auto size = sizeRe.match(trailer);
    const auto root = rootRe.match(trailer);
    const auto id = idRe.match(trailer);
    const auto prev = prevRe.match(QString::fromLatin1(pdf.mid(startAt)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch()) return fail(QStringLiteral("unbekannter Aufbau"));

    // /Size is one more than the highest object number, hence the first free one: with /Size 42
    // the dictionary becomes object 42 and the new trailer says 43.
    const int object = size.captured(1).toInt();
    QByteArray update = "\n";
    // Offsets count from the start of the whole file, so the old length is added while the update
    // is still separate: after 1000 bytes and the newline the object starts at 1001.
    const qsizetype objectAt = pdf.size() + update.size();
    update += QByteArray::number(object) + " 0 obj\n<<\n/Title " + pdfText(meta.title) + "\n/Author "
        + pdfText(meta.author) + "\n/Creator " + pdfText(meta.creator) + "\n/Producer " + pdfText(producer())
        + "\n/CreationDate " + pdfDate(meta.created) + "\n/ModDate " + pdfDate(meta.created) + "\n>>\nendobj\n";
    const qsizetype xrefAt = pdf.size() + update.size();
    // A section for this single object. Its entry must be exactly 20 bytes, so the offset is
    // padded to ten digits and the space before the line break is needed.
    update += "xref\n" + QByteArray::number(object) + " 1\n"
        + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    // /Prev points to the previous table, through which readers still find all the older objects;
    // /Root is carried over because the last trailer is the one read first.
    update += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " + root.captured(1).toLatin1()
        + "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " + prev.captured(1).toLatin1() + "\n";
    if (id.hasMatch()) update += "/ID " + id.captured(1).toLatin1() + "\n";
    update += ">>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    // The bytes are changed only here, so every failure above leaves them as they were.
    pdf += update;
    return true;
}

} // namespace report
