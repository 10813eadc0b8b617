/*
 * Writes the inspection report of one playground straight into an A4 PDF and can book it in the
 * database. bareLesen runs one query and starts decoding the photos in the background;
 * bareSchreiben plans a page and position for the rows, waits for the photos and draws the pages
 * from that plan. Positions are kept in millimetres and become device dots when something is laid
 * out or drawn. The plan depends on the query's order, because rows belong to one object when they
 * are neighbours. bareBuchen stands apart and changes its tables in one transaction.
 */
#include "BareBericht.h"

#include "core/Fehlerklassen.h"
#include "db/Connection.h"

#include <QDate>
#include <QDir>
#include <QFuture>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentMap>
#include <QtMath>
#include <memory>
#include <vector>

namespace bench {

namespace {

constexpr qreal kDpi = 1200;
// All in millimetres. The usable width is 210 - 2 * 6.35 = 197.3.
constexpr qreal kRand = 6.35, kPapierH = 297, kBreite = 210 - 2 * kRand;
// Heights in millimetres. kTitel is the head of the first page and kKopf that of later ones,
// kGruppe the header above an object, kZeile the least height of a row and kSchluss the space the
// closing block needs.
constexpr qreal kTitel = 62, kKopf = 24, kFuss = 7, kGruppe = 10, kZeile = 25.4, kSchluss = 50;
constexpr qreal kBildB = 30.7, kBildH = 23.5;

// An inch is 25.4 mm, so dots(25.4) is 1200 and the margin of 6.35 mm is 300 dots.
qreal dots(qreal mm) { return mm * kDpi / 25.4; }
qreal mm(qreal d) { return d * 25.4 / kDpi; }
// x from the left margin, y from the paper's top, both mm
QRectF box(qreal x, qreal y, qreal w, qreal h) { return QRectF(dots(kRand + x), dots(y), dots(w <= 0 ? kBreite - x : w), dots(h)); }

QFont schrift(qreal pt, bool fett = false, bool kursiv = false, bool unterstrichen = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pt);
    f.setBold(fett);
    f.setItalic(kursiv);
    f.setUnderline(unterstrichen);
    // letter by letter, as the program writes it: the PDF's text stays searchable
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// A text wrapped to a width, laid out once for measuring and drawing.
class Absatz {
public:
    // QTextLayout breaks a line at the Unicode line separator, not at a newline, so newlines are
    // replaced in the by-value copy first. The device supplies the font metrics; it must be the
    // one drawn on, at its final resolution, or the measured height would not match the drawing.
    Absatz(QString text, const QFont& f, qreal breiteMm, QPaintDevice* geraet) : l_(text.replace(QLatin1Char('\n'), QChar::LineSeparator), f, geraet) {
        QTextOption o;
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        l_.setTextOption(o);
        l_.beginLayout();
        qreal y = 0;
        for (QTextLine z = l_.createLine(); z.isValid(); z = l_.createLine()) {
            // The width decides where the line breaks, so it has to be set before height() is
            // asked for and the next line is created.
            z.setLineWidth(dots(breiteMm));
            z.setPosition(QPointF(0, y));
            y += z.height();
        }
        l_.endLayout();
        hoehe = mm(y);
    }
    // whole lines within `hoechstens` mm
    void zeichnen(QPainter& p, qreal x, qreal y, qreal hoechstens = 1e9) const {
        const QPointF an(dots(kRand + x), dots(y));
        for (int i = 0; i < l_.lineCount(); ++i) {
            const QTextLine z = l_.lineAt(i);
            // The first line is drawn even if it is too tall. With lines of 4 mm and a limit of 9,
            // those ending at 4 and 8 are drawn and the one ending at 12 is left out.
            if (i > 0 && mm(z.y() + z.height()) > hoechstens) break;
            z.draw(&p, an);
        }
    }
    qreal hoehe = 0;

private:
    QTextLayout l_;
};

// Runs on worker threads, so it works with nothing but its own reader. A file that cannot be read
// gives a null image, which bildZeichnen skips.
QImage fuerBox(const QString& datei) {
    QImageReader reader(datei);
    reader.setAutoTransform(true);
    QSize s = reader.size();
    // The picture box at 200 dots per inch, rounded up: 242 by 186 pixels. A photo of 4000 by 3000
    // is read at 242 by 181, and a smaller one keeps its size. Setting the scaled size before
    // read() lets the image format shorten the decoding where it can.
    const QSize hoechstens(qCeil(kBildB / 25.4 * 200), qCeil(kBildH / 25.4 * 200));
    if (s.width() > hoechstens.width() || s.height() > hoechstens.height()) {
        s.scale(hoechstens, Qt::KeepAspectRatio);
        reader.setScaledSize(s);
    }
    return reader.read();
}

void bildZeichnen(QPainter& p, const QImage& img, qreal x, qreal y) {
    if (img.isNull()) return;
    // The picture is fitted into the box and centred: a square one becomes 23.5 by 23.5 mm and
    // moves (30.7 - 23.5) / 2 = 3.6 mm to the right. The frame keeps the full box size.
    QSizeF s = img.size();
    s.scale(QSizeF(kBildB, kBildH), Qt::KeepAspectRatio);
    p.drawImage(box(x + (kBildB - s.width()) / 2, y + (kBildH - s.height()) / 2, s.width(), s.height()), img);
    p.setPen(QPen(Qt::black, dots(0.2)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box(x, y, kBildB, kBildH));
}

// One finding with its place in the plan: seite counts pages from 0, y and kopfY are millimetres
// from the top of the paper. The paragraphs sit behind pointers because a QTextLayout cannot be
// copied or moved.
struct Zeile {
    db::Row r;
    std::unique_ptr<Absatz> kurz, memo;
    qreal hoehe = kZeile;
    int seite = 0;
    qreal y = 0;
    bool kopf = false;   // the first row of its object: the object's header above it
    qreal kopfY = 0;
};

} // namespace

QHash<QString, QString> bildDateien(const QString& ordner) {
    QHash<QString, QString> out;
    const QDir dir(ordner);
    for (const QString& n : dir.entryList(QDir::Files)) {
        const qsizetype punkt = n.lastIndexOf(QLatin1Char('.'));
        // The key is the lower-cased name without its last extension, so S010_12.JPG is found as
        // s010_12. Names without a dot, or with their one dot in front, are left out. Of two files
        // with the same key the later one in the listing stays.
        if (punkt > 0) out.insert(n.left(punkt).toLower(), dir.filePath(n));
    }
    return out;
}

BareVorbereitet bareLesen(db::Connection& c, int platz, const QString& auftrag, const QHash<QString, QString>& bilder) {
    BareVorbereitet v;
    // The binds follow the placeholders in the order of the text: the date belongs to the subquery
    // in the select list, then come the playground's own row and the group. The order number goes
    // last, as its condition is appended to the WHERE.
    QVariantList binds{QDate(2012, 1, 1), platz, platz};
    if (!auftrag.isEmpty()) binds << auftrag;
    // n counts the findings on the same object under the same order number. Sorting by o.LfdNr
    // keeps an object's rows together, which the grouping in bareSchreiben needs, and objects with
    // ObjektArt 1 come first. The address is a LEFT JOIN, so a playground without one still gets
    // its report.
    v.rows = c.select(
        QStringLiteral("SELECT b.LfdNr, b.LfdNr_VAKO010, b.ObjektArt, b.AtrNrS, b.Letzt_FK, b.Fehlerklasse, b.Prf_Datum, b.Befund_Art, "
                       "b.Kurztext, b.Befund1, o.ObjektArt AS oart, o.ObjektBezeichnung, o.ObjektIdNr, p.ObjektBezeichnung AS pname, "
                       "p.ObjektIdNr AS pident, a.Adr_Strasse, a.Adr_PLZ, a.Adr_Ort, (SELECT f.Mandant FROM VAKO013 f WHERE f.LfdNr=1) AS firma, "
                       "(SELECT COUNT(*) FROM VAKO020 x WHERE x.LfdNr_VAKO010=b.LfdNr_VAKO010 AND x.AtrNrS=b.AtrNrS AND x.Mandant=b.Mandant "
                       "AND (x.LoeDat IS NULL OR x.LoeDat<?)) AS n "
                       "FROM VAKO020 b JOIN VAKO010 o ON o.LfdNr=b.LfdNr_VAKO010 JOIN VAKO010 p ON p.LfdNr=? LEFT JOIN VAKO012 a ON a.LfdNr=p.LfdNr "
                       "WHERE b.Mandant=1 AND o.Gruppe=? AND b.LoeDat IS NULL") +
            (auftrag.isEmpty() ? QString() : QStringLiteral(" AND b.AtrNrS=?")) +
            QStringLiteral(" ORDER BY CASE WHEN o.ObjektArt=1 THEN 0 ELSE 1 END, o.LfdNr, b.Prf_Datum, b.LfdNr"),
        binds);
    // the photos decode on other threads while the texts are laid out (or another report is written)
    for (const db::Row& r : v.rows)
        for (const QString& name : {QStringLiteral("s010_") + r.str(QStringLiteral("LfdNr_VAKO010")), QStringLiteral("b020_") + r.str(QStringLiteral("LfdNr"))}) {
            const QString d = bilder.value(name);
            // An object's photo comes up again with each of its findings; the check has it decoded
            // once.
            if (!d.isEmpty() && !v.dateien.contains(d)) v.dateien << d;
        }
    // Returns at once with a future. Its results keep the order of dateien, so result i belongs to
    // file i.
    v.decodiert = QtConcurrent::mapped(v.dateien, fuerBox);
    return v;
}

int bareBericht(db::Connection& c, int platz, const QString& auftrag, const QHash<QString, QString>& bilder, const QString& pdf) {
    return bareSchreiben(bareLesen(c, platz, auftrag, bilder), auftrag, bilder, pdf);
}

// Returns the number of pages, or 0 when there are no rows or the PDF could not be finished. The
// check for no rows comes before the writer is created.
int bareSchreiben(BareVorbereitet v, const QString& auftrag, const QHash<QString, QString>& bilder, const QString& pdf) {
    const db::Rows& rows = v.rows;
    const QStringList& dateien = v.dateien;
    if (rows.isEmpty()) return 0;

    const db::Row& erste = rows.first();
    QDate datum = erste.date(QStringLiteral("Prf_Datum"));
    int status = 0;
    for (const db::Row& r : rows) {
        if (r.toInt(QStringLiteral("ObjektArt")) == 1 && r.date(QStringLiteral("Prf_Datum")) > datum) datum = r.date(QStringLiteral("Prf_Datum"));
        const int fk = r.toInt(QStringLiteral("Fehlerklasse"));
        // The overall grade is the highest class from 1 to 6, and classes of 7 and above do not
        // count: 2, 5 and 7 give 5.
        if (fk > status && fk < 7) status = fk;
    }
    const QString name = QStringLiteral("Spielplatz: ") + erste.str(QStringLiteral("pname"));
    const QString ident = erste.str(QStringLiteral("pident"));
    const QString strasse = erste.str(QStringLiteral("Adr_Strasse"));
    const QString ort = erste.str(QStringLiteral("Adr_PLZ")) + QLatin1Char(' ') + erste.str(QStringLiteral("Adr_Ort"));
    const QString titel4 = QStringLiteral("Spielplatz-Prüfbericht jährl. Haupt-Untersuchung");
    const QDate heute = QDate::currentDate();
    const QString nr = heute.toString(QStringLiteral("yyMM.dd")) + QStringLiteral(".001");

    QPdfWriter w(pdf);
    w.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    w.setTitle(QStringLiteral("Prüfbericht"));
    w.setCreator(QStringLiteral("Quorvik"));
    // The resolution must be set before the paragraphs below are built, since they are measured
    // against this writer. The page margins are zero because box adds the margin itself.
    w.setResolution(int(kDpi));
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));

    // the pages planned first: each text laid out once, an object kept on one page where it fits
    std::vector<Zeile> zeilen(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        Zeile& z = zeilen[size_t(i)];
        z.r = rows.at(i);
        const bool platzEbene = z.r.toInt(QStringLiteral("ObjektArt")) == 1;
        z.kurz = std::make_unique<Absatz>(z.r.str(QStringLiteral("Kurztext")), schrift(10, platzEbene), 99, &w);
        QString memo = z.r.str(QStringLiteral("Befund1")).trimmed();
        const int n = z.r.toInt(QStringLiteral("n"));
        // n includes the finding itself, so 2 means one more finding and takes the singular
        // sentence, while 3 or more take the plural.
        if (n > 1)
            memo += n == 2 ? QStringLiteral("\n\n-> Beachten Sie den weiteren Befund zum Objekt!")
                           : QStringLiteral("\n\n-> Beachten Sie die weiteren Befunde zum Objekt!");
        z.memo = std::make_unique<Absatz>(memo, schrift(10, false, true), 99 - 1.2, &w);
        // The memo starts about 10 mm below the row's top. One of 20 mm makes the row 10 + 20 +
        // 1.2 = 31.2 mm high; one of 10 mm would give 21.2, so the minimum of 25.4 applies.
        z.hoehe = std::max(kZeile, 10 + z.memo->hoehe + 1.2);
    }
    // The lower limit for content is 297 - 6.35 - 7 = 283.65 mm. The first page starts at 68.35
    // mm, later ones at 30.35.
    const qreal unten = kPapierH - kRand - kFuss;
    int seite = 0;
    qreal y = kRand + kTitel;
    auto neueSeite = [&] {
        ++seite;
        y = kRand + kKopf;
    };
    for (size_t b = 0; b < zeilen.size();) {
        size_t e = b + 1;
        while (e < zeilen.size() && zeilen[e].r.value(QStringLiteral("LfdNr_VAKO010")) == zeilen[b].r.value(QStringLiteral("LfdNr_VAKO010"))) ++e;
        qreal h = kGruppe;
        for (size_t i = b; i < e; ++i) h += zeilen[i].hoehe;
        const qreal frisch = unten - kRand - kKopf;
        // An object moves to a new page when it does not fit here but would fit on a fresh one,
        // which has 253.3 mm. Four rows of 25.4 with the header are 111.6 mm: at y = 200 they
        // would end at 311.6, so they move. An object taller than a page starts where it is,
        // provided that its header and first row fit.
        if ((y + h > unten && h <= frisch) || y + kGruppe + zeilen[b].hoehe > unten) neueSeite();
        zeilen[b].kopf = true;
        zeilen[b].kopfY = y;
        y += kGruppe;
        for (size_t i = b; i < e; ++i) {
            // Takes effect for objects too tall for one page: they break between rows, and the
            // header is not repeated.
            if (y + zeilen[i].hoehe > unten) neueSeite();
            zeilen[i].seite = seite;
            zeilen[i].y = y;
            y += zeilen[i].hoehe;
        }
        b = e;
    }
    // The closing block is not split either; it may end up on a last page that has no rows. The
    // page count has to be final before drawing, because the footer prints it on the first page
    // already.
    if (y + kSchluss > unten) neueSeite();
    const int seiten = seite + 1;
    const qreal schlussY = y;

    QHash<QString, QImage> bild;
    // resultAt waits until that photo is decoded, so this is where the background work is joined.
    for (int i = 0; i < dateien.size(); ++i) bild.insert(dateien.at(i), v.decodiert.resultAt(i));

    QPainter p(&w);
    const QString heuteText = heute.toString(QStringLiteral("dd.MM.yyyy"));
    // Text takes the colour of the painter's current pen, so callers set the pen first. Passing
    // flags replaces the default ones, including the single-line flag.
    auto text = [&p](const QRectF& r, const QString& t, const QFont& f, int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine) {
        p.setFont(f);
        p.drawText(r, flags, t);
    };
    // Leaves its own pen width set on the painter.
    auto linie = [&p](qreal y, qreal breite) {
        p.setPen(QPen(Qt::black, dots(breite)));
        p.drawLine(box(0, y, 0, 0).topLeft(), box(0, y, 0, 0).topRight());
    };
    // Runs on across the pages instead of starting again: the planned page numbers never decrease,
    // so the inner loop stops at the first row of a later page.
    size_t i = 0;
    for (int s = 0; s < seiten; ++s) {
        if (s > 0) w.newPage();
        p.setPen(Qt::black);
        if (s == 0) {
            const qreal t = kRand;
            text(box(0, t, 130, 7), QStringLiteral("Prüfdienst GmbH"), schrift(14, true));
            text(box(0, t + 7, 130, 7), QStringLiteral("Spielplatz-Prüfbericht "), schrift(14, true));
            text(box(0, t + 15, 130, 6), name, schrift(12, true, false, true));
            text(box(0, t + 21.5, 130, 5), QStringLiteral("Spielplatz-Nr: ") + ident, schrift(10));
            text(box(0, t + 26.5, 130, 5), strasse, schrift(10));
            text(box(0, t + 31.5, 130, 5), ort, schrift(10));
            text(box(0, t + 38, 130, 6), titel4, schrift(12, true));
            text(box(0, t + 46, 32, 5), QStringLiteral("Überprüft von:  "), schrift(11));
            text(box(0, t + 52, 32, 5), QStringLiteral("Prüf-Datum:"), schrift(11));
            text(box(32, t + 52, 98, 5), datum.toString(QStringLiteral("dd.MM.yyyy")), schrift(11));
            p.setPen(QPen(Qt::black, dots(0.15), Qt::DotLine));
            for (qreal l : {51.2, 57.2}) p.drawLine(box(32, t + l, 90, 0).topLeft(), box(32, t + l, 90, 0).topRight());
            p.setPen(QPen(Qt::black, dots(0.3)));
            // A vertical line: just the left corners of the box are used, so its width does not
            // matter.
            p.drawLine(box(135, t + 20, 0, 37).topLeft(), box(135, t + 20, 0, 37).bottomLeft());
            p.setPen(Qt::black);
            const std::pair<const char*, QString> rechts[] = {{"Bericht-Nr:", nr}, {"Auftrags-Nr.", auftrag}, {"Datum:", heuteText},
                                                              {"Kunden-Nr:", erste.str(QStringLiteral("firma"))}};
            text(box(137, t + 21, 58, 5), QStringLiteral("Bericht-Ident:"), schrift(10, true));
            // Four lines, 5 mm apart, at 27, 32, 37 and 42 mm below the margin; the report number
            // is in bold.
            for (int k = 0; k < 4; ++k) {
                text(box(137, t + 27 + 5 * k, 24, 5), QString::fromUtf8(rechts[k].first), schrift(10));
                text(box(161, t + 27 + 5 * k, 35, 5), rechts[k].second, schrift(10, k == 0));
            }
            text(box(137, t + 48, 58, 4), QStringLiteral("Platz-Bewertung:"), schrift(8), Qt::AlignHCenter | Qt::AlignTop);
            text(box(137, t + 52, 58, 5), QString::number(status), schrift(10, true), Qt::AlignHCenter | Qt::AlignTop);
            linie(t + 60, 0.4);
        } else {
            const qreal t = kRand;
            text(box(0, t, 130, 6), titel4, schrift(11, true));
            text(box(0, t + 6, 130, 5), name, schrift(10));
            text(box(0, t + 11, 130, 5), strasse, schrift(9));
            text(box(0, t + 15.5, 130, 5), ort, schrift(9));
            text(box(135, t + 11, 62, 5), QStringLiteral("Ident: ") + ident, schrift(9));
            text(box(135, t + 16, 62, 5), QStringLiteral("Seite: %1 / ").arg(s + 1) + nr, schrift(9));
            linie(t + 22.5, 0.4);
        }
        // a picture is not printed again for the next row of the same page
        QString letztesO, letztesB;
        for (; i < zeilen.size() && zeilen[i].seite == s; ++i) {
            const Zeile& z = zeilen[i];
            const db::Row& r = z.r;
            if (z.kopf) {
                const qreal g = z.kopfY;
                const bool platzObjekt = r.toInt(QStringLiteral("oart")) == 1;
                if (platzObjekt) p.fillRect(box(0, g + 1, 0, 8), QColor(0xE4, 0xE4, 0xE4));
                linie(g + 1, 0.3);
                p.setPen(Qt::black);
                text(box(1, g + 2.5, 140, 6), (platzObjekt ? QStringLiteral("Platz: ") : QStringLiteral("Objekt: ")) + r.str(QStringLiteral("ObjektBezeichnung")),
                     schrift(11, true));
                text(box(145, g + 2.5, 20, 6), QStringLiteral("Objekt-Id:"), schrift(9));
                text(box(165, g + 2.5, 32, 6), r.str(QStringLiteral("ObjektIdNr")), schrift(9));
            }
            const qreal zy = z.y;
            const int klasse = r.toInt(QStringLiteral("Letzt_FK"));
            const bool platzEbene = r.toInt(QStringLiteral("ObjektArt")) == 1;
            // The background is filled first, since whatever is painted later covers it.
            if (platzEbene) p.fillRect(box(0, zy, 0, z.hoehe), QColor(0xF2, 0xF2, 0xF2));
            p.setPen(Qt::black);
            text(box(0, zy + 1, 30, 4), r.date(QStringLiteral("Prf_Datum")).toString(QStringLiteral("dd.MM.")) + QLatin1Char('/') + r.str(QStringLiteral("LfdNr")),
                 schrift(8));
            text(box(0, zy + 6, 14, 5), QStringLiteral("Status:"), schrift(9));
            p.setPen(QPen(Qt::black, dots(0.15)));
            p.setBrush(core::ampelFarbe(core::ampel(klasse)));
            p.drawEllipse(box(1, zy + 11.5, 6, 6));
            // The brush is cleared again so that the traffic-light colour does not fill shapes
            // drawn later.
            p.setBrush(Qt::NoBrush);
            p.setPen(Qt::black);
            text(box(9, zy + 11, 10, 7), QString::number(klasse), schrift(12, true));
            text(box(0, zy + 18.5, 31, 5), core::klassenBerichtText(klasse), schrift(9, true));
            // The limit of 9 mm keeps the short text above the memo, which starts at 10.6.
            z.kurz->zeichnen(p, 32, zy + 1, 9);
            z.memo->zeichnen(p, 32.6, zy + 10.6);
            const QString o = bilder.value(QStringLiteral("s010_") + r.str(QStringLiteral("LfdNr_VAKO010")));
            const QString b = bilder.value(QStringLiteral("b020_") + r.str(QStringLiteral("LfdNr")));
            if (!o.isEmpty() && o != letztesO) bildZeichnen(p, bild.value(o), 133, zy + 1);
            if (!b.isEmpty() && b != letztesB) bildZeichnen(p, bild.value(b), 166.5, zy + 1);
            // Both are updated even when a row has no picture, so a picture is left out just when
            // the row directly before it on the page had the same one.
            letztesO = o;
            letztesB = b;
            p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), dots(0.1)));
            p.drawLine(box(0, zy + z.hoehe - 0.1, 0, 0).topLeft(), box(0, zy + z.hoehe - 0.1, 0, 0).topRight());
        }
        if (s == seiten - 1) {
            // The grey area ends 48 mm below schlussY, inside the 50 mm that the plan reserved.
            p.fillRect(box(0, schlussY + 3, 0, 45), QColor(0xE4, 0xE4, 0xE4));
            p.setPen(Qt::black);
            text(box(3, schlussY + 5, 100, 6), QStringLiteral("Ende der Listen-Ausgabe"), schrift(11, true));
            text(box(3, schlussY + 12, 60, 5), QStringLiteral("Erklärung Status:"), schrift(10, true));
            const QStringList legende = core::klassenLegende();
            for (int k = 0; k < legende.size(); ++k) text(box(8, schlussY + 17.5 + k * 4.3, 120, 4.3), legende.at(k), schrift(9));
        }
        // The same height as unten in the plan, so planned rows end where the footer begins.
        const qreal f = kPapierH - kRand - kFuss;
        linie(f + 0.5, 0.2);
        p.setPen(Qt::black);
        text(box(0, f + 1.5, 110, 4), QStringLiteral("Erstellt mit %1 – Spielplatz-Verwaltung").arg(QGuiApplication::applicationDisplayName()), schrift(7));
        text(box(110, f + 1.5, 50, 4), QStringLiteral("Seite %1 von %2").arg(s + 1).arg(seiten), schrift(7), Qt::AlignHCenter | Qt::AlignTop);
        text(box(160, f + 1.5, 0, 4), QStringLiteral("Druck: ") + heuteText, schrift(7), Qt::AlignRight | Qt::AlignTop);
    }
    // Ending the painter completes the document; a failure there is reported as 0 pages.
    return p.end() ? seiten : 0;
}

// Marks the findings as reported, closes the order for this playground and registers the PDF. The
// time is taken once, so the report date and the register stamps agree.
bool bareBuchen(db::Connection& c, int platz, const QString& auftrag, int auftragNr, int kunde, const QString& datei) {
    const QDateTime jetzt = QDateTime::currentDateTime();
    try {
        db::Transaction tx(c);
        c.execute(QStringLiteral("UPDATE VAKO020 SET Bericht=? WHERE LfdNr_VAKO010=? AND AtrNrS=?"), {jetzt.date(), platz, auftrag});
        // Has to run before the last update, which looks for playgrounds of the order with a
        // status below 3 and would still find this one. A missing status counts as 0 there, thus
        // as open.
        c.execute(QStringLiteral("UPDATE VAKO051 SET AtrStatus=3 WHERE LfdNr_VAKO010=? AND AtrNrS=?"), {platz, auftrag});
        // the register row of the file: changed when it is there, else made
        if (c.execute(QStringLiteral("UPDATE VAKO052 SET AendDat=?, AendKenn=? WHERE TreeTitle=? AND AtrNrS=? AND LfdNr_VAKO010=? AND LfdNr_VAKO001=?"),
                      {jetzt, QStringLiteral("1"), datei, auftrag, platz, kunde}) == 0)
            c.execute(QStringLiteral("INSERT INTO VAKO052 (Mandant,Gruppe,TreeTitle,ErstDat,ErstKenn,LfdNr_VAKO001,LfdNr_VAKO061,LfdNr_VAKO010,AtrNrS) "
                                     "VALUES (?,?,?,?,?,?,?,?,?)"),
                      {1, platz, datei, jetzt, QStringLiteral("1"), kunde, auftragNr, platz, auftrag});
        // the order is done with its last open playground
        c.execute(QStringLiteral("UPDATE VAKO061 SET Status='3 FERTIG' WHERE AtrNrS=? AND NOT EXISTS (SELECT 1 FROM VAKO051 WHERE AtrNrS=? AND "
                                 "ObjektArt=1 AND COALESCE(AtrStatus,0)<3)"),
                  {auftrag, auftrag});
        // The changes take effect together here. A database error in any statement above skips the
        // commit and ends in the handler below.
        tx.commit();
        return true;
    } catch (const db::DbError&) {
        // Database errors become false; other exceptions go on to the caller.
        return false;
    }
}

} // namespace bench
