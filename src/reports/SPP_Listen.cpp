/*
 * Produces the defect, citizen-report, care and special-inspection lists, from the database query
 * to the finished PDF. One constructor reads the rows itself, the other is given them; both bring
 * the rows of a group together, fill the header texts and end by looking up the related records
 * for all rows at once. The column that holds the object number depends on the kind of list, and
 * that distinction runs through the query, the picture lookup and the related records. The report
 * is assembled on the first dokument() call and only laid out again on later ones.
 */
#include "reports/SPP_Listen.h"

#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "core/Lesefehler.h"
#include "core/a_ZFkt_SPP.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "report/Output.h"
#include "reports/SPP_Bericht_Ablage.h"

#include <QFileInfo>

namespace reports {

const QString kKeineListenZeilen =
    QStringLiteral("HINWEIS:\r\n\r\nDie Liste enthält keine Einträge.\r\nEs wurde keine Liste erstellt.");

namespace {

const QString kListenFirmenFehler = QStringLiteral(
    "Stammdaten-Fehler\r\n\r\nDie erforderlichen Stammdaten können nicht gelesen werden <FSt_M_002>!");
const QString kListenLeseFehler = QStringLiteral("Die Zeilen der Liste können nicht gelesen werden!");

// For these two kinds a row is an object and LfdNr is the object's number; for the others a row is
// a finding and the object's number is in LfdNr_VAKO010.
bool istObjektListe(BerichtArt a) { return a == BerichtArt::PflegeListe || a == BerichtArt::SonderPruefListe; }

} // namespace

// ---- texts ----

QString listenNummer(const QDate& tag) { return tag.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".001"); }

// The dot sits between month and day here: 5 March 2024 gives "/ 2403.05.001", while
// listenNummer() gives "240305.001".
QString listenNummerKopf(const QDate& tag) {
    return QStringLiteral("/ ") + tag.toString(QStringLiteral("yyMM.dd")) + QStringLiteral(".001");
}

// 5 March 2024 with number 17 gives "05.03.24/17"; an invalid date leaves "/17", so the slash
// still marks the number.
QString datumJahrUndNummer(const QDate& pruefDatum, const QString& nr) {
    if (!pruefDatum.isValid()) return QLatin1Char('/') + nr;
    return pruefDatum.toString(QStringLiteral("dd.MM.yy")) + QLatin1Char('/') + nr;
}

// anzahl includes the finding being printed, so 2 means one further finding and takes the singular
// text, 3 or more the plural; 0 and 1 give no hint.
QString weitereBefundeListe(int anzahl) {
    if (anzahl < 2) return {};
    return anzahl == 2 ? QStringLiteral("-> Beachten Sie den weiteren Befund am Objekt!")
                       : QStringLiteral("-> Beachten Sie die weitere Befunde am Objekt!");
}

// Collects the memo as single lines and joins them at the end: finding text, hint at further
// findings, and for art 'F' the inspector's remark. With "Riss" and a count of 3 the result is
// "Riss", the plural hint and a closing line break; with nothing to say it is an empty string.
QString maengelMemo(const db::Row& z, QChar art, int anzahl) {
    QStringList zeilen;
    const QString lang = z.str(QStringLiteral("Befund1")).trimmed();
    if (!lang.isEmpty()) zeilen << lang;
    if (anzahl > 1) zeilen << weitereBefundeListe(anzahl);
    const QString bemerkung = z.str(QStringLiteral("Bemerkung")).trimmed();
    if (art == QLatin1Char('F') && !bemerkung.isEmpty()) {
        // The blank line separates the remark from the text above it and is left out when the
        // remark comes first.
        if (!zeilen.isEmpty()) zeilen << QString();
        zeilen << QStringLiteral("Prüfer: ") + z.str(QStringLiteral("Vorname")).trimmed() + QLatin1Char(' ') +
                      z.str(QStringLiteral("Nachname")).trimmed();
        zeilen << QStringLiteral("Bemerkung zum Befund:") << bemerkung;
        const int jetzt = z.toInt(QStringLiteral("Letzt_FK")), gefunden = z.toInt(QStringLiteral("Fehlerklasse"));
        // Printed only when a current class is stored and is lower than the one first found: 2
        // against 5 prints >2<, while an equal or higher class prints nothing.
        if (!z.isNull(QStringLiteral("Letzt_FK")) && jetzt < gefunden)
            zeilen << QStringLiteral(">>> Korrigierte Fehlerklasse: >") + QString::number(jetzt) + QStringLiteral("<  korr.am:") +
                          platform::dateText(z.date(QStringLiteral("Letzt_Dat"))).left(10);
    }
    if (zeilen.isEmpty()) return {};
    // The empty last entry turns into a trailing line break in the join; it is added after the
    // empty test, which would otherwise never succeed.
    zeilen << QString();
    return zeilen.join(QLatin1Char('\n'));
}

// "01.03.24" and "31.03.24" give "01.03.24 bis 31.03.24". Equal dates print once, a start without
// an end stands alone, and an end without a start becomes "bis 31.03.24". The texts are compared
// as written, not as dates.
QString zeitraumText(const QString& von, const QString& bis) {
    QString t = von.trimmed();
    const QString b = bis.trimmed();
    if (!b.isEmpty() && b != t) t = t.isEmpty() ? QStringLiteral("bis ") + b : t + QStringLiteral(" bis ") + b;
    return t;
}

QString objektAnzahlText(int n) {
    return QStringLiteral("insgesamt ") + QString::number(n) + (n < 2 ? QStringLiteral(" Objekt") : QStringLiteral(" Objekte"));
}

QString standortZeile(const db::Row& a) {
    QString t = a.str(QStringLiteral("Adr_Strasse")).trimmed();
    // Puts the separator in front of a part only when some text is already there, so missing
    // fields leave no stray commas: without a street the line begins directly with the next part.
    auto dazu = [&t](const QString& teil, const QString& trenner) {
        if (teil.isEmpty()) return;
        t += (t.isEmpty() ? QString() : trenner) + teil;
    };
    dazu(a.str(QStringLiteral("Adr_Zusatz")).trimmed(), QStringLiteral(", "));
    const QString plz = a.str(QStringLiteral("Adr_PLZ")).trimmed();
    // The town is printed only together with a postcode; "Ringweg 4" with postcode 12345 and town
    // Neustadt gives "Ringweg 4, 12345 Neustadt".
    if (!plz.isEmpty()) dazu(plz + QLatin1Char(' ') + a.str(QStringLiteral("Adr_Ort")).trimmed(), QStringLiteral(", "));
    dazu(a.str(QStringLiteral("Adr_OZusatz")).trimmed(), QStringLiteral(" "));
    return t;
}

// Both returns hold exactly three entries (name and address, phone numbers, e-mail), so a caller
// can index them whether or not a contact was found. Street and postcode with town are added only
// when filled; the telephone labels are printed even with no number behind them.
QStringList melderZeilen(const std::optional<db::Row>& k) {
    if (!k) return {QStringLiteral("keine Adressdaten erfasst!"), QString(), QString()};
    QString z1 = k->str(QStringLiteral("Name1")).trimmed() + QLatin1Char(' ') + k->str(QStringLiteral("Name2")).trimmed();
    if (!k->str(QStringLiteral("Strasse")).trimmed().isEmpty()) z1 += QStringLiteral(", ") + k->str(QStringLiteral("Strasse")).trimmed();
    if (!k->str(QStringLiteral("PLZS")).trimmed().isEmpty())
        z1 += QStringLiteral(", ") + k->str(QStringLiteral("PLZS")).trimmed() + QLatin1Char(' ') + k->str(QStringLiteral("Ort")).trimmed();
    return {z1, QStringLiteral("Telefon: ") + k->str(QStringLiteral("Telefon")).trimmed() + QStringLiteral(" | Mobil: ") +
                    k->str(QStringLiteral("Mobil")).trimmed(),
            k->str(QStringLiteral("EMail")).trimmed()};
}

// ---- data ----

int listenPlatzNr(const db::Row& r) {
    // The first positive number wins, in this order. The built-in findings query supplies PlatzNr;
    // the other two names serve rows that come from a caller's query. A zero moves on to the next
    // name, and 0 as the result means that no playground is known.
    for (const char* feld : {"PlatzNr", "Gruppe", "oGruppe"})
        if (const int n = r.toInt(QString::fromLatin1(feld)); n > 0) return n;
    return 0;
}

// Runs the built-in query used when the caller supplies no SQL. Conditions and their values are
// gathered together in w, and the text in front of w.where() holds no placeholder; a "?" added to
// a join would therefore shift the binds.
db::Rows listenZeilen(core::TDataModule01& dm, BerichtArt art, QChar vart, const QDate& von, const QDate& bis, int platz,
                      const QString& auftrag) {
    db::Connection& c = dm.db();
    const QString t010 = core::kundenTabelle(dm, QStringLiteral("VAKO010"));
    db::Conditions w(c.dialect());
    // The customer filter needs both numbers to be positive; otherwise the rows are limited by
    // Mandant but not by customer.
    const bool kunde = dm.GlMandSys > 0 && dm.GlLfdNr001 > 0;
    if (istObjektListe(art)) {
        // the objects of the playground (care list) or of the order (special list), with their playground
        QString sql = QStringLiteral("SELECT o.LfdNr, o.Gruppe, o.ObjektIdNr, o.ObjektBezeichnung, o.ObjektArt, o.BildNr, "
                                     "p.ObjektKlasse AS PlatzArt, p.ObjektBezeichnung AS PlatzName, p.Ort_OT, k.Klasse AS klasse FROM ");
        // The special list starts from the order's entries in VAKO051 and joins the objects to
        // them; the care list starts from the objects directly. Both call the object table o, so
        // the conditions below serve either.
        if (art == BerichtArt::SonderPruefListe) {
            sql += core::kundenTabelle(dm, QStringLiteral("VAKO051")) + QStringLiteral(" a JOIN ") + t010 +
                   QStringLiteral(" o ON o.LfdNr=a.LfdNr_VAKO010");
            w.equals(QStringLiteral("a.AtrNrS"), auftrag);
        } else {
            sql += t010 + QStringLiteral(" o");
        }
        // The inner join drops an object whose Gruppe matches no record, while the outer join
        // keeps an object that has no class entry.
        sql += QStringLiteral(" JOIN ") + t010 + QStringLiteral(" p ON p.LfdNr=o.Gruppe LEFT OUTER JOIN ") +
               db::Resolver(c).table(QStringLiteral("VAKO033")) + QStringLiteral(" k ON k.LfdNr=o.ObjektKlassenId");
        w.equals(QStringLiteral("o.Mandant"), core::mandantNr(dm));
        if (kunde) w.equals(QStringLiteral("o.LfdNr_VAKO001"), dm.GlLfdNr001);
        w.compare(QStringLiteral("o.ObjektArt"), QStringLiteral(">"), 1);
        w.isNull(QStringLiteral("o.LoeDat"));
        // The NULL case has to be spelled out, because in SQL a comparison with NULL is not true
        // and such objects would fall out of the list.
        w.add(QStringLiteral("(o.Dauer_Entf<? OR o.Dauer_Entf IS NULL)"), {9});
        if (platz > 0) w.equals(QStringLiteral("o.Gruppe"), platz);
        // Ort_OT leads the sort because gruppe() groups these lists by it.
        return c.select(sql + w.where() + QStringLiteral(" ORDER BY p.Ort_OT, p.ObjektBezeichnung, o.Gruppe, o.ObjektBezeichnung, o.LfdNr"),
                        w.binds());
    }
    const bool fraglich = vart == QLatin1Char('F');
    QString sql = QStringLiteral(
        "SELECT b.LfdNr, b.LfdNr AS PrfNr, b.LfdNr_VAKO010, b.LfdNr_VAKO001, b.AtrNrS, b.ObjektArt, b.Letzt_FK, b.Fehlerklasse, "
        "b.Prf_Datum, b.Letzt_Dat, b.Kurztext, b.Befund1, b.Befund_Art, b.Bildnummer, o.Gruppe AS PlatzNr, o.ObjektIdNr, "
        "o.ObjektBezeichnung");
    if (fraglich) sql += QStringLiteral(", e.Bemerkung, m.Name2 AS Vorname, m.Name1 AS Nachname");
    sql += QStringLiteral(" FROM ") + core::kundenTabelle(dm, QStringLiteral("VAKO020")) + QStringLiteral(" b JOIN ") + t010 +
           QStringLiteral(" o ON o.LfdNr=b.LfdNr_VAKO010");
    // The inner join limits the list to findings with an entry in VAKO041 and gives one row for
    // each matching entry; the inspector is joined outer, so a finding without a known person
    // stays in.
    if (fraglich)
        sql += QStringLiteral(" JOIN ") + core::kundenTabelle(dm, QStringLiteral("VAKO041")) +
               QStringLiteral(" e ON e.LfdNr_VAKO020=b.LfdNr LEFT OUTER JOIN ") + db::Resolver(c).table(QStringLiteral("VAKO005")) +
               QStringLiteral(" m ON m.LfdNr=b.LfdNr_VAKO005");
    w.equals(QStringLiteral("b.Mandant"), core::mandantNr(dm));
    if (kunde) w.equals(QStringLiteral("o.LfdNr_VAKO001"), dm.GlLfdNr001);
    w.isNull(QStringLiteral("b.LoeDat"));
    w.isNull(QStringLiteral("o.LoeDat"));
    // One valid end is enough to filter: the missing one is replaced by a date far outside, so a
    // start of 1 March 2024 alone runs to the end of 2999. With neither valid, no date condition
    // is added.
    if (von.isValid() || bis.isValid())
        w.days(QStringLiteral("b.Prf_Datum"), von.isValid() ? von : QDate(1900, 1, 1), bis.isValid() ? bis : QDate(2999, 12, 31));
    // Matches findings on the playground itself as well as those on objects that belong to it.
    if (platz > 0) w.add(QStringLiteral("(o.LfdNr=? OR o.Gruppe=?)"), {platz, platz});
    if (art == BerichtArt::Buergermeldung || vart == QLatin1Char('B')) {
        w.equals(QStringLiteral("b.Befund_Art"), QStringLiteral("BM"));
    } else if (fraglich) {
        w.likeCI(QStringLiteral("e.Bemerkung"), QStringLiteral("%>fraglicher%"));
    } else {
        // Keeps current classes from 1 to 6. Letzt_FK is tested, not Fehlerklasse, so a finding
        // first rated 5 and since set to 0 no longer appears.
        w.compare(QStringLiteral("b.Letzt_FK"), QStringLiteral(">"), 0);
        w.compare(QStringLiteral("b.Letzt_FK"), QStringLiteral("<"), 7);
    }
    return c.select(sql + w.where() + QStringLiteral(" ORDER BY o.Gruppe, o.ObjektArt, o.LfdNr, b.Prf_Datum, b.LfdNr"), w.binds());
}

// Reads the description texts of all given objects in one query and sorts them into a Beschreibung
// for each. An object with no matching text gets no entry in the result, so callers must expect
// missing keys.
QHash<int, Beschreibung> beschreibungen(core::TDataModule01& dm, const QList<int>& objekte) {
    QHash<int, Beschreibung> out;
    if (objekte.isEmpty()) return out;
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    w.in(QStringLiteral("LfdNr_VAKO010"), objekte);
    w.inCI(QStringLiteral("SA"), {QStringLiteral("ORMasch"), QStringLiteral("OMass"), QStringLiteral("OMass2"), QStringLiteral("OFlaeche"),
                                  QStringLiteral("ORBem")});
    QHash<int, QHash<QString, QString>> erste;   // object -> kind -> first text
    for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr_VAKO010, SA, Text FROM ") +
                                         core::kundenTabelle(dm, QStringLiteral("VAKO018")) + w.where() +
                                         QStringLiteral(" ORDER BY LfdNr_VAKO010, LfdNr"),
                                     w.binds())) {
        QHash<QString, QString>& o = erste[r.toInt(QStringLiteral("LfdNr_VAKO010"))];
        // The query matches the kinds regardless of case, so the key is lowered to fit the
        // lower-case lookups below.
        const QString sa = r.str(QStringLiteral("SA")).trimmed().toLower();
        // Only the first text of a kind is kept; the ORDER BY makes that the one with the lowest
        // LfdNr.
        if (!o.contains(sa)) o.insert(sa, r.str(QStringLiteral("Text")).trimmed());
    }
    for (auto it = erste.cbegin(); it != erste.cend(); ++it) {
        const QHash<QString, QString>& o = it.value();
        Beschreibung b;
        // reinigungBekannt separates "no entry" from "entry other than maschinell"; without it
        // both would read as maschinell being false.
        if (o.contains(QStringLiteral("ormasch"))) {
            b.reinigungBekannt = true;
            b.maschinell = o.value(QStringLiteral("ormasch")) == QLatin1String("maschinell");
        }
        // The order of this table is the order of the lines, whatever order the texts were read
        // in.
        const std::pair<const char*, const char*> zeilen[] = {{"omass", "Gesamt-Abmass [LxBxH]:"},
                                                               {"omass2", "Objekt-Fläche [m²]:"},
                                                               {"oflaeche", "Fläche [m²]:"}};
        for (const auto& [sa, ueber] : zeilen) {
            const QString wert = o.value(QString::fromLatin1(sa));
            // Skipping before either append keeps ueberschriften and werte the same length, so
            // that index i in one belongs to index i in the other.
            if (wert.isEmpty()) continue;
            b.ueberschriften << QString::fromUtf8(ueber);
            b.werte << wert;
        }
        b.bemerkung = o.value(QStringLiteral("orbem"));
        out.insert(it.key(), b);
    }
    return out;
}

// ---- the list ----

TFrmSPP_Liste::TFrmSPP_Liste(core::TDataModule01& dm, const QVariantMap& u_Query, QChar u_vart, BerichtArt art, const QString& u_titel4,
                             const QString& u_prf_dat_von, const QString& u_prf_dat_bis, const QString& u_atrnr, int u_objekt_nr,
                             const QDateTime& jetzt)
    : s_atrnr(u_atrnr), dm_(dm), vart_(u_vart.toUpper()), art_(art), titel4_(u_titel4), von_(u_prf_dat_von), bis_(u_prf_dat_bis),
      objektNr_(u_objekt_nr), jetzt_(jetzt) {
    // The rows must be in place before einrichten(), which counts them and looks up their objects.
    // lesen() also does the grouping, so ordnen() is not called again here.
    lesen(u_Query);
    einrichten();
}

TFrmSPP_Liste::TFrmSPP_Liste(core::TDataModule01& dm, db::Rows rows, QChar u_vart, BerichtArt art, const QString& u_titel4,
                             const QString& u_prf_dat_von, const QString& u_prf_dat_bis, const QString& u_atrnr, int u_objekt_nr,
                             const QDateTime& jetzt)
    : s_atrnr(u_atrnr), dm_(dm), vart_(u_vart.toUpper()), art_(art), titel4_(u_titel4), von_(u_prf_dat_von), bis_(u_prf_dat_bis),
      objektNr_(u_objekt_nr), jetzt_(jetzt), rows_(report::withDistinctNames(rows)) {
    // Rows handed in have not passed through lesen(), so they are grouped here before anything
    // relies on their order.
    ordnen();
    einrichten();
}

QString TFrmSPP_Liste::titel() const {
    return art_ == BerichtArt::Buergermeldung ? QStringLiteral("Prüfbericht") : QStringLiteral("Mängelliste");
}

QString TFrmSPP_Liste::autor() const {
    return art_ == BerichtArt::Buergermeldung ? QStringLiteral("Quorvik|Spielplatz") : QStringLiteral("JYMGmbH");
}

// A caller's SQL with its binds takes precedence; an empty one selects listenZeilen(), with the
// period texts turned into dates and the order number falling back to dm_.GlAtrNrS.
void TFrmSPP_Liste::lesen(const QVariantMap& abfrage) {
    try {
        const QString sql = abfrage.value(QStringLiteral("sql")).toString();
        const QString auftrag = s_atrnr.isEmpty() ? dm_.GlAtrNrS : s_atrnr;
        rows_ = report::withDistinctNames(
            sql.isEmpty() ? listenZeilen(dm_, art_, vart_, platform::dateFromText(von_), platform::dateFromText(bis_), objektNr_, auftrag)
                          : dm_.db().select(sql, abfrage.value(QStringLiteral("binds")).toList()));
        ordnen();
    } catch (const db::DbError& e) {
        // Lets a caller tell a failed read from a list that is merely empty. Construction still
        // goes on to einrichten(), so the header is filled in either case.
        gelesen_ = false;
        core::zeigeLesefehler(e, kListenLeseFehler);
    }
}

// Returns the key by which ordnen() brings rows together: the playground number, the report number
// or the trimmed Ort_OT. Rows without a playground number share the group "0".
QString TFrmSPP_Liste::gruppe(const db::Row& r) const {
    switch (art_) {
    case BerichtArt::MaengelListe: return QString::number(listenPlatzNr(r));
    case BerichtArt::Buergermeldung: {
        // one group per report
        const QString n = r.str(QStringLiteral("LfdNr_1"));
        return n.isEmpty() ? r.str(QStringLiteral("prfNr")) : n;
    }
    default: return r.str(QStringLiteral("Ort_OT")).trimmed();
    }
}

// A caller's order that does not follow the group (the board sorts by its grid) would print a group's
// head again for each of its runs: rows of one group are brought together, groups in the order they
// first appear, rows within a group in the caller's order.
void TFrmSPP_Liste::ordnen() {
    // The hash has no order of its own, so folge remembers when each group first appeared. Rows of
    // groups 7, 3, 7 come out as 7, 7, 3, with the two rows of group 7 in their former order.
    QList<QString> folge;
    QHash<QString, db::Rows> teile;
    for (const db::Row& r : rows_) {
        const QString g = gruppe(r);
        if (!teile.contains(g)) folge << g;
        teile[g] << r;
    }
    db::Rows neu;
    neu.reserve(rows_.size());
    for (const QString& g : folge) neu << teile.value(g);
    rows_ = neu;
}

void TFrmSPP_Liste::einrichten() {
    // The first existing file wins, so a .png logo is preferred to a .jpg and that to a .bmp; with
    // none found s_logoname is left untouched.
    for (const QString& endung : {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".bmp")}) {
        const QString f = dm_.paths.tableFile(QStringLiteral("logo_") + dm_.GlMandant + endung);
        if (!f.isEmpty() && QFileInfo::exists(f)) {
            s_logoname = f;
            break;
        }
    }
    // care and special lists are rows of objects, the others of findings
    const bool objektZeilen = art_ == BerichtArt::PflegeListe || art_ == BerichtArt::SonderPruefListe;
    // Object numbers are taken from the column that fits the kind of row; using LfdNr for a
    // findings list would pass finding numbers as objects.
    bilder_ = berichtsBilder(dm_, objektKunden(dm_, objekteDerZeilen(rows_, objektZeilen ? QStringLiteral("LfdNr") : QStringLiteral("LfdNr_VAKO010"))));

    const auto& p = dm_.paths;
    switch (art_) {
    case BerichtArt::MaengelListe: {
        // the customer's or own company's lines
        try {
            if (dm_.GlMandSys <= 0) {
                const auto f = dm_.db().first(QStringLiteral("SELECT Mandant, Name1, Name2, Strasse, PLZ, Ort FROM VAKO013 WHERE LfdNr=1"));
                if (!f) {
                    // A missing company record is reported as an error, whereas a missing customer
                    // further down only puts a placeholder text in the header.
                    platform::MessageService::error(kListenFirmenFehler);
                } else {
                    kopf.titel3 = kopf.kopfName = f->str(QStringLiteral("Name1"));
                    kopf.betreiber = f->str(QStringLiteral("Name2"));
                    kopf.strasse = f->str(QStringLiteral("Strasse"));
                    kopf.ort = kopf.kopfOrt = f->str(QStringLiteral("PLZ")) + QLatin1Char(' ') + f->str(QStringLiteral("Ort"));
                    kopf.kopfNr = f->str(QStringLiteral("Mandant"));
                }
            } else {
                const auto k = dm_.db().first(QStringLiteral("SELECT KdNr, Name1, Name2, Strasse, PLZS, Ort FROM ") +
                                                  db::Resolver(dm_.db()).table(QStringLiteral("VAKO001")) + QStringLiteral(" WHERE LfdNr=?"),
                                              {dm_.GlLfdNr001});
                if (!k) {
                    kopf.kopfName = QStringLiteral("keine Kundendaten");
                } else {
                    kopf.titel3 = kopf.kopfName = k->str(QStringLiteral("Name1"));
                    kopf.betreiber = k->str(QStringLiteral("Name2"));
                    kopf.strasse = k->str(QStringLiteral("Strasse"));
                    kopf.ort = kopf.kopfOrt = k->str(QStringLiteral("PLZS")) + QLatin1Char(' ') + k->str(QStringLiteral("Ort"));
                    kopf.kopfNr = k->str(QStringLiteral("KdNr"));
                }
            }
        } catch (const db::DbError& e) {
            // Caught here rather than around the whole function, so the titles below are still set
            // and the list goes on without its address lines.
            core::zeigeLesefehler(e, kListenFirmenFehler);
        }
        const bool fraglich = vart_ == QLatin1Char('F');
        kopf.titel1 = fraglich ? QStringLiteral("Spielplatz-Befund-Liste ") : QStringLiteral("Spielplatz-Mängel-Liste ");
        // Texts preset in paths take precedence: VuString2 for the second title and VuString3 for
        // the fourth. Only when they are empty do the names from dm_ and the standard wording
        // apply.
        kopf.titel2 = p.VuString2.isEmpty() ? dm_.GlKName1 + QLatin1Char(' ') + dm_.GlKName2 : p.VuString2;
        kopf.titel4 = !p.VuString3.isEmpty() ? p.VuString3
                      : fraglich              ? QStringLiteral(">fragliche Befunde< ")
                                              : QStringLiteral("Festgestellte Mängel ");
        kopf.erstelltVon = dm_.FName;
        kopf.befundDatum = p.VuString4;
        break;
    }
    case BerichtArt::Buergermeldung:
        kopf.titel1 = dm_.GlKName1;
        kopf.titel2 = QStringLiteral("Bürgermeldungen ");
        kopf.titel3 = QStringLiteral("Von Bürgern im Zeitraum gemeldete Mängel");
        // The period is shown from the texts as they were passed in; they are not converted to
        // dates here.
        kopf.zeitraum = zeitraumText(von_, bis_);
        break;
    default: {
        const bool pflege = art_ == BerichtArt::PflegeListe;
        const QString auftrag = s_atrnr.isEmpty() ? dm_.GlAtrNrS : s_atrnr;
        // Stored back so that dateiName() sees the fallback order number as well.
        s_atrnr = auftrag;
        kopf.titel1 = pflege ? QStringLiteral("Objekt-Pflege-Liste") : QStringLiteral("Sonder-Prüfungs-Liste");
        kopf.titel2 = titel4_;
        kopf.kopfName = pflege ? QStringLiteral("Pflegeliste") : kopf.titel1;
        // An order number turns the list into an order: a care list headed "Objekt-Pflege-Liste"
        // with kopfName "Pflegeliste" then carries "Objektpflege-Auftrag" in both places.
        if (!auftrag.isEmpty()) kopf.titel1 = kopf.kopfName = pflege ? QStringLiteral("Objektpflege-Auftrag") : QStringLiteral("Sonderprüfungs-Auftrag");
        kopf.auftraggeber = dm_.FName;
        kopf.agStrasse = dm_.FStrasse;
        kopf.agOrt = dm_.FPLZ + QLatin1Char(' ') + dm_.FOrt;
        kopf.agKontakt = QStringLiteral("Tel.: ") + dm_.FTelefon + QStringLiteral("  eMail: ") + dm_.FeMail;
        kopf.anzahl = objektAnzahlText(int(rows_.size()));
        break;
    }
    }
    nachschlagen();
}

// Collects the distinct numbers from all rows in one pass and then fetches each kind of record
// with a single query, instead of querying for each row. Which lookups are filled depends on the
// kind of list, and the early returns leave the others empty.
void TFrmSPP_Liste::nachschlagen() {
    if (rows_.isEmpty()) return;
    try {
        db::Connection& c = dm_.db();
        const QString t010 = core::kundenTabelle(dm_, QStringLiteral("VAKO010"));
        QList<int> plaetze, objekte, kontakte;
        // Drops numbers that are not positive and repeats: 4, 4, 0, 9 leaves 4, 9. The IN
        // conditions and the check for missing playgrounds thus see each number once.
        auto merke = [](QList<int>& l, int n) {
            if (n > 0 && !l.contains(n)) l << n;
        };
        for (const db::Row& r : rows_) {
            if (istObjektListe(art_)) {
                merke(plaetze, r.toInt(QStringLiteral("Gruppe")));
                merke(objekte, r.toInt(QStringLiteral("LfdNr")));
            } else {
                merke(plaetze, listenPlatzNr(r));
                merke(objekte, r.toInt(QStringLiteral("LfdNr_VAKO010")));
                // A row that has the column lfdnr_mld names its reporter there; otherwise the
                // customer number stands in as the contact.
                merke(kontakte, r.has(QStringLiteral("lfdnr_mld")) ? r.toInt(QStringLiteral("lfdnr_mld")) : r.toInt(QStringLiteral("LfdNr_VAKO001")));
            }
        }
        if (istObjektListe(art_)) {
            // site addresses of the playgrounds, description lines of the objects: one query each
            db::Conditions a(c.dialect());
            a.in(QStringLiteral("LfdNr"), plaetze);
            // VAKO012 is searched with the playground numbers themselves, so standorte_ is keyed
            // by the same number as Gruppe in the rows.
            for (const db::Row& r : c.select(QStringLiteral("SELECT * FROM ") + core::kundenTabelle(dm_, QStringLiteral("VAKO012")) + a.where(),
                                             a.binds()))
                standorte_.insert(r.toInt(QStringLiteral("LfdNr")), standortZeile(r));
            beschreibung_ = beschreibungen(dm_, objekte);
            return;
        }
        db::Conditions p(c.dialect());
        p.in(QStringLiteral("LfdNr"), plaetze);
        for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr, ObjektIdNr, ObjektBezeichnung FROM ") + t010 + p.where(), p.binds()))
            plaetze_.insert(r.toInt(QStringLiteral("LfdNr")), r);
        // Playgrounds that the query did not return are reported one by one, but the list is still
        // built without them.
        for (int n : plaetze)
            if (!plaetze_.contains(n))
                platform::MessageService::error(QStringLiteral(
                    "Objekt-Stammdaten-Fehler\r\n\r\nDie erforderlichen Spielplatz-Stammdaten können nicht gelesen werden <SPP_B_002>!"));
        // Only this list needs the contacts; it returns before the count of findings, so anzahl_
        // stays empty for it.
        if (art_ == BerichtArt::Buergermeldung) {
            db::Conditions k(c.dialect());
            k.in(QStringLiteral("LfdNr"), kontakte);
            for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr, Name1, Name2, Strasse, PLZS, Ort, Telefon, Mobil, EMail FROM ") +
                                                 db::Resolver(c).table(QStringLiteral("VAKO001")) + k.where(),
                                             k.binds()))
                kontakte_.insert(r.toInt(QStringLiteral("LfdNr")), r);
            return;
        }
        // findings of each object per order, counted as the inspection report counts them
        anzahl_ = befundeJeObjektUndAuftrag(dm_, objekte);
    } catch (const db::DbError& e) {
        // gelesen_ is left alone: the rows themselves were read, and whatever was looked up before
        // the failure remains in use.
        core::zeigeLesefehler(e, kListenLeseFehler);
    }
}

QImage TFrmSPP_Liste::bild(const QString& datei, const QSizeF& boxMm) {
    return bildAusCache(decodiert_, datei, boxMm, hoheBildqualitaet, core::bildAblagen(dm_));
}

// The list's letter decides the identifiers from kennungen() and, through pdfMitAuftrag, whether
// the order number becomes part of the name. The playground number and designation are added only
// for a positive objektNr_.
QString TFrmSPP_Liste::dateiName(const QDateTime& zeit) const {
    QChar buchstabe = QLatin1Char('M');
    if (art_ == BerichtArt::Buergermeldung) buchstabe = QLatin1Char('B');
    else if (art_ == BerichtArt::PflegeListe) buchstabe = QLatin1Char('X');
    else if (art_ == BerichtArt::SonderPruefListe) buchstabe = QLatin1Char('S');
    const Kennungen k = kennungen(buchstabe);
    NamensTeile t;
    t.kennung = k.pdf;
    t.mandant = dm_.GlMandant;
    t.platzNr = objektNr_ > 0 ? QString::number(objektNr_) : QString();
    t.auftrag = k.pdfMitAuftrag ? s_atrnr : QString();
    t.listenArt = buchstabe;
    if (objektNr_ > 0) {
        try {
            const db::Rows p = core::SQL_VAKO010_Einzel(dm_, objektNr_);
            // The designation is an extra: if nothing is found or the query fails, the name is
            // built without it and no message appears.
            if (!p.isEmpty()) t.bezeichnung = p.first().str(QStringLiteral("ObjektBezeichnung"));
        } catch (const db::DbError&) {
        }
    }
    return berichtsName(t, zeit);
}

// aufbauen() and bilderVorladen() run on the first call only, while the picture quality is passed
// on and the layout computed each time, for instance once for a preview and again for the PDF.
report::Document TFrmSPP_Liste::dokument() {
    if (!aufgebaut_) {
        aufbauen();
        bilderVorladen();
        aufgebaut_ = true;
    }
    // Cleared before every layout, so a repeated run starts from the same state as the first and
    // not from the pictures the previous run ended with.
    letztesBild1_.clear();
    letztesBild2_.clear();
    report_.setLosslessPictures(hoheBildqualitaet);
    return report::layout(report_);
}

bool TFrmSPP_Liste::pdfSchreiben(const platform::DateiImOrdner& ziel, QString* fehler) {
    // Tested before dokument(), so an empty list is neither assembled nor written. fehler may be
    // null, in which case only the return value tells of the refusal.
    if (rows_.isEmpty()) {
        // an empty list is no file
        if (fehler) *fehler = kKeineListenZeilen;
        return false;
    }
    return report::writePdf(dokument(), ziel, fehler);
}

} // namespace reports
