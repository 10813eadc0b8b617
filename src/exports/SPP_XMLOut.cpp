#include "exports/SPP_XMLOut.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/a_ZFkt_SPP_Auftrag.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "platform/DateiImOrdner.h"
#include "platform/DateiName.h"
#include "platform/DateText.h"
#include "platform/PathMapping.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace exports {

const QString kXmlHinweisAlle = QStringLiteral(
    "Hinwese:\r\n\r\nBei der Einstellung ALLE Listen ausgeben,\r\nwerden die Ausgaben sofort gedruckt und nicht am Bildschirm dargestellt");
const QString kXmlKeineDaten = QStringLiteral("Selektion:\r\n\r\nKEINE der Selektion entsprechenden Datensätz gefunden!");

QString xmlVollzug(int plaetze) {
    return QStringLiteral("Vollzugsmeldung:\r\n\r\nEs wurden die Prüfdaten von > ") + QString::number(plaetze) +
           QStringLiteral(" < Spielplätzen exportiert!");
}

QString xmlExportOrdner(core::TDataModule01& dm) {
    if (dm.paths.sDatExpDir.trimmed().isEmpty()) dm.paths.sDatExpDir = QStringLiteral("c:\\jymgmbh\\daten\\export");
    return dm.paths.sDatExpDir;
}

QString xmlDateiName(const QString& ordner, const QString& wsNr, const QString& kdNr, const QDateTime& start, QString* fehler) {
    const QString name = QStringLiteral("E") + wsNr.trimmed() + QLatin1Char('_') + kdNr.trimmed() + QLatin1Char('_') +
                         start.toString(QStringLiteral("yyMMddhhmm")) + QStringLiteral(".XML");
    if (!platform::dateiNameFehler(name).isEmpty()) {
        // the customer number as stored is the usual culprit; else the workstation's number of the setup
        const bool kunde = !platform::dateiNameFehler(QStringLiteral("E") + kdNr.trimmed()).isEmpty();
        if (fehler)
            *fehler = QStringLiteral("FEHLER:\r\n\r\n") +
                      platform::dateiNameAbgelehnt(name, kunde ? QStringLiteral("der Kundennummer (Feld \"IdNr\" des Kunden)")
                                                               : QStringLiteral("der Arbeitsplatz-Nummer"));
        return {};
    }
    QString o = ordner;
    while (o.endsWith(QLatin1Char('\\')) || o.endsWith(QLatin1Char('/'))) o.chop(1);
    return o + QLatin1Char('\\') + name;
}

namespace {
bool kundeGewaehlt(const core::TDataModule01& dm) { return dm.GlMandSys > 0 && dm.GlLfdNr001 > 0; }
} // namespace

db::Rows xmlPruefungen(core::TDataModule01& dm, const QDate& von, const QDate& bis) {
    const db::Rows alle = core::SQL_Objekt_Pruefungen(dm, von, bis, QStringLiteral("o.LfdNr"), 0);
    if (!kundeGewaehlt(dm)) return alle;
    db::Rows rows;
    for (const db::Row& r : alle)
        if (r.toInt(QStringLiteral("LfdNr_VAKO001")) == dm.GlLfdNr001) rows << r;
    return rows;
}

namespace {
struct Abfrage {
    QString sql;
    QVariantList binds;
};

Abfrage objekteAbfrage(core::TDataModule01& dm, const QList<int>& plaetze, const QDate& von, const QDate& bis) {
    const QString t010 = core::spp::objectTable(dm), t020 = core::spp::table(dm, QStringLiteral("VAKO020"));
    db::Conditions w(dm.db().dialect());
    w.days(QStringLiteral("b.Prf_Datum"), von, bis);
    w.equals(QStringLiteral("o.Mandant"), core::spp::mandant(dm));
    if (kundeGewaehlt(dm)) w.equals(QStringLiteral("o.LfdNr_VAKO001"), dm.GlLfdNr001);
    w.in(QStringLiteral("o.Gruppe"), plaetze);
    w.isNull(QStringLiteral("b.LoeDat"));
    // the playground row is its own group, so its findings come along with its objects'
    return {QStringLiteral("SELECT o.Gruppe AS Platz, o.LfdNr, o.ObjektArt, o.TreeTitle, o.ObjektBezeichnung, o.ObjektIdNr, o.ObjektStandort, "
                           "b.LfdNr AS BefundNr, b.Befund_Art, b.Kurztext, b.Befund1, b.Fehlerklasse, b.Bildnummer, b.Prf_Datum FROM ") +
                t010 + QStringLiteral(" o JOIN ") + t020 + QStringLiteral(" b ON o.LfdNr = b.LfdNr_VAKO010") + w.where() +
                QStringLiteral(" ORDER BY o.Gruppe, o.ObjektArt, b.Fehlerklasse, o.TreeTitle, o.LfdNr, b.LfdNr"),
            w.binds()};
}
} // namespace

db::Rows xmlObjekte(core::TDataModule01& dm, const QList<int>& plaetze, const QDate& von, const QDate& bis) {
    const Abfrage a = objekteAbfrage(dm, plaetze, von, bis);
    return dm.db().select(a.sql, a.binds);
}

const XmlAnbieter& xmlAnbieter() {
    static const XmlAnbieter a{QStringLiteral("Quorvik Software GmbH"), QStringLiteral("Lindenstraße"), QStringLiteral("12"),
                               QStringLiteral("70173"), QStringLiteral("Stuttgart"), QStringLiteral("0711 1234560"),
                               QStringLiteral("info@quorvik.de"), QStringLiteral("https://www.quorvik.de")};
    return a;
}

namespace {

// A value to write: a text, a text's UTF-8 bytes as the engine holds them, a number or a date.
struct Wert {
    Wert(QStringView t) : text(t) {}
    Wert(const char16_t* t) : text(t) {}
    Wert(const QString& t) : text(t) {}
    static Wert bytes(QByteArrayView b) {
        Wert w{QStringView()};
        w.art = Art::Bytes;
        w.utf8 = b;
        return w;
    }
    static Wert zahl(qint64 n) {
        Wert w{QStringView()};
        w.art = Art::Zahl;
        w.n = n;
        return w;
    }
    static Wert datum(const QDate& d) {
        Wert w{QStringView()};
        w.art = Art::Datum;
        w.d = d;
        return w;
    }
    enum class Art { Text, Bytes, Zahl, Datum } art = Art::Text;
    QStringView text;
    QByteArrayView utf8;
    qint64 n = 0;
    QDate d;
};

// One element a line, written straight as UTF-8 with CR LF line ends; every value escaped as an XML
// writer escapes an attribute (& < > " and tab, line feed, carriage return as character references). A
// character XML cannot hold (a control character) is dropped and flagged: the first such value is
// remembered with the row it came from, so the file is not written with a text silently changed. The lines
// go to the file a piece at a time, so neither grows with the rows in memory.
class Zeilen {
public:
    explicit Zeilen(QIODevice& ziel) : ziel_(ziel) { o_.reserve(kStueck + 4096); }
    // Hands what is made on to the file once it is a piece; false when the file took less.
    bool weiter() { return o_.size() < kStueck || abgeben(); }
    bool abgeben() {
        const bool ok = ziel_.write(o_) == o_.size();
        o_.resize(0);
        return ok;
    }
    void leer(const char* name, std::initializer_list<std::pair<const char*, Wert>> attrs) {
        (o_ += '<') += name;
        attribute(name, attrs);
        o_ += "/>\r\n";
    }
    void v(const char* name, QStringView wert) { leer(name, {{"V", wert}}); }
    void roh(const char* zeile) { o_ += zeile; }
    void start(const char* name, std::initializer_list<std::pair<const char*, Wert>> attrs = {}) {
        (o_ += '<') += name;
        attribute(name, attrs);
        o_ += ">\r\n";
        offen_.push_back(name);
    }
    // where the next values come from, for the message: an object, and one of its findings
    void setOrt(int objekt, int befund = -1) {
        objekt_ = objekt;
        befund_ = befund;
    }
    const QString& fehler() const { return fehler_; }
    void ende() {
        ((o_ += "</") += offen_.back()) += ">\r\n";
        offen_.pop_back();
    }

private:
    void attribute(const char* element, std::initializer_list<std::pair<const char*, Wert>> attrs) {
        for (const auto& [k, v] : attrs) {
            ((o_ += ' ') += k) += "=\"";
            if (!wert(v) && fehler_.isEmpty()) {
                const QString ort = objekt_ < 0 ? QString()
                                    : befund_ < 0 ? QStringLiteral("Objekt %1, ").arg(objekt_)
                                                  : QStringLiteral("Objekt %1, Befund %2, ").arg(objekt_).arg(befund_);
                fehler_ = ort + QStringLiteral("Feld \"") + QLatin1String(k) + QStringLiteral("\" (") + QLatin1String(element) + QStringLiteral(")");
            }
            o_ += '"';
        }
    }
    bool wert(const Wert& w) {
        switch (w.art) {
        case Wert::Art::Text: return text(w.text);
        case Wert::Art::Bytes: return bytes(w.utf8);
        case Wert::Art::Zahl: {
            char buf[24];
            const auto r = std::to_chars(buf, buf + sizeof buf, w.n);
            o_.append(buf, r.ptr - buf);
            return true;
        }
        case Wert::Art::Datum: {   // as the program shows a date
            char buf[10];
            if (platform::dateDigits(w.d, buf)) o_.append(buf, 10);
            else return text(platform::dateText(w.d));
            return true;
        }
        }
        return true;
    }
    // false when a character was dropped; an ASCII character as text() writes it
    bool ascii(unsigned char c) {
        switch (c) {
        case '<': o_ += "&lt;"; return true;
        case '>': o_ += "&gt;"; return true;
        case '&': o_ += "&amp;"; return true;
        case '"': o_ += "&quot;"; return true;
        case '\t': o_ += "&#9;"; return true;
        case '\n': o_ += "&#10;"; return true;
        case '\r': o_ += "&#13;"; return true;
        default:
            if (c < 0x20) return false;
            o_ += char(c);
            return true;
        }
    }
    bool text(QStringView v) {
        bool ok = true;
        for (qsizetype i = 0; i < v.size(); ++i) {
            const char16_t c = v[i].unicode();
            if (c < 0x80) {
                ok = ascii(uchar(c)) && ok;
            } else if (c < 0x800) {
                o_ += char(0xC0 | (c >> 6));
                o_ += char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && i + 1 < v.size() && QChar::isLowSurrogate(v[i + 1].unicode())) {
                const char32_t u = QChar::surrogateToUcs4(c, v[++i].unicode());
                o_ += char(0xF0 | (u >> 18));
                o_ += char(0x80 | ((u >> 12) & 0x3F));
                o_ += char(0x80 | ((u >> 6) & 0x3F));
                o_ += char(0x80 | (u & 0x3F));
            } else if (QChar::isSurrogate(c) || c >= 0xFFFE) {
                ok = false;
            } else {
                o_ += char(0xE0 | (c >> 12));
                o_ += char(0x80 | ((c >> 6) & 0x3F));
                o_ += char(0x80 | (c & 0x3F));
            }
        }
        return ok;
    }
    // The engine's bytes copied as they are where they are well-formed UTF-8; a value with a byte order mark
    // or a malformed sequence goes through text(), so it is written as the program reads it.
    bool bytes(QByteArrayView v) {
        const auto* p = reinterpret_cast<const unsigned char*>(v.data());
        const qsizetype n = v.size(), anfang = o_.size();
        if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return text(QString::fromUtf8(v.data(), v.size()));
        const auto folge = [&](qsizetype i) { return i < n && (p[i] & 0xC0) == 0x80; };
        bool ok = true;
        qsizetype i = 0, lauf = 0;   // bytes from `lauf` on are still to be copied, in one piece
        const auto bisHier = [&] {
            if (i > lauf) o_.append(reinterpret_cast<const char*>(p + lauf), i - lauf);
        };
        while (i < n) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                if (c >= 0x20 && c != '<' && c != '>' && c != '&' && c != '"') {
                    ++i;
                    continue;
                }
                bisHier();
                ok = ascii(c) && ok;
                lauf = ++i;
                continue;
            }
            int laenge = 0;
            if (c >= 0xC2 && c <= 0xDF) laenge = folge(i + 1) ? 2 : 0;
            else if (c >= 0xE0 && c <= 0xEF)
                laenge = folge(i + 1) && folge(i + 2) && !(c == 0xE0 && p[i + 1] < 0xA0) && !(c == 0xED && p[i + 1] >= 0xA0) ? 3 : 0;
            else if (c >= 0xF0 && c <= 0xF4)
                laenge = folge(i + 1) && folge(i + 2) && folge(i + 3) && !(c == 0xF0 && p[i + 1] < 0x90) && !(c == 0xF4 && p[i + 1] >= 0x90) ? 4 : 0;
            if (laenge == 0) {   // malformed: written as the program reads it
                o_.truncate(anfang);
                return text(QString::fromUtf8(v.data(), v.size()));
            }
            if (laenge == 3 && c == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE) {   // U+FFFE, U+FFFF
                bisHier();
                ok = false;
                lauf = i + laenge;
            }
            i += laenge;
        }
        bisHier();
        return ok;
    }

    static constexpr qsizetype kStueck = 1 << 16;
    QIODevice& ziel_;
    QByteArray o_;
    std::vector<const char*> offen_;
    int objekt_ = -1, befund_ = -1;
    QString fehler_;
};

// The columns of xmlObjekte's rows, looked up once for all rows.
struct Spalten {
    explicit Spalten(const db::Row& r)
        : platz(r.indexOf(QStringLiteral("Platz"))), lfdNr(r.indexOf(QStringLiteral("LfdNr"))), art(r.indexOf(QStringLiteral("ObjektArt"))),
          idNr(r.indexOf(QStringLiteral("ObjektIdNr"))), bezeichnung(r.indexOf(QStringLiteral("ObjektBezeichnung"))),
          standort(r.indexOf(QStringLiteral("ObjektStandort"))), befundNr(r.indexOf(QStringLiteral("BefundNr"))),
          befundArt(r.indexOf(QStringLiteral("Befund_Art"))), datum(r.indexOf(QStringLiteral("Prf_Datum"))),
          fehlerklasse(r.indexOf(QStringLiteral("Fehlerklasse"))), kurztext(r.indexOf(QStringLiteral("Kurztext"))),
          text(r.indexOf(QStringLiteral("Befund1"))), bild(r.indexOf(QStringLiteral("Bildnummer"))) {}
    int platz, lfdNr, art, idNr, bezeichnung, standort, befundNr, befundArt, datum, fehlerklasse, kurztext, text, bild;
};

// The file from rows handed one at a time, ordered by playground and object as xmlObjekte reads them: the
// envelope, one SPP-Daten element a playground, and the envelope's end.
class XmlDatei {
public:
    explicit XmlDatei(QIODevice& ziel) : z_(ziel) { kopf(); }
    // false once the row was refused or the file took less: nothing further is to be written
    bool zeile(const db::Row& r);
    bool ende();
    int plaetze() const { return plaetze_; }
    const QString& fehler() const { return z_.fehler(); }

private:
    void kopf();
    // a text column as the engine holds it; what is no text there (a number in a text column) as the program reads it
    Wert feld(const db::Row& r, int spalte, std::size_t p) {
        if (const auto b = r.utf8(spalte)) return Wert::bytes(*b);
        puffer_[p] = r.str(spalte);
        return Wert(puffer_[p]);
    }
    Zeilen z_;
    std::optional<Spalten> s_;
    std::array<QString, 4> puffer_;
    int plaetze_ = 0;
    qint64 platz_ = -1;
    int objekt_ = -1;
};

void XmlDatei::kopf() {
    Zeilen& z = z_;
    const XmlAnbieter& a = xmlAnbieter();
    z.roh("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
    z.start("ehd:ehd", {{"ehd_version", u"1.40"}, {"xmlns:ehd", u"urn:ehd/001"}, {"xmlns", u"urn:ehd/icd/001"}});
    z.start("ehd:header");
    z.start("ehd:provider");
    z.start("ehd:organization");
    z.v("ehd:organization.nm", u"JYM");
    z.start("ehd:addr");
    z.v("ehd:ADL", a.name);
    z.v("ehd:STR", a.strasse);
    z.v("ehd:HNR", a.hausNr);
    z.v("ehd:ZIP", a.plz);
    z.v("ehd:CTY", a.ort);
    z.ende();
    z.v("ehd:telecom", QString(QStringLiteral("tel:") + a.telefon));
    z.v("ehd:telecom", QString(QStringLiteral("mailto:") + a.email));
    z.v("ehd:telecom", a.web);
    z.ende();
    z.ende();
    z.start("ehd:interface");
    z.leer("ehd:id", {{"EX", u"Kunde"}, {"RT", u"1.2.276.0.76.5.109"}});
    z.v("ehd:interface.nm", u"SPP-Daten");
    z.v("ehd:version", u"1.0");
    z.v("ehd:description", u"SPP-Exportdatei QVX, Version 22021");
    z.ende();
    z.ende();
    z.start("ehd:body");
    z.start("Platz");
}

bool XmlDatei::zeile(const db::Row& r) {
    if (!s_) s_.emplace(r);
    const Spalten& s = *s_;
    if (const qint64 platz = r.toInt(s.platz); platz != platz_) {
        if (objekt_ >= 0) z_.ende();
        if (platz_ >= 0) z_.ende();
        z_.start("SPP-Daten");
        ++plaetze_;
        platz_ = platz;
        objekt_ = -1;
    }
    if (r.toInt(s.lfdNr) != objekt_) {
        if (objekt_ >= 0) z_.ende();
        objekt_ = r.toInt(s.lfdNr);
        z_.setOrt(objekt_);
        z_.start("Objekt", {{"LfdNr", Wert::zahl(objekt_)},
                            {"Art", Wert::zahl(r.toInt(s.art))},
                            {"IdNr", feld(r, s.idNr, 0)},
                            {"Bezeichnung", feld(r, s.bezeichnung, 1)},
                            {"Standort", feld(r, s.standort, 2)}});
    }
    const int befund = r.toInt(s.befundNr);
    z_.setOrt(objekt_, befund);
    z_.leer("Befund", {{"LfdNr", Wert::zahl(befund)},
                       {"Art", feld(r, s.befundArt, 0)},
                       {"Datum", Wert::datum(r.date(s.datum))},
                       {"Fehlerklasse", Wert::zahl(r.toInt(s.fehlerklasse))},
                       {"Kurztext", feld(r, s.kurztext, 1)},
                       {"Text", feld(r, s.text, 2)},
                       {"Bild", feld(r, s.bild, 3)}});
    return z_.fehler().isEmpty() && z_.weiter();
}

bool XmlDatei::ende() {
    if (!z_.fehler().isEmpty()) return false;
    if (objekt_ >= 0) z_.ende();
    if (platz_ >= 0) z_.ende();
    z_.ende();
    z_.ende();
    z_.ende();
    return z_.abgeben();
}

} // namespace

QString xmlZeichenFehler(const QString& feld) {
    return QStringLiteral("FEHLER:\r\n\r\nDie Exportdatei wurde nicht erstellt.\r\n") + feld +
           QStringLiteral(" enthält ein Steuerzeichen, das in XML nicht stehen darf.\r\nBitte den Text korrigieren.");
}

QByteArray xmlInhalt(const db::Rows& zeilen, int* exportiert, QString* fehler) {
    QByteArray out;
    QBuffer puffer(&out);
    puffer.open(QIODevice::WriteOnly);
    XmlDatei x(puffer);
    for (const db::Row& r : zeilen)
        if (!x.zeile(r)) break;
    const bool ok = x.ende();
    if (exportiert) *exportiert = x.plaetze();
    if (!ok) {
        if (fehler) *fehler = xmlZeichenFehler(x.fehler());
        return {};
    }
    return out;
}

bool xmlSchreiben(const QString& pfad, const std::function<bool(QFile&)>& fuellen, QString* fehler) {
    const QString gemappt = platform::mapPath(pfad);
    if (!gemappt.isEmpty() && QDir::isAbsolutePath(gemappt)) QDir().mkpath(QFileInfo(gemappt).absolutePath());
    // the file is written inside its folder only (a missing drive maps to "", the working folder)
    const QString ordner = pfad.left(std::max(pfad.lastIndexOf(QLatin1Char('\\')), pfad.lastIndexOf(QLatin1Char('/'))));
    const platform::DateiImOrdner ziel =
        gemappt.isEmpty() ? platform::ordnerDa(ordner) : platform::dateiImOrdner(QFileInfo(gemappt).path(), QFileInfo(gemappt).fileName());
    const QString nicht = QStringLiteral("FEHLER:\r\n\r\nDie Exportdatei\r\n") + core::anzeigePfad(pfad) + QStringLiteral("\r\nkonnte nicht geschrieben werden.\r\n");
    if (gemappt.isEmpty() || !ziel.ok()) {
        if (fehler) *fehler = nicht + (ziel.ok() ? platform::ordnerDa(QString()).fehler : ziel.fehler);
        return false;
    }
    core::halt("xml.ordnerGeprueft");
    // into a temporary of the folder the check opened, renamed into place once complete
    QString grund;
    if (!ziel.schreiben(fuellen, &grund)) {
        if (fehler) *fehler = nicht + grund;
        return false;
    }
    return true;
}

bool xmlExport(core::TDataModule01& dm, const QString& pfad, const QList<int>& plaetze, const QDate& von, const QDate& bis,
               int* exportiert, QString* fehler) {
    const Abfrage a = objekteAbfrage(dm, plaetze, von, bis);
    QString grund;   // why the rows were not written; empty: the file failed
    int n = 0;
    const bool ok = xmlSchreiben(
        pfad,
        [&](QFile& datei) {
            XmlDatei x(datei);
            bool weiter = true;
            try {
                dm.db().eachRow(a.sql, a.binds, [&](const db::Row& r) { return weiter = x.zeile(r); });
            } catch (const db::DbError& e) {
                grund = QStringLiteral("Fehler:\r\n\r\nDie Prüfdaten konnten nicht gelesen werden.\r\n") + e.message();
                return false;
            }
            weiter = weiter && x.ende();
            if (!x.fehler().isEmpty()) grund = xmlZeichenFehler(x.fehler());
            n = x.plaetze();
            return weiter;
        },
        fehler);
    if (!grund.isEmpty() && fehler) *fehler = grund;
    if (exportiert) *exportiert = ok ? n : 0;
    return ok;
}

} // namespace exports
