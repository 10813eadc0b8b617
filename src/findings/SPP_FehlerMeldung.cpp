/*
 * Keeps the rules, message texts and database writes for reports, which are VAKO020 rows carrying
 * kMeldungArt in Befund_Art. The call arguments become a MeldungKontext, which together with the
 * object row gives the header lines; context and header then go into the save along with the typed
 * input. Saving and deleting a report each run in one transaction under guardWrite, and a success
 * sets dm.GlModify. The age of a report decides what may still happen to it: the save judges that
 * itself on the stored row, while the delete relies on its caller's choice. Picture files lie
 * outside the database, so their removal is ordered around the row changes.
 */
#include "findings/SPP_FehlerMeldung.h"
#include "core/Feldlaenge.h"

#include "core/BildAblage.h"
#include "core/Eingabe.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/Verweise.h"
#include "core/a_VAKO_Kartei.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/a_ZFkt_Bilder.h"
#include "core/FeldWert.h"
#include "platform/MessageService.h"
#include "platform/DateiImOrdner.h"
#include "platform/DateText.h"
#include "platform/PathMapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace findings {

const QString kMeldungDatumFehlt = QStringLiteral("Eingabe\r\n\r\nDas Datum der Meldung muß angegeben werden!");
const QString kMeldungKlasseFehlt = QStringLiteral("Eingabe\r\n\r\nDie \"eingeschätzte\" Fehlerklasse muß angegeben werden!");
const QString kMeldungOhneKlasseFrage = QStringLiteral(
    "Ungeprüftes Objekt?\r\n\r\nSie haben keine Fehlerklasse eingegeben!\r\nWollen Sie die Meldung wirklich OHNE Fehlerklasse Speichern?");
const QString kMeldungNurMarkieren = QStringLiteral(
    "ACHTUNG:\r\n\r\nBitte beachten Sie, dass eingegangene Meldungen\r\nnur bis max. 1 Tag nach Überprüfung gelöscht werden dürfen.\r\n"
    "Der aktuelle Satz wird nur als 'GELÖSCHT' markiert.");
const QString kMeldungHatAufgaben = QStringLiteral(
    "HINWEIS:\r\n\r\nFür diese Meldung wurde mindestens eine Aufgabe erfasst.\r\nSie müssen in diesem Fall die erfassten Aufgabe/n auf ERLEDIGT!");

const QString kMeldungBildErsetzenFrage =
    QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nEs ist bereits ein Bild zum Befund gespeichert!\r\nSoll dieses ERSETZT werden?");
const QString kMeldungBildLoeschenFrage =
    QStringLiteral("ACHTUNG:\r\n\r\nSie sind dabei das Bild zur Meldung zu LÖSCHEN!\r\nSoll dieses Bild ENDGÜLTIG GELÖSCHT werden?");
const QString kMeldungBildFehlt =
    QStringLiteral("FEHLER:\r\n\r\nDas angegebene Bild wurde nicht gefunden!\r\nDer Löschauftrag kann nicht ausgeführt werden");
const QString kMeldungBildNichtGeloescht = QStringLiteral(
    "FEHLER:\r\n\r\nDas angegebene Bild konnte nicht gelöscht werden!\r\nDer Der Bildeintrag beim Objekt bleibt stehen.");

namespace {
constexpr int kTitelLaenge = 32;   // VAKO020.TreeTitle
const QString kAendernWarnung = QStringLiteral(
    "ACHTUNG:\r\n\r\nBitte beachten Sie, dass eingetragene Meldungen\r\nmax 1 Woche nach dem Eintrag werden dürfen.");
} // namespace

// The arguments are read by position, and position 1 is not used. QVariantList::value gives an
// invalid QVariant past the end, so a short list yields empty texts, 0 and false instead of
// failing. The three numbers at 2 to 4 arrive as text that may be padded: " 17 " becomes 17, and
// text that is no number becomes 0. An empty first argument leaves vStatus at its default.
MeldungKontext meldungKontext(const QVariantList& args) {
    MeldungKontext k;
    const QString v = args.value(0).toString();
    if (!v.isEmpty()) k.vStatus = v.at(0).toUpper();
    k.objekt = args.value(2).toString().trimmed().toInt();
    k.platz = args.value(3).toString().trimmed().toInt();
    k.meldung = args.value(4).toString().trimmed().toInt();
    k.sppName = args.value(5).toString();
    k.objName = args.value(6).toString();
    k.objId = args.value(7).toString();
    k.objArt = args.value(8).toInt();
    k.info = args.value(9).toBool();
    return k;
}

// The comma is set only between two names: "Park" and "Rutsche" give "Park, Rutsche", while an
// empty playground name gives just "Rutsche". The cut comes last, so a long playground name can
// push the object name out of the title.
QString meldungTitel(const QString& sppName, const QString& objName) {
    QString t = sppName;
    if (!objName.isEmpty()) t += (t.isEmpty() ? QString() : QStringLiteral(", ")) + objName;
    return core::ersteZeichen(t, kTitelLaenge);
}

// For the playground itself both names are equal and zeile1 starts empty, so the name is not shown
// twice. speichereMeldung also tests whether zeile1 is empty to decide if a report row is written,
// so a change to this text changes what gets saved. Without an object row the bare names are
// returned and the warning flag keeps its default.
MeldungKopf meldungKopf(const MeldungKontext& k, const std::optional<db::Row>& objekt) {
    MeldungKopf kopf;
    kopf.zeile0 = k.sppName;
    kopf.zeile1 = k.objName == k.sppName ? QString() : k.objName;
    if (!objekt) return kopf;
    const QDate sperre = objekt->date(QStringLiteral("SperrDatum"));
    // A lock outranks a removal: with both dates set, only the lock is named.
    if (sperre.isValid()) {
        kopf.zeile1 += QStringLiteral(", gesperrt seit: ") + platform::dateText(sperre);
        kopf.warnung = true;
    } else if (objekt->date(QStringLiteral("EntferntDat")).isValid()) {
        // A Dauer_Entf of 9 means removed for good; other values, 0 included, read as temporary.
        kopf.zeile1 += objekt->toInt(QStringLiteral("Dauer_Entf")) == 9 ? QStringLiteral(", DAUERHAFT entfernt")
                                                                          : QStringLiteral(", vorübergehend entfernt");
        kopf.warnung = true;
    }
    return kopf;
}

core::GridQuery meldungListe(int objekt) {
    core::GridQuery q;
    // the whole row: a shown report is the read copy of its save (core::postEdit)
    q.sql = QStringLiteral("SELECT * FROM VAKO020 WHERE (LfdNr_VAKO010=?) AND (Befund_Art=?)");
    q.binds = {objekt, kMeldungArt};
    q.orderBy = QStringLiteral("LfdNr DESC");
    q.key = QStringLiteral("LfdNr");
    return q;
}

// The field names must match columns of the SELECT * in meldungListe. FK1 and FK2 are equal on a
// newly made report, because the insert writes one class to both; a later difference is what
// meldungDoppelklick looks for.
QList<core::GridColumn> meldungSpalten() {
    using core::GridFormat;
    return {{QStringLiteral("Prf_Datum"), QStringLiteral("Datum"), 10, GridFormat::Date},
            {QStringLiteral("TreeTitle"), QStringLiteral("Objekt"), 20},
            {QStringLiteral("Fehlerklasse"), QStringLiteral("FK1"), 2, GridFormat::Integer},
            {QStringLiteral("Letzt_FK"), QStringLiteral("FK2"), 2, GridFormat::Integer},
            {QStringLiteral("Befund_Art"), QStringLiteral("Art"), 3},
            {QStringLiteral("Letzt_Dat"), QStringLiteral("Letzt"), 15, GridFormat::Date},
            {QStringLiteral("Kurztext"), QStringLiteral("Meldung"), 50},
            {QStringLiteral("Befund1"), QStringLiteral("Bemerkung"), 256}};
}

// Collects all faults into one message, one per line, and returns an empty string when there are
// none. A class that was not chosen adds two lines, a chosen class of 0 just the first of them.
// This check is stricter than speichereMeldung, which accepts an empty text or a missing reporter
// name, so a caller wanting these rules must ask here first.
QString meldungsPlausi(const MeldungEingabe& e) {
    QStringList z;
    if (e.text.trimmed().isEmpty()) z << QStringLiteral("Sie haben KEINEN Meldungstext erfasst.");
    if (!e.klasse || *e.klasse == 0) z << QStringLiteral("Sie haben noch keinen Fehler-Status angegeben.");
    if (!e.datum.isValid()) z << QStringLiteral("Sie haben kein Datum angegeben.");
    if (e.melder.name.trimmed().isEmpty()) z << QStringLiteral("Bei den Meldedaten fehlt der Name.");
    if (!e.klasse) z << QStringLiteral("Es ist eine vorläufige Fehlerklasse anzugeben.");
    return z.isEmpty() ? QString() : QStringLiteral("Eingabe-Fehler:\r\n\r\n") + z.join(QStringLiteral("\r\n"));
}

// Validates first, then writes the report, its reporter and the record-card entry in one
// transaction. A meldung above 0 changes that report, otherwise a new one is inserted. The result
// carries the report number and its ampelGruppe only after success.
MeldungErgebnis speichereMeldung(core::TDataModule01& dm, const MeldungKontext& k, const MeldungKopf& kopf, int meldung,
                                 MeldungEingabe e) {
    MeldungErgebnis out;
    if (!e.datum.isValid()) {
        // The cast assigns just the WriteResult part of the result; its report number and group
        // keep their defaults. The field name tells the caller which input was refused.
        static_cast<core::WriteResult&>(out) = core::WriteResult::refused(kMeldungDatumFehlt, QStringLiteral("Prf_Datum"));
        return out;
    }
    if (!e.klasse) {
        static_cast<core::WriteResult&>(out) = core::WriteResult::refused(kMeldungKlasseFehlt, QStringLiteral("Fehlerklasse"));
        return out;
    }
    // Both checks run before either is reported; if both fail, the date is named first. The class
    // can be dereferenced here because an unset one has already returned above.
    const QString bereich = core::eingabeFehler(core::datumFehler(QStringLiteral("Datum"), e.datum));
    const QString klassenFehler = core::eingabeFehler(core::klassenFehler(*e.klasse));
    if (!bereich.isEmpty() || !klassenFehler.isEmpty()) {
        static_cast<core::WriteResult&>(out) = bereich.isEmpty() ? core::WriteResult::refused(klassenFehler, QStringLiteral("Fehlerklasse"))
                                                                 : core::WriteResult::refused(bereich, QStringLiteral("Prf_Datum"));
        return out;
    }
    const int klasse = *e.klasse;
    int nr = meldung;
    // Each return before tx.commit() leaves the transaction uncommitted, so a failed reporter or
    // record-card entry does not leave a report saved by halves.
    const core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Transaction tx(dm.db());
        // With neither a second header line nor a text there is nothing to report: no VAKO020 row
        // is written, but the record-card entry still is. The same condition after the write makes
        // the returned report number 0.
        if (!(kopf.zeile1.isEmpty() && e.text.isEmpty())) {
            core::Record r{{QStringLiteral("AtrNrS"), kMeldungAtrNr},
                           {QStringLiteral("TreeTitle"), meldungTitel(k.sppName, k.objName)},
                           {QStringLiteral("ObjektArt"), k.objArt},
                           {QStringLiteral("LfdNr_VAKO010"), k.objekt},
                           {QStringLiteral("Prf_Datum"), core::tagWieGelesen(e.gelesen, QStringLiteral("Prf_Datum"), e.datum)},
                           {QStringLiteral("Letzt_Dat"), core::tagWieGelesen(e.gelesen, QStringLiteral("Letzt_Dat"), e.datum)},
                           {QStringLiteral("Kurztext"), e.text},
                           {QStringLiteral("Befund1"), e.bemerkung},
                           {QStringLiteral("Fehlerklasse"), klasse},
                           {QStringLiteral("Letzt_FK"), klasse},
                           {QStringLiteral("Befund_Art"), kMeldungArt},
                           // no contact is NULL or 0 alike: left so, the value read stays
                           {QStringLiteral("LfdNr_VAKO001"), core::wieGelesen(e.gelesen, QStringLiteral("LfdNr_VAKO001"), e.kontakt,
                                                                              [&](const QVariant& alt) { return alt.toInt() == e.kontakt; })}};
            core::WriteResult z;
            if (meldung > 0) {
                // judged again on the report as stored now, held until the commit
                db::Connection& c = dm.db();
                // Bericht and Prf_Datum are the two dates meldungAendern judges by; another date
                // rule there would need its column added to this SELECT.
                const auto jetzt = c.first(QStringLiteral("SELECT Bericht, Prf_Datum FROM VAKO020 WHERE LfdNr=?") + c.dialect().forUpdate(),
                                           {meldung});
                // If the row is gone there is nothing to judge, and the result of postEdit
                // decides. With access 99 or more the change goes on although a warning was set;
                // that text is not passed on from here.
                if (jetzt)
                    if (const MeldungAendern a = meldungAendern(*jetzt, dm.GlZugriff); !a.erlaubt) return core::WriteResult::refused(a.warnung);
                r.set(QStringLiteral("LfdNr"), meldung);
                // the title names where the report was made, no field of the user's: a change keeps it as stored
                r.remove(QStringLiteral("TreeTitle"));
                core::wieGelesenLassen(r, e.gelesen, e.wieBeimLesen);   // whatever the widget made of a text left alone
                letzteWieGelesen(r, QStringLiteral("VAKO020"), e.gelesen);
                z = core::postEdit(dm, QStringLiteral("VAKO020"), r, e.gelesen);
            } else {
                // The client number is written on insert alone, so a change does not touch the one
                // stored.
                r.set(QStringLiteral("Mandant"), core::mandantNr(dm));
                z = core::postRow(dm, QStringLiteral("VAKO020"), r, core::PostMode::Insert);
            }
            if (!z.ok()) return z;
            // For a new report this relies on postRow having put the assigned number into r; the
            // reporter row and the returned result both use it.
            nr = r.toInt(QStringLiteral("LfdNr"));
            // a reporter typed without a contact is kept with the report, not only in the record card's text
            if (e.kontakt == 0) {
                const core::WriteResult m = speichereMelder(dm, nr, e.melder);
                if (!m.ok()) return m;
            }
        }
        core::KKEintrag kk;
        kk.u_sa = kMeldungArt;
        kk.u_abk = platform::dateText(e.datum);
        // Reporter first, then a colon, then the place, as in "Muster Eva: Stadtpark  Rutsche".
        // ladeMeldungMelder takes what stands before the first colon as the reporter's name, so
        // the two must change together.
        kk.u_text = e.melder.name + QLatin1Char(' ') + e.melder.vorname + QStringLiteral(": ") + kopf.zeile0 + QStringLiteral("  ") + kopf.zeile1;
        kk.u_atrnrs = kMeldungAtrNr;
        kk.u001 = e.kontakt;
        kk.u005 = dm.GlLfdNr005;
        kk.u010A = k.platz;
        kk.u010 = k.objekt;
        // A record card that cannot be written fails the whole save, the report included.
        if (!core::Schreib_KKEintrag(dm, kk)) return core::WriteResult::failed(core::kKKEintragFehler(kMeldungArt));
        tx.commit();
        return core::WriteResult::saved(nr);
    });
    static_cast<core::WriteResult&>(out) = w;
    if (!w.ok()) return out;
    out.meldung = kopf.zeile1.isEmpty() && e.text.isEmpty() ? 0 : nr;
    out.ordnr = ampelGruppe(klasse);
    dm.GlModify = true;
    return out;
}

// Two limits are tested in order, and the first one exceeded supplies the warning. Beyond a limit
// erlaubt depends on access 99 or more, so a warning can come with permission; within both limits
// the struct's defaults are returned. A missing date skips its test.
MeldungAendern meldungAendern(const db::Row& meldung, int zugriff, const QDate& heute) {
    MeldungAendern a;
    // the warning allows a change up to one day after the report date
    const QDate bericht = meldung.date(QStringLiteral("Bericht"));
    // The day after still counts: with Bericht on 10 May, 11 May gives 10 > 10 and passes, 12 May
    // gives 11 > 10 and warns.
    if (bericht.isValid() && heute.addDays(-1) > bericht) {
        a.warnung = QStringLiteral("ACHTUNG:\r\n\r\nBitte beachten Sie, dass Meldungen\r\nmax. 1 Tag nach Eintrag (aktuell: '") +
                    platform::dateText(bericht) + QStringLiteral("')\r\ngeändert werden dürfen!");
        a.erlaubt = zugriff >= 99;
        return a;
    }
    const QDate datum = meldung.date(QStringLiteral("Prf_Datum"));
    // Same scheme with seven days: a Prf_Datum of 1 May passes up to 8 May and warns from 9 May.
    if (datum.isValid() && heute.addDays(-7) > datum) {
        a.warnung = kAendernWarnung;
        a.erlaubt = zugriff >= 99;
    }
    return a;
}

// Works out what a double click on a list row leads to, without doing it: whether the report
// counts as to be completed, whether to ask about taking it over, and the mode to open in.
MeldungDoppelklick meldungDoppelklick(const db::Row& meldung, const QString& gemerkteArt, const QString& aktPrfArt,
                                      const QDate& heute) {
    MeldungDoppelklick d;
    const int letzt = meldung.toInt(QStringLiteral("Letzt_FK"));
    // The latest class must be set and differ from the first one: classes 3 and then 1 give true,
    // 3 and 3 or a latest class of 0 give false.
    d.erledigen = letzt > 0 && letzt != meldung.toInt(QStringLiteral("Fehlerklasse"));
    const bool nurAnsehen = gemerkteArt == QLatin1String("V");
    const QDate datum = meldung.date(QStringLiteral("Prf_Datum"));
    // A report from before today opens in 'B' and may raise the take-over question. One dated
    // today or later, or without a date, opens in 'E', unless the remembered kind is "V", which
    // gives 'B' in either case.
    if (datum.isValid() && datum < heute && !nurAnsehen) {
        // The comparison with a single blank filters out an unset inspection kind: both "" and " "
        // give false, a letter gives true.
        d.uebernahmeFrage = aktPrfArt > QStringLiteral(" ");
        d.modus = QLatin1Char('B');
    } else {
        d.modus = nurAnsehen ? QLatin1Char('B') : QLatin1Char('E');
    }
    return d;
}

QString meldungUebernahmeFrage(const db::Row& meldung) {
    return QStringLiteral("Verarbeitungsfrage::\r\n\r\nSoll die Meldung vom ") + platform::dateText(meldung.date(QStringLiteral("Prf_Datum"))) +
           QStringLiteral("\r\nals aktuelle Meldung übernommen werden?");
}

// The stock text "ohne Meldung" says nothing worth learning, so it is held back by exact
// comparison; other texts go on to lernVorschlag.
std::optional<LernVorschlag> meldungLernVorschlag(core::TDataModule01& dm, int objekt, const QString& text) {
    if (text == QLatin1String("ohne Meldung")) return std::nullopt;
    return lernVorschlag(dm, objekt, text);
}

// True up to and including the day after the report date: 10 May can still be deleted for good on
// 11 May, not on 12 May. An invalid QDate sorts before valid ones, so a report without a date
// gives false.
bool meldungEndgueltigLoeschbar(const db::Row& meldung, const QDate& heute) {
    const QDate datum = meldung.date(QStringLiteral("Prf_Datum"));
    return !(heute.addDays(-1) > datum);
}

QString meldungName(const QString& text) { return text.trimmed().isEmpty() ? QStringLiteral("-kein Inhalt-") : text; }

QString meldungLoeschFrage(const QString& text) {
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSind Sie sich sicher daß die Meldung mit dem Inhalt:\r\n> ") + meldungName(text) +
           QStringLiteral(" <\r\nwirklich endgültig GELÖSCHT werden soll?");
}

QString meldungGeloescht(const QString& text, bool endgueltig) {
    return QStringLiteral("Verarbeitungshinweis:\r\n\r\nDie Meldung: <") + meldungName(text) + QStringLiteral(">\r\n") +
           (endgueltig ? QStringLiteral("wurde wunschgemäß endgültig \"GELÖSCHT\"!") : QStringLiteral("erhielt wunschgemäß den Status \"GELÖSCHT\"!"));
}

QString meldungNichtGeloescht(const QString& text) {
    return QStringLiteral("Fehler-Hinweis:\r\n\r\nDie Meldung: <") + meldungName(text) + QStringLiteral(">\r\nkonnte NICHT \"GELÖSCHT\" werden!");
}

namespace {
using core::Folge;
// What happens to the rows that name a report deleted for good: its reporter, recommendations and
// links go with it; costs, tasks and completions stay with their object and lose the link.
const core::Folgen kMeldungFolgen = {
    {QStringLiteral("VAKO006"), Folge::Mitloeschen}, {QStringLiteral("VAKO021"), Folge::Mitloeschen},
    {QStringLiteral("VAKO042"), Folge::Mitloeschen}, {QStringLiteral("VAKO015"), Folge::Loesen},
    {QStringLiteral("VAKO040"), Folge::Loesen},      {QStringLiteral("VAKO041"), Folge::Loesen},
};
} // namespace

// Deletes for good or just marks the row, as endgueltig says. The age limit is not tested here, so
// the caller must have asked meldungEndgueltigLoeschbar before passing true.
core::WriteResult loescheMeldung(core::TDataModule01& dm, int meldung, bool endgueltig, const QDateTime& jetzt) {
    const int kunde = endgueltig ? befundKunde(dm, meldung) : 0;   // where its pictures lie, known only while the row is there
    const core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        if (endgueltig) {
            // the record-card entries stay: they name the object, not the report
            core::regleVerweise(dm, QStringLiteral("VAKO020"), meldung, kMeldungFolgen);
            // Zero rows deleted means the report was already gone. Returning here skips the
            // commit, so the changes just made to the referring rows are not kept either.
            if (c.execute(QStringLiteral("DELETE FROM VAKO020 WHERE LfdNr=?"), {meldung}) == 0) return core::WriteResult::failed(QString());
        } else if (core::softDelete(dm, QStringLiteral("VAKO020"), meldung, jetzt) == 0) {
            return core::WriteResult::failed(QString());
        }
        tx.commit();
        return core::WriteResult::saved(meldung);
    });
    if (w.ok()) dm.GlModify = true;
    // Deleted files cannot be rolled back, so they wait until the transaction has succeeded. A
    // report that is only marked keeps its pictures.
    if (w.ok() && endgueltig) befundBilderWeg(dm, meldung, kunde);   // the files once the row is gone for good
    return w;
}

// Looks for the reporter in three places, in order: the linked contact, the reporter row stored
// with the report, and the name in a record-card entry. The first two end the search when they
// apply.
MeldungMelder ladeMeldungMelder(core::TDataModule01& dm, const db::Row& meldung) {
    MeldungMelder out;
    out.kontakt = meldung.toInt(QStringLiteral("LfdNr_VAKO001"));
    if (out.kontakt > 0) {
        const auto r = dm.db().first(QStringLiteral("SELECT * FROM VAKO001 WHERE LfdNr=?"), {out.kontakt});
        // A contact number whose row is missing is returned with empty fields; the other sources
        // are not tried.
        if (!r) return out;
        Melder& m = out.melder;
        m.name = r->str(QStringLiteral("Name1"));
        m.vorname = r->str(QStringLiteral("Name2"));
        m.telefon = r->str(QStringLiteral("Telefon"));
        m.mobil = r->str(QStringLiteral("Mobil"));
        m.fax = r->str(QStringLiteral("Telefax"));
        m.mail = r->str(QStringLiteral("EMail"));
        m.strasse = r->str(QStringLiteral("Strasse"));
        m.plz = r->str(QStringLiteral("PLZS"));
        m.ort = r->str(QStringLiteral("Ort"));
        return out;
    }
    out.melder = ladeMelder(dm, meldung.toInt(QStringLiteral("LfdNr")));
    if (out.melder.lfdNr > 0) return out;
    const QDate datum = meldung.date(QStringLiteral("Prf_Datum"));
    const int objekt = meldung.toInt(QStringLiteral("LfdNr_VAKO010"));
    if (!datum.isValid() || objekt <= 0) return out;
    // A last resort that yields a name at most, so a database error here is swallowed and the
    // reporter stays empty.
    try {
        const db::Rows kk = dm.db().select(QStringLiteral("SELECT Text FROM VAKO011 WHERE (SA=?) AND (DokDat=?) AND (LfdNr_VAKO010=?)"),
                                           {kMeldungArt, datum, objekt});
        // The entry is found by kind, day and object, not by report number. Two entries on the
        // same day could belong to different reports, so the name is taken only from a single
        // match. "Muster Eva: Stadtpark" gives "Muster Eva", placed whole in the name field.
        if (kk.size() == 1) out.melder.name = kk.first().str(QStringLiteral("Text")).section(QLatin1Char(':'), 0, 0);
    } catch (const db::DbError&) {
    }
    return out;
}

// A name stored in BildNummer wins; otherwise the name is built from the report number. Whether
// such a file exists is not checked.
QString meldungBildName(const db::Row& meldung) {
    const QString eigen = meldung.str(QStringLiteral("BildNummer")).trimmed();
    return eigen.isEmpty() ? befundBildPraefix(meldung.toInt(QStringLiteral("LfdNr"))) + QStringLiteral(".jpg") : eigen;
}

// The checks run from folder to name to file, and removal comes last. The name has to pass pruefe
// and be a picture file before the folder is asked about it, so other kinds of file are refused
// even when they exist.
core::WriteResult loescheBefundBildDatei(const core::TDataModule01& dm, const QString& ordner, const QString& name) {
    if (name.isEmpty()) return core::WriteResult::refused(kMeldungBildFehlt);
    const platform::OffenerOrdner o = core::bildOrdnerOeffnen(dm, ordner);
    if (o.ordnerFehlt()) return core::WriteResult::refused(kMeldungBildFehlt);   // a folder never made holds nothing
    QString fehler = o.fehler();
    if (!o.pruefe(name, &fehler)) return core::WriteResult::refused(fehler);
    if (!core::istBildDatei(name)) return core::WriteResult::refused(core::keinBildMeldung(name));
    if (o.art(name) == platform::OffenerOrdner::Art::Fehlt) return core::WriteResult::refused(kMeldungBildFehlt);
    if (!o.entfernen(name)) return core::WriteResult::refused(kMeldungBildNichtGeloescht);
    return core::WriteResult::saved();
}

// The file goes first and the database entry after it: if the file cannot be deleted, BildNummer
// stays, as kMeldungBildNichtGeloescht tells the user.
core::WriteResult loescheMeldungBild(core::TDataModule01& dm, int meldung, const QString& name) {
    const BildOrdner ordner = bildOrdnerMit(dm, befundKunde(dm, meldung), name);
    if (const core::WriteResult weg = loescheBefundBildDatei(dm, ordner.bilder, name); !weg.ok()) return weg;
    // The local copy is secondary: failing to remove it shows a warning, but the entry is still
    // cleared.
    if (!ordner.lokal.isEmpty())
        if (const QString kopie = core::bildEntfernen(dm, ordner.lokal, name); !kopie.isEmpty()) platform::MessageService::warning(kopie);
    return core::guardWrite([&]() -> core::WriteResult {
        // With BildNummer empty, meldungBildName falls back to the name built from the report
        // number.
        dm.db().execute(QStringLiteral("UPDATE VAKO020 SET BildNummer=NULL WHERE LfdNr=?"), {meldung});
        dm.GlModify = true;
        return core::WriteResult::saved(meldung);
    });
}

bool meldungHatAufgaben(core::TDataModule01& dm, int meldung) {
    // a task names its finding itself, further findings through its links
    QStringList verknuepft;
    // The links are queried only when no task names the report directly. Of that second query just
    // the count matters here, the collected list is dropped.
    return !core::SQL_VAKO040(dm, QStringLiteral("LfdNr"), 0, meldung, false).isEmpty() || core::SQL_VAKO042(dm, verknuepft, meldung, 0) > 0;
}

} // namespace findings
