#include "exports/SPP_XMLOut.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/a_ZFkt_SPP_Auftrag.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/PathMapping.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <optional>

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

QString xmlDateiName(const QString& ordner, const QString& wsNr, const QString& kdNr, const QDateTime& start) {
    QString o = ordner;
    while (o.endsWith(QLatin1Char('\\')) || o.endsWith(QLatin1Char('/'))) o.chop(1);
    return o + QStringLiteral("\\E") + wsNr.trimmed() + QLatin1Char('_') + kdNr.trimmed() + QLatin1Char('_') +
           start.toString(QStringLiteral("yyMMddhhmm")) + QStringLiteral(".XML");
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

db::Rows xmlObjekte(core::TDataModule01& dm, const QList<int>& plaetze, const QDate& von, const QDate& bis) {
    const QString t010 = core::spp::objectTable(dm), t020 = core::spp::table(dm, QStringLiteral("VAKO020"));
    db::Conditions w(dm.db().dialect());
    w.days(QStringLiteral("b.Prf_Datum"), von, bis);
    w.equals(QStringLiteral("o.Mandant"), core::spp::mandant(dm));
    if (kundeGewaehlt(dm)) w.equals(QStringLiteral("o.LfdNr_VAKO001"), dm.GlLfdNr001);
    w.in(QStringLiteral("o.Gruppe"), plaetze);
    w.isNull(QStringLiteral("b.LoeDat"));
    // the playground row is its own group, so its findings come along with its objects'
    return dm.db().select(
        QStringLiteral("SELECT o.Gruppe AS Platz, o.LfdNr, o.ObjektArt, o.TreeTitle, o.ObjektBezeichnung, o.ObjektIdNr, o.ObjektStandort, "
                       "b.LfdNr AS BefundNr, b.Befund_Art, b.Kurztext, b.Befund1, b.Fehlerklasse, b.Bildnummer, b.Prf_Datum FROM ") +
            t010 + QStringLiteral(" o JOIN ") + t020 + QStringLiteral(" b ON o.LfdNr = b.LfdNr_VAKO010") + w.where() +
            QStringLiteral(" ORDER BY o.Gruppe, o.ObjektArt, b.Fehlerklasse, o.TreeTitle, o.LfdNr, b.LfdNr"),
        w.binds());
}

const XmlAnbieter& xmlAnbieter() {
    static const XmlAnbieter a{QStringLiteral("Quorvik Software GmbH"), QStringLiteral("Lindenstraße"), QStringLiteral("12"),
                               QStringLiteral("70173"), QStringLiteral("Stuttgart"), QStringLiteral("0711 1234560"),
                               QStringLiteral("info@quorvik.de"), QStringLiteral("https://www.quorvik.de")};
    return a;
}

namespace {

// One element a line: the writer escapes every value; line ends become CR LF at the end. A character XML
// cannot hold (a control character) the writer drops and flags: the first such value is remembered with
// the row it came from, so the file is not written with a text silently changed.
class Zeilen {
public:
    explicit Zeilen(QString* s) : w_(s) { w_.setAutoFormatting(false); }
    void leer(const QString& name, std::initializer_list<std::pair<QString, QString>> attrs) {
        w_.writeEmptyElement(name);
        attribute(name, attrs);
    }
    void v(const QString& name, const QString& wert) { leer(name, {{QStringLiteral("V"), wert}}); }
    void start(const QString& name, std::initializer_list<std::pair<QString, QString>> attrs = {}) {
        w_.writeStartElement(name);
        attribute(name, attrs);
    }
    // where the next values come from, for the message
    void setOrt(const QString& ort) { ort_ = ort; }
    const QString& fehler() const { return fehler_; }
    void ende() {
        w_.writeEndElement();
        w_.writeCharacters(QStringLiteral("\n"));
    }

private:
    void attribute(const QString& element, std::initializer_list<std::pair<QString, QString>> attrs) {
        for (const auto& [k, v] : attrs) {
            w_.writeAttribute(k, v);
            if (w_.hasError() && fehler_.isEmpty())
                fehler_ = (ort_.isEmpty() ? QString() : ort_ + QStringLiteral(", ")) + QStringLiteral("Feld \"") + k +
                          QStringLiteral("\" (") + element + QStringLiteral(")");
        }
        w_.writeCharacters(QStringLiteral("\n"));
    }

    QXmlStreamWriter w_;
    QString ort_, fehler_;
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

void sppDaten(Zeilen& z, const db::Rows& zeilen, const Spalten& s, qsizetype von, qsizetype bis) {
    z.start(QStringLiteral("SPP-Daten"));
    int objekt = -1;
    for (qsizetype i = von; i < bis; ++i) {
        const db::Row& r = zeilen.at(i);
        if (r.toInt(s.lfdNr) != objekt) {
            if (objekt >= 0) z.ende();
            objekt = r.toInt(s.lfdNr);
            z.setOrt(QStringLiteral("Objekt ") + QString::number(objekt));
            z.start(QStringLiteral("Objekt"), {{QStringLiteral("LfdNr"), QString::number(objekt)},
                                               {QStringLiteral("Art"), QString::number(r.toInt(s.art))},
                                               {QStringLiteral("IdNr"), r.str(s.idNr)},
                                               {QStringLiteral("Bezeichnung"), r.str(s.bezeichnung)},
                                               {QStringLiteral("Standort"), r.str(s.standort)}});
        }
        const int befund = r.toInt(s.befundNr);
        z.setOrt(QStringLiteral("Objekt %1, Befund %2").arg(objekt).arg(befund));
        z.leer(QStringLiteral("Befund"), {{QStringLiteral("LfdNr"), QString::number(befund)},
                                          {QStringLiteral("Art"), r.str(s.befundArt)},
                                          {QStringLiteral("Datum"), platform::dateText(r.date(s.datum))},
                                          {QStringLiteral("Fehlerklasse"), QString::number(r.toInt(s.fehlerklasse))},
                                          {QStringLiteral("Kurztext"), r.str(s.kurztext)},
                                          {QStringLiteral("Text"), r.str(s.text)},
                                          {QStringLiteral("Bild"), r.str(s.bild)}});
    }
    if (objekt >= 0) z.ende();
    z.ende();
}

} // namespace

QString xmlZeichenFehler(const QString& feld) {
    return QStringLiteral("FEHLER:\r\n\r\nDie Exportdatei wurde nicht erstellt.\r\n") + feld +
           QStringLiteral(" enthält ein Steuerzeichen, das in XML nicht stehen darf.\r\nBitte den Text korrigieren.");
}

QByteArray xmlInhalt(const QList<int>& plaetze, const db::Rows& zeilen, int* exportiert, QString* fehler) {
    // written as text and encoded once: faster than the writer's own encoding for a large file
    QString text;
    text.reserve(1024 + int(zeilen.size()) * 256);
    text += QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    {
        Zeilen z(&text);
        const XmlAnbieter& a = xmlAnbieter();
        z.start(QStringLiteral("ehd:ehd"), {{QStringLiteral("ehd_version"), QStringLiteral("1.40")},
                                            {QStringLiteral("xmlns:ehd"), QStringLiteral("urn:ehd/001")},
                                            {QStringLiteral("xmlns"), QStringLiteral("urn:ehd/icd/001")}});
        z.start(QStringLiteral("ehd:header"));
        z.start(QStringLiteral("ehd:provider"));
        z.start(QStringLiteral("ehd:organization"));
        z.v(QStringLiteral("ehd:organization.nm"), QStringLiteral("JYM"));
        z.start(QStringLiteral("ehd:addr"));
        z.v(QStringLiteral("ehd:ADL"), a.name);
        z.v(QStringLiteral("ehd:STR"), a.strasse);
        z.v(QStringLiteral("ehd:HNR"), a.hausNr);
        z.v(QStringLiteral("ehd:ZIP"), a.plz);
        z.v(QStringLiteral("ehd:CTY"), a.ort);
        z.ende();
        z.v(QStringLiteral("ehd:telecom"), QStringLiteral("tel:") + a.telefon);
        z.v(QStringLiteral("ehd:telecom"), QStringLiteral("mailto:") + a.email);
        z.v(QStringLiteral("ehd:telecom"), a.web);
        z.ende();
        z.ende();
        z.start(QStringLiteral("ehd:interface"));
        z.leer(QStringLiteral("ehd:id"), {{QStringLiteral("EX"), QStringLiteral("Kunde")}, {QStringLiteral("RT"), QStringLiteral("1.2.276.0.76.5.109")}});
        z.v(QStringLiteral("ehd:interface.nm"), QStringLiteral("SPP-Daten"));
        z.v(QStringLiteral("ehd:version"), QStringLiteral("1.0"));
        z.v(QStringLiteral("ehd:description"), QStringLiteral("SPP-Exportdatei QVX, Version 22021"));
        z.ende();
        z.ende();
        z.start(QStringLiteral("ehd:body"));
        z.start(QStringLiteral("Platz"));
        // the rows come ordered by playground: one pass finds each playground's stretch
        const std::optional<Spalten> s = zeilen.isEmpty() ? std::nullopt : std::optional<Spalten>(Spalten(zeilen.first()));
        QHash<int, std::pair<qsizetype, qsizetype>> strecke;
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            const int platz = zeilen.at(i).toInt(s->platz);
            auto it = strecke.find(platz);
            if (it == strecke.end())
                strecke.insert(platz, {i, i + 1});
            else
                it->second = i + 1;
        }
        int n = 0;
        for (int platz : plaetze) {
            const auto it = strecke.constFind(platz);
            if (it == strecke.constEnd()) continue;
            ++n;
            sppDaten(z, zeilen, *s, it->first, it->second);
        }
        z.ende();
        z.ende();
        z.ende();
        if (exportiert) *exportiert = n;
        if (!z.fehler().isEmpty()) {
            if (fehler) *fehler = xmlZeichenFehler(z.fehler());
            return {};
        }
    }
    // CR LF line ends in one pass (a replace in place moves the tail once per line)
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.count('\n'));
    for (char c : utf8) {
        if (c == '\n') out.append('\r');
        out.append(c);
    }
    return out;
}

bool xmlSchreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler) {
    const QString p = platform::mapPath(pfad);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QSaveFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.commit()) {
        if (fehler)
            *fehler = QStringLiteral("FEHLER:\r\n\r\nDie Exportdatei\r\n") + core::anzeigePfad(pfad) + QStringLiteral("\r\nkonnte nicht geschrieben werden.\r\n") +
                      f.errorString();
        return false;
    }
    return true;
}

} // namespace exports
