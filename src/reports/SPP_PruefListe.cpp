/*
 * Collects what the checklist and the inventory list print and turns database values into display
 * text. The constructor runs einrichten, which reads the heading and then calls nachschlagen to
 * fill the hashes keyed by object number. The layout code reads those hashes later, when dokument
 * lays out the report; the bands are built once, on the first call. Database errors in the heading
 * and lookup queries are caught and shown, so the object is still constructed and prints what had
 * been read until then.
 */
#include "reports/SPP_PruefListe.h"
#include "core/Feldlaenge.h"

#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "core/Lesefehler.h"
#include "core/a_ZFkt_SPP.h"
#include "db/Conditions.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "report/Output.h"
#include "reports/SPP_Bericht_Ablage.h"

#include <QFileInfo>
#include <QLocale>

namespace reports {

namespace {

const QString kPlListeSppFehler = QStringLiteral(
    "Objekt-Stammdaten-Fehler\r\n\r\nDie erforderlichen Spielplatz-Stammdaten können nicht gelesen werden <SPP_P_002>!");
const QString kPlListeFirmenFehler = QStringLiteral(
    "Firmen-Stammdaten-Fehler\r\n\r\nDie erforderlichen Firmen-Stammdaten können nicht gelesen werden <Re_001>!");
const QString kPlListeLeseFehler = QStringLiteral("Die Daten der Prüfliste können nicht gelesen werden!");

// German decimal comma without thousands separators: 1234.5 becomes "1234,50".
QString betragText(double v) {
    QLocale l(QLocale::German);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', 2);
}

} // namespace

QString pruefErgebnisText(int fk) {
    if (fk == 0) return QStringLiteral("> ungeprüft <");
    if (fk == 1) return QStringLiteral("> o.B. <");
    return QStringLiteral("> ") + QString::number(fk) + QStringLiteral(" <");
}

QString datumNach1950(const QVariant& v) {
    const QDate d = db::dateOf(v);
    // The limit itself is excluded: 01.01.1950 yields "", 02.01.1950 is printed.
    if (!d.isValid() || d <= QDate(1950, 1, 1)) return {};
    return platform::dateText(d).left(10);
}

QString kostenText(const db::Rows& kosten) {
    if (kosten.isEmpty()) return QStringLiteral("Kosten: noch keine Kostendaten erfasst.");
    QString t = QStringLiteral("Erfasste Kosten:\n");
    for (const db::Row& r : kosten) {
        t += r.dateTime(QStringLiteral("BelegDat")).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral("    ") +
             betragText(r.toDouble(QStringLiteral("Betrag")));
        // A Kostenart other than these three adds no label, and the amount is followed directly by
        // the Vorgang.
        const QString art = r.str(QStringLiteral("Kostenart"));
        if (art == QLatin1String("Kauf")) t += QStringLiteral("  (Kauf)  ");
        else if (art == QLatin1String("Herstellung")) t += QStringLiteral("  (Herstellung) ");
        else if (art == QLatin1String("Aufstellung")) t += QStringLiteral("  (Aufstellung) ");
        QString vorgang = r.str(QStringLiteral("Vorgang"));
        // A Vorgang of up to 50 characters passes unchanged, a longer one keeps its first 50, so
        // that each cost entry stays short.
        if (core::zeichenZahl(vorgang.trimmed()) > 50) vorgang = core::ersteZeichen(vorgang, 50);
        t += QStringLiteral("  ") + vorgang + QLatin1Char('\n');
    }
    return t;
}

QString allgemeineDaten(const db::Row& a) {
    // ZielAlter and SchildAngaben are strings of flags, one character per entry, with '1' for set.
    // The size check lets a short or empty string count as not set. "1010" as ZielAlter gives "bis
    // 6 Jahre  15 - 18 Jahre  ".
    auto an = [](const QString& s, int i) { return i < s.size() && s.at(i) == QLatin1Char('1'); };
    QStringList z;
    // Lines keep the form caption, tab, value, because memoHtml splits them at the first tab.
    // Further tabs before the value are dropped there, so one or two make no difference on paper.
    z << QStringLiteral("Umgebung: \t") + a.str(QStringLiteral("Umgebung"));
    z << QStringLiteral("Platz-Art: \t\t") + a.str(QStringLiteral("Platzart"));
    z << QStringLiteral("Zielgruppe: \t") + a.str(QStringLiteral("ZielGruppe"));
    QString alter;
    const QString za = a.str(QStringLiteral("ZielAlter"));
    const QStringList stufen{QStringLiteral("bis 6 Jahre  "), QStringLiteral("7 - 14 Jahre  "), QStringLiteral("15 - 18 Jahre  "),
                             QStringLiteral("Erwachsene  ")};
    for (int i = 0; i < 4; ++i)
        if (an(za, i)) alter += stufen.at(i);
    z << QStringLiteral("  Altersbereich: \t") + alter;
    z << QStringLiteral("Eingang: \t\t") + a.str(QStringLiteral("Eingang"));
    z << QStringLiteral("Umfriedung: \t") + a.str(QStringLiteral("Umfriedung"));
    z << QStringLiteral("Nutzung: \t\t") + a.str(QStringLiteral("Nutzung"));
    z << QStringLiteral("Hygiene: \t\t") + a.str(QStringLiteral("Hygiene"));
    const QString bem = a.str(QStringLiteral("Bemerkung"));
    z << QStringLiteral("Bemerkung: \t") + (bem.isEmpty() ? QStringLiteral("k.A.") : bem);
    const QString bew = a.str(QStringLiteral("Bewertung"));
    if (!bew.isEmpty()) z << QString() << QStringLiteral("Allgemeine Bewertung:\t>") + bew + QLatin1Char('<');
    z << QString();
    if (a.toInt(QStringLiteral("Schild")) == 0) {
        z << QStringLiteral("Spielplatz-Schild:\tnicht vorhanden");
    } else {
        z << QStringLiteral("Spielplatz-Schild:\t");
        // Without SchildAngaben the six detail lines are left out altogether; with it, a flag that
        // is not set prints "k.A.". The leading tab of each line makes memoHtml indent it below
        // the sign's caption.
        const QString sa = a.str(QStringLiteral("SchildAngaben"));
        if (!sa.isEmpty()) {
            const QStringList titel{QStringLiteral("Adresse: \t\t"),       QStringLiteral("Spielplatz-Ident: \t"),
                                    QStringLiteral("Altersbereich: \t"),   QStringLiteral("Zeitangaben: \t"),
                                    QStringLiteral("Notfall-Telefon: \t"), QStringLiteral("Ansprechpartner: \t")};
            for (int i = 0; i < titel.size(); ++i)
                z << QStringLiteral("\t") + titel.at(i) + (an(sa, i) ? QStringLiteral("vorhanden") : QStringLiteral("k.A."));
        }
    }
    z << QString();
    return z.join(QLatin1Char('\n'));
}

bool istSandflaeche(const QString& bezeichnung) { return bezeichnung.toLower().contains(QStringLiteral("sand")); }

// Every requested object gets an entry, even one without VAKO018 rows, which then keeps "k.A." as
// its dimensions and empty texts elsewhere. The layout relies on this, since it prints the sand
// block for each object found in the hash.
QHash<int, Sandflaeche> sandflaechen(core::TDataModule01& dm, const QList<int>& objekte) {
    QHash<int, Sandflaeche> out;
    if (objekte.isEmpty()) return out;
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    w.in(QStringLiteral("LfdNr_VAKO010"), objekte);
    w.inCI(QStringLiteral("SA"), {QStringLiteral("OMass"), QStringLiteral("OMass2"), QStringLiteral("OMass3"), QStringLiteral("OMassKG"),
                                  QStringLiteral("ORMasch"), QStringLiteral("ORBem")});
    // object -> kind -> texts in the order of their rows
    QHash<int, QHash<QString, QStringList>> zeilen;
    // Sorting by LfdNr within the object decides which text erste returns when a kind occurs more
    // than once. SA is matched without regard to case, so it is trimmed and lowered here to fit
    // the lower-case keys used below.
    for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr_VAKO010, SA, Text FROM ") + core::kundenTabelle(dm, QStringLiteral("VAKO018")) +
                                         w.where() + QStringLiteral(" ORDER BY LfdNr_VAKO010, LfdNr"),
                                     w.binds()))
        zeilen[r.toInt(QStringLiteral("LfdNr_VAKO010"))][r.str(QStringLiteral("SA")).trimmed().toLower()] << r.str(QStringLiteral("Text"));
    for (int o : objekte) {
        const QHash<QString, QStringList> z = zeilen.value(o);
        Sandflaeche s;
        // value() on the hash and on the list both fall back to empty, so a kind without rows
        // gives an empty string.
        auto erste = [&z](const char* sa) { return z.value(QString::fromLatin1(sa)).value(0); };
        if (!erste("omass").isEmpty()) s.abmasse = erste("omass");
        // the area counts only when it is the object's one area line
        const QStringList fl = z.value(QStringLiteral("omass2"));
        if (fl.size() == 1 && !fl.first().isEmpty()) s.flaeche = fl.first() + QStringLiteral(" m²");
        if (!erste("omass3").trimmed().isEmpty()) s.volumen = erste("omass3") + QStringLiteral(" m³");
        if (!erste("omasskg").isEmpty()) s.gewicht = erste("omasskg") + QStringLiteral(" Kg");
        // Three outcomes: no ORMasch row leaves the text empty, a first text of exactly
        // "maschinell" gives "JA", and anything else gives "NEIN".
        if (z.contains(QStringLiteral("ormasch")))
            s.maschinell = erste("ormasch") == QLatin1String("maschinell") ? QStringLiteral("JA") : QStringLiteral("NEIN");
        s.bemerkung = erste("orbem");
        out.insert(o, s);
    }
    return out;
}

// ---- the form ----

TFrmSPP_PruefListe::TFrmSPP_PruefListe(core::TDataModule01& dm, db::Rows rows, QChar u_vart, const QString& u_prf_dat_von,
                                       const QString& u_prf_dat_bis, const QString& u_atrnr, const QString& u_part, int u_objekt_nr,
                                       const QDateTime& jetzt)
    : s_atrnr(u_atrnr), s_part(u_part), dm_(dm), vart_(u_vart.toUpper()), von_(u_prf_dat_von), bis_(u_prf_dat_bis),
      objektNr_(u_objekt_nr), jetzt_(jetzt), rows_(std::move(rows)) {
    // Must stay in the body: einrichten uses rows_, vart_, objektNr_ and jetzt_, which the
    // initialiser list has set by now.
    einrichten();
}

void TFrmSPP_PruefListe::einrichten() {
    const QString logo = dm_.paths.tableFile(QStringLiteral("logo_") + dm_.GlMandant + QStringLiteral(".png"));
    // s_logoname stays empty when the file does not exist, and the layout then hides both logo
    // pictures.
    if (!logo.isEmpty() && QFileInfo::exists(logo)) s_logoname = logo;
    bilder_ = berichtsBilder(dm_, objektKunden(dm_, objekteDerZeilen(rows_, QStringLiteral("LfdNr"))));

    kopf.titel1 = dm_.GlKName1;
    try {
        // The row read is not used; the query just checks that the company record exists, with
        // record 1 standing in when GlFirmenNr is not positive. The printed name comes from
        // GlKName1, so a failure costs a message and not the title.
        if (!dm_.db().first(QStringLiteral("SELECT Name1 FROM VAKO013 WHERE LfdNr=?"), {dm_.GlFirmenNr > 0 ? dm_.GlFirmenNr : 1}))
            platform::MessageService::error(kPlListeFirmenFehler);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, kPlListeFirmenFehler);
    }
    const bool pruef = vart_ == QLatin1Char('P');
    kopf.titel2 = pruef ? QStringLiteral("Spielplatz-Prüf-Liste ") : QStringLiteral("Spielplatz-Objekt-Liste ");
    kopf.titel4 = pruef ? s_part : QString();
    // Year and month, then day, then a fixed suffix: 9 March 2031 gives "3103.09.001". It appears
    // in the page header from page 2.
    kopf.listenNr = jetzt_.date().toString(QStringLiteral("yyMM.dd")) + QStringLiteral(".001");
    if (objektNr_ > 0) {
        try {
            const db::Rows p = core::SQL_VAKO010_Einzel(dm_, objektNr_);
            // A missing playground is reported but does not stop the run: the address is still
            // looked up, and the heading fields set below stay empty.
            if (p.isEmpty()) {
                platform::MessageService::error(kPlListeSppFehler);
            } else {
                const db::Row& r = p.first();
                kopf.platzNr = QStringLiteral("Spielplatz-Nr: ") + r.str(QStringLiteral("ObjektIdNr"));
                kopf.titel3 = kopf.platzName = r.str(QStringLiteral("ObjektBezeichnung"));
                kopf.platzIdent = r.str(QStringLiteral("ObjektIdNr"));
                kopf.platzStandort = r.str(QStringLiteral("ObjektStandort"));
                kopf.platzBildNr = r.str(QStringLiteral("BildNr"));
                // sppIdent holds the LfdNr, which also forms the key of the playground's picture,
                // whereas platzIdent holds the ObjektIdNr shown to the reader. The two must not be
                // swapped.
                kopf.sppIdent = r.str(QStringLiteral("LfdNr"));
            }
            const db::Rows a = core::SQL_VAKO012(dm_, objektNr_);
            if (!a.isEmpty()) {
                const db::Row& r = a.first();
                kopf.strasse = r.str(QStringLiteral("Adr_Strasse"));
                if (!r.str(QStringLiteral("Adr_Zusatz")).isEmpty()) kopf.strasse += QStringLiteral(" - ") + r.str(QStringLiteral("Adr_Zusatz"));
                kopf.ort = r.str(QStringLiteral("Adr_PLZ")) + QLatin1Char(' ') + r.str(QStringLiteral("Adr_Ort"));
                if (!r.str(QStringLiteral("Adr_OZusatz")).isEmpty()) kopf.ort += QStringLiteral(" / ") + r.str(QStringLiteral("Adr_OZusatz"));
            }
        } catch (const db::DbError& e) {
            core::zeigeLesefehler(e, kPlListeSppFehler);
        }
    }
    nachschlagen();
}

// What the request's rows do not carry (maker, dates, picture), the costs, the playground's general data and
// the sand areas: one query each for the whole list.
void TFrmSPP_PruefListe::nachschlagen() {
    // objekte takes each positive LfdNr once, in row order, so repeated rows do not lengthen the
    // IN lists.
    QList<int> objekte, sand;
    for (const db::Row& r : rows_) {
        const int o = r.toInt(QStringLiteral("LfdNr"));
        if (o > 0 && !objekte.contains(o)) objekte << o;
    }
    // With no usable row but a playground number, the run goes on, because the general data
    // further down depends on objektNr_ alone.
    if (objekte.isEmpty() && objektNr_ <= 0) return;
    try {
        db::Connection& c = dm_.db();
        const int mandant = core::mandantNr(dm_);
        if (!objekte.isEmpty()) {
            db::Conditions w(c.dialect());
            w.in(QStringLiteral("LfdNr"), objekte);
            for (const db::Row& o : c.select(QStringLiteral("SELECT LfdNr, ObjektArt, ObjektBezeichnung, ObjektIdNr, ObjektKlasse, ObjektStandort, "
                                                            "Fehlerklasse, FallSchutz, Hersteller, Garantie, Inbetrieb, EntferntDat, BildNr FROM ") +
                                                 core::kundenTabelle(dm_, QStringLiteral("VAKO010")) + w.where(),
                                             w.binds()))
                stamm_.insert(o.toInt(QStringLiteral("LfdNr")), o);
            // Needs stamm_ filled first, as the designation decides. An object without a VAKO010
            // row has an empty designation here and gets no sand block.
            for (int o : objekte)
                if (istSandflaeche(stamm_.value(o).str(QStringLiteral("ObjektBezeichnung")))) sand << o;
            // Costs appear in the inventory bands and not in the checklist, so kind 'P' is spared
            // the query.
            if (vart_ == QLatin1Char('O')) {
                db::Conditions k(c.dialect());
                k.in(QStringLiteral("LfdNr_VAKO010"), objekte);
                k.equals(QStringLiteral("Mandant"), mandant);
                k.isNull(QStringLiteral("LoeDat"));
                QHash<int, db::Rows> je;
                for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr_VAKO010, BelegDat, Betrag, Vorgang, Kostenart FROM ") +
                                                     core::kundenTabelle(dm_, QStringLiteral("VAKO015")) + k.where() +
                                                     QStringLiteral(" ORDER BY LfdNr_VAKO010, LfdNr"),
                                                 k.binds()))
                    je[r.toInt(QStringLiteral("LfdNr_VAKO010"))] << r;
                // Inserted for every object: one without cost rows passes an empty list and so
                // gets the sentence that no costs are recorded yet.
                for (int o : objekte) kosten_.insert(o, kostenText(je.value(o)));
            }
            sand_ = sandflaechen(dm_, sand);
        }
        if (vart_ == QLatin1Char('O') && objektNr_ > 0) {
            db::Conditions a(c.dialect());
            a.equals(QStringLiteral("LfdNr_VAKO010"), objektNr_);
            a.equals(QStringLiteral("Mandant"), mandant);
            if (const auto r = c.first(QStringLiteral("SELECT * FROM ") + core::kundenTabelle(dm_, QStringLiteral("VAKO016")) + a.where(),
                                       a.binds())) {
                // Set apart from the text so that the memo is shown exactly when a VAKO016 row was
                // found.
                hatAllgemein_ = true;
                allgemein_ = allgemeineDaten(*r);
                const QString inhalt = r->str(QStringLiteral("SchildInhalt"));
                if (!inhalt.isEmpty()) schild_ = QStringLiteral("Schild-Inhalt: \n\n") + inhalt;
            }
        }
    } catch (const db::DbError& e) {
        // One handler covers all queries above. A failure skips the lookups after it, while
        // entries already stored stay in use.
        core::zeigeLesefehler(e, kPlListeLeseFehler);
    }
}

// Falls back to the request's own row when the object was not read from VAKO010, so the bands can
// still print the fields which that row carries.
db::Row TFrmSPP_PruefListe::stamm(const db::Row& r) const {
    const auto it = stamm_.constFind(r.toInt(QStringLiteral("LfdNr")));
    return it == stamm_.constEnd() ? r : *it;
}

// hoheBildqualitaet is read at each call and not at construction, so it has to be set before the
// document is laid out.
QImage TFrmSPP_PruefListe::bild(const QString& datei) { return bildAusCache(decodiert_, datei, kListenBildBox, hoheBildqualitaet, core::bildAblagen(dm_)); }

QString TFrmSPP_PruefListe::dateiName(const QDateTime& zeit) const {
    const Kennungen k = kennungen(vart_);
    NamensTeile t;
    t.kennung = k.pdf;
    t.mandant = dm_.GlMandant;
    t.platzNr = objektNr_ > 0 ? QString::number(objektNr_) : QString();
    // The order number enters the name just for kinds whose Kennungen ask for it; otherwise this
    // part stays empty, as platzNr does without a playground.
    t.auftrag = k.pdfMitAuftrag ? s_atrnr : QString();
    t.listenArt = vart_;
    t.bezeichnung = kopf.platzName;
    return berichtsName(t, zeit);
}

// aufbauen adds bands to report_, so a second run would add them again; aufgebaut_ prevents that.
// The picture setting and the layout are repeated on each call, so a preview followed by a PDF
// works from the same bands.
report::Document TFrmSPP_PruefListe::dokument() {
    if (!aufgebaut_) {
        aufbauen();
        aufgebaut_ = true;
    }
    report_.setLosslessPictures(hoheBildqualitaet);
    return report::layout(report_);
}

bool TFrmSPP_PruefListe::pdfSchreiben(const platform::DateiImOrdner& ziel, QString* fehler) {
    // An empty list is refused before anything is laid out. The reason goes to the caller through
    // fehler, which may be null; no message is shown here.
    if (rows_.isEmpty()) {
        if (fehler) *fehler = QStringLiteral("Die Liste enthält keine Einträge.");
        return false;
    }
    return report::writePdf(dokument(), ziel, fehler);
}

} // namespace reports
