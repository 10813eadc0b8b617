#include "findings/SPP_BefundeArt.h"
#include "core/Feldlaenge.h"

#include "core/AnzeigeText.h"
#include "findings/SPP_Befunde.h"
#include "findings/SPP_FehlerMeldung.h"

#include "core/Eingabe.h"
#include "core/KundenDaten.h"
#include "core/VerweisKopie.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/Vako_Tables.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "core/a_ZFkt_Bilder.h"
#include "core/FeldWert.h"
#include "platform/DateiImOrdner.h"
#include "platform/DateText.h"
#include "platform/PathMapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace findings {

const QString kArtUnvollstaendig =
    QStringLiteral("HINWEIS\r\n\r\nDie ausgewählte Prüfung ist unvollständig.\r\nEs wurde keine Prüfart übergeben.");
const QString kArtFehlt = QStringLiteral("ACHTUNG\r\n\r\nBitte geben Sie die ART der Überprüfung an!");
const QString kEntferntText = QStringLiteral("Das Objekt wurde vom Platz entfernt");
const QString kGesperrtText = QStringLiteral("Das Objekt wurde GESPERRT");
const QString kArtBildWeiteresFrage = QStringLiteral(
    "Verarbeitungs-Hinweis:\r\n\r\nEs ist bereits ein Bild zum Befund gespeichert!\r\nSoll ein weiteres hinzu gefügt werden?");
const QString kArtBildLoeschenFrage =
    QStringLiteral("ACHTUNG:\r\n\r\nSie sind dabei das Bild zum Befund zu LÖSCHEN!\r\nSoll dieses Bild ENDGÜLTIG GELÖSCHT werden?");
const QString kArtZustandHinweis = QStringLiteral(
    "HINWEIS:\r\n\r\nDer Zustand \"Entfernt\" oder \"Gesperrt\" muss\r\nmanuell bei den Objektdaten eingetragen werden!");

namespace {

const QString kArten = QStringLiteral("RQHIE");
constexpr int kArtTitelLaenge = 32;
constexpr int kLetztBefundLaenge = 20;

const QString kAendernFrist = QStringLiteral(
    "ACHTUNG:\r\n\r\nBitte beachten Sie, dass erhobene Überprüfungsbefunde\r\nmax 1 Woche nach der Überprüfung geändert werden dürfen,\r\n"
    "soweit noch kein Bericht erstellt wurde!");
const QString kObjektSchreibFehler =
    QStringLiteral("Fehler beim Schreiben\r\n\r\nBeim Aktualisieren des Objektsatzes trat ein Fehler auf <010_akt_bef>!");

// Midnight of the day, for the object columns that are written as date and time. An invalid date
// gives an invalid QDateTime.
QDateTime artTag(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// Upper-cases the first character, so "h" and "H" count as the same kind. Empty text gives a null
// QChar, which callers must expect.
QChar artErster(const QString& art) { return art.isEmpty() ? QChar() : art.at(0).toUpper(); }

} // namespace

// ---- context -----------------------------------------------------------------------------------

QStringList artArgNames() {
    // The order is a contract with artKontext, which reads the values by position and not by name.
    // A name inserted in the middle shifts all later indexes there.
    return {QStringLiteral("VStatus"),   QStringLiteral("PArt"),      QStringLiteral("u_lfdnr010"), QStringLiteral("u_lfdnr020"),
            QStringLiteral("u_sppname"), QStringLiteral("u_objname"), QStringLiteral("u_objid"),    QStringLiteral("aktprf_datum"),
            QStringLiteral("akt_objart")};
}

// Missing trailing arguments are allowed: arg yields an invalid QVariant past the end, and each
// field then falls to its default. An empty list gives status B, a blank kind, object and finding
// 0, today's date from heute and object kind 2.
ArtKontext artKontext(const QVariantList& args, const QString& heute) {
    auto arg = [&](int i) { return i < args.size() ? args.at(i) : QVariant(); };
    ArtKontext k;
    const QString status = arg(0).toString();
    k.vStatus = status.isEmpty() ? QLatin1Char('B') : status.at(0);
    k.prfArt = arg(1).toString().isEmpty() ? QStringLiteral(" ") : arg(1).toString();
    // Text that is not a number becomes 0 through toInt. For the finding number, 0 has a meaning
    // of its own: speichereArtBefund inserts a new row unless the number is above 0.
    k.objekt = arg(2).toString().trimmed().toInt();
    k.befund = arg(3).toString().trimmed().toInt();
    k.sppName = arg(4).toString();
    k.objName = arg(5).toString();
    k.objId = arg(6).toString();
    k.prfDatum = arg(7).toString().trimmed().isEmpty() ? heute : arg(7).toString().trimmed();
    // The default 2 applies just when the argument is absent or an invalid QVariant. A value that
    // is present but not numeric becomes 0 instead.
    k.objektArt = arg(8).isValid() ? arg(8).toInt() : 2;
    return k;
}

// Gives -1 for empty text, a leading blank and letters outside kArten, so "q" gives 1 while "V"
// gives -1. The blank matters because artKontext and artNeu use " " for a kind not yet known.
int artIndex(const QString& art) {
    const QChar c = artErster(art);
    return c.isNull() || c == QLatin1Char(' ') ? -1 : int(kArten.indexOf(c));
}

QString artBuchstabe(int index) { return index >= 0 && index < kArten.size() ? QString(kArten.at(index)) : QString(); }

bool istMeldung(const QString& art) {
    const QChar c = artErster(art);
    return c == QLatin1Char('I') || c == QLatin1Char('E');
}

// VAKO020 holds the findings and VAKO010 the objects. A finding points to its object through
// LfdNr_VAKO010.
QString artTabelle020(core::TDataModule01& dm) { return core::kundenTabelle(dm, QStringLiteral("VAKO020")); }
QString artTabelle010(core::TDataModule01& dm) { return core::kundenTabelle(dm, QStringLiteral("VAKO010")); }

// Searches by client as well as by number, so a number belonging to another client is not found.
// An empty optional means there is no such object.
std::optional<db::Row> liesArtObjekt(core::TDataModule01& dm, int objekt) {
    return dm.db().first(QStringLiteral("SELECT * FROM ") + artTabelle010(dm) + QStringLiteral(" WHERE Mandant=? AND LfdNr=?"),
                         {core::mandantNr(dm), objekt});
}

QString objektFehlt(int objekt) {
    return QStringLiteral("FEHLER:\r\n\r\nDas Objekt mit der laufenden Nr: ") + QString::number(objekt) + QStringLiteral(" wurde nicht gefunden.") +
           QStringLiteral("\r\n") + QStringLiteral("Beenden Sie die Befundung und starten diese neu.");
}

// The binds must stay in the order of the two placeholders, client first and object second.
core::GridQuery artListe(core::TDataModule01& dm, int objekt) {
    core::GridQuery q;
    // the whole row: a shown finding is the read copy of its save (core::postEdit)
    q.sql = QStringLiteral("SELECT * FROM ") + artTabelle020(dm) + QStringLiteral(" WHERE Mandant=? AND LfdNr_VAKO010=?");
    q.binds = {core::mandantNr(dm), objekt};
    q.orderBy = QStringLiteral("LfdNr");
    q.key = QStringLiteral("LfdNr");
    return q;
}

QList<core::GridColumn> artSpalten() {
    using core::GridFormat;
    return {{QStringLiteral("Prf_Datum"), QStringLiteral("Datum"), 10, GridFormat::Date},
            {QStringLiteral("TreeTitle"), QStringLiteral("Objekt"), 15},
            {QStringLiteral("Fehlerklasse"), QStringLiteral("FK"), 2, GridFormat::Integer},
            {QStringLiteral("Befund_Art"), QStringLiteral("Art"), 3},
            {QStringLiteral("Kurztext"), QStringLiteral("Kurz-Befund"), 30},
            {QStringLiteral("Befund1"), QStringLiteral("Befund"), 256}};
}

// Without an object row the heading is just the name, left blank when it equals sppName. The
// blocked date is tested first, so an object that is both blocked and out of service shows the
// blocked text, matching the precedence of order number 8 over 9 in artObjektWerte.
ArtKopf artKopf(const ArtKontext& k, const std::optional<db::Row>& objekt) {
    ArtKopf kopf;
    kopf.zeile1 = k.objName == k.sppName ? QString() : k.objName;
    if (!objekt) return kopf;
    if (const QDateTime s = objekt->dateTime(QStringLiteral("Status0Datum")); s.isValid()) {
        kopf.zeile1 += QStringLiteral(", gesperrt seit: ") + platform::dateText(s.date());
        kopf.rot = true;
    } else if (const QDate a = objekt->date(QStringLiteral("AusserBetrieb")); a.isValid()) {
        kopf.zeile1 += QStringLiteral(", ausser Betrieb seit: ") + platform::dateText(a);
        kopf.rot = true;
    }
    return kopf;
}

// ---- new finding -------------------------------------------------------------------------------

QString artKeinePruefung(const QString& heute) {
    return QStringLiteral("NEUE Überprüfung:\r\n\r\nFür das aktuelle Datum > ") + heute + QStringLiteral(" <\r\n") +
           QStringLiteral("ist für diesen Platz noch keine Prüfung angelegt!") + QStringLiteral("\r\n") + QStringLiteral("\r\n") +
           QStringLiteral("Bitte initialisieren sie zuerst eine Überprüfung oder") + QStringLiteral("\r\n") +
           QStringLiteral("wählen Sie die gewünschte Überprüfung aus.");
}

// Returns at once when a kind is already set or the finding is a message. Otherwise it looks up
// the header of the current order and, on success, leaves kind and date in the data module, so the
// next call takes the short way out.
ArtNeu artNeu(core::TDataModule01& dm, const QString& artText, int platz) {
    if (!dm.GlAktPrfArt.trimmed().isEmpty() || istMeldung(artText)) return {};
    // The header of the current order on this playground: a date text as order number finds none.
    int kopf = 0;
    QString art, datum;
    if (!dm.GlAtrNrS.trimmed().isEmpty() && platz > 0) {
        try {
            kopf = core::Befund_Exists(dm, platz, QString(), dm.GlAtrNrS, art, datum);
        } catch (const db::DbError&) {
            // A failed lookup is handled like a missing header: the user is told to start or
            // choose an inspection, and the exception goes no further.
            kopf = 0;
        }
    }
    if (kopf <= 0) return {ArtNeu::Schritt::Starten, artKeinePruefung(dm.GlHeute)};
    if (art.trimmed().isEmpty()) {
        // The blank still counts as unset in the trimmed test at the top, so the next call looks
        // up the header again instead of accepting the incomplete inspection.
        dm.GlAktPrfArt = QStringLiteral(" ");
        return {ArtNeu::Schritt::Info, kArtUnvollstaendig};
    }
    // One letter is kept, so a stored " HU" becomes "H".
    dm.GlAktPrfArt = art.trimmed().left(1);
    dm.GlAktPrfDatum = platform::dateFromText(datum);
    return {};
}

// ---- save --------------------------------------------------------------------------------------

QString artPlausi(const ArtEingabe& e) {
    QStringList z;
    if (e.kurztext.trimmed().isEmpty()) z << QStringLiteral("Sie haben KEINEN Befundtext erfasst.");
    if (!e.entfernt && !e.gesperrt) {
        if (e.klasse <= 0) z << QStringLiteral("Sie haben noch keinen Befundstatus angegeben.");
        if (!e.datum.isValid()) z << QStringLiteral("Sie haben kein Befund-Datum angegeben.");
    }
    return z.isEmpty() ? QString() : QStringLiteral("Eingabe-Fehler:\r\n\r\n") + z.join(QStringLiteral("\r\n"));
}

// The first failing test decides, so the order of the tests is the order in which the user meets
// the messages. The first member of the result is an error that stops the save, the second a
// question for the user.
SpeichernPruefung artSpeichernPruefung(const QString& artText, const ArtEingabe& e) {
    if (artText.trimmed().isEmpty() || artText == QLatin1String("V")) return {kArtFehlt, {}};
    if (!e.datum.isValid()) return {kDatumFehlt, {}};
    if (e.klasse < 0) return {kKlasseFehlt, {}};
    if (const QString f = core::eingabeFehler(core::datumFehler(QStringLiteral("Datum"), e.datum)); !f.isEmpty()) return {f, {}};
    if (const QString f = core::eingabeFehler(core::klassenFehler(e.klasse, e.entfernt)); !f.isEmpty()) return {f, {}};
    // Class 0 passes the test for negative classes above and leads to a question, not an error.
    // With removed or blocked ticked the question is dropped, since the state of the object
    // explains the missing judgement.
    if (e.klasse == 0 && !e.entfernt && !e.gesperrt) return {{}, kUngeprueftFrage};
    return {};
}

// Builds just the object columns that have to change and writes nothing itself. Date and class
// come from the finding record, and e supplies the two ticks. An empty geaendert means a new
// finding or one without a read copy, and then everything follows. If a change touched only
// Kurztext on an inspection finding and no tick is newly set, the result holds LetztBefund alone.
core::Record artObjektWerte(const QString& artText, const ArtEingabe& e, const core::Record& befund, const db::Row& objekt,
                            const std::optional<QStringList>& geaendert) {
    core::Record r;
    // in a change only what follows a field the user changed; another kind fills that kind's columns whole
    const auto folgt = [&](const char* feld) {
        return !geaendert || geaendert->contains(QString::fromLatin1(feld), Qt::CaseInsensitive) ||
               geaendert->contains(QStringLiteral("Befund_Art"), Qt::CaseInsensitive);
    };
    const QDate datum = befund.date(QStringLiteral("Prf_Datum"));
    const QDateTime tag = artTag(datum);
    const int klasse = befund.toInt(QStringLiteral("Fehlerklasse"));
    const bool meldung = istMeldung(artText);
    const bool datumFolgt = folgt("Prf_Datum"), klasseFolgt = folgt("Fehlerklasse");
    if (!meldung) {
        if (folgt("Kurztext")) r.set(QStringLiteral("LetztBefund"), core::ersteZeichen(befund.str(QStringLiteral("Kurztext")), kLetztBefundLaenge));
        if (datumFolgt) {
            r.set(QStringLiteral("LetztBefundDat"), tag);
            r.set(QStringLiteral("Letzt_Prf_Datum"), tag);
        }
        if (klasseFolgt) r.set(QStringLiteral("Letzt_Prf_Status"), klasse);
    }
    const auto art = [&](const char* datumFeld, const char* statusFeld) {
        if (datumFolgt) r.set(QString::fromLatin1(datumFeld), tag);
        if (klasseFolgt) r.set(QString::fromLatin1(statusFeld), klasse);
    };
    switch (artErster(artText).toLatin1()) {
    case 'H': art("LetztDatumHU", "LetztStatusHU"); break;
    case 'Q': art("LetztDatumQU", "LetztStatusQU"); break;
    case 'R': art("LetztDatumRK", "LetztStatusRK"); break;
    case 'I': if (datumFolgt) r.set(QStringLiteral("Letzt_DatumIM"), datum); break;
    case 'E': if (datumFolgt) r.set(QStringLiteral("Letzt_DatumEM"), datum); break;
    default: break;
    }
    // a tick dates the object only once; the order number then follows the dates as they stand
    bool ausser = objekt.date(QStringLiteral("AusserBetrieb")).isValid();
    bool gesperrt = objekt.dateTime(QStringLiteral("Status0Datum")).isValid();
    // Records whether this save sets one of the two states for the first time. In a change, that
    // alone is enough to renew the order number, even if the class was left as it was.
    bool getickt = false;
    if (e.entfernt && !ausser) {
        r.set(QStringLiteral("AusserBetrieb"), datum);
        ausser = getickt = true;
    }
    if (e.gesperrt && !gesperrt) {
        r.set(QStringLiteral("Status0Datum"), tag);
        gesperrt = getickt = true;
    }
    if (geaendert ? (!meldung && klasseFolgt) || getickt : !meldung || ausser || gesperrt) {
        int ord = meldung ? objekt.toInt(QStringLiteral("OrdnungsNr")) : ampelGruppe(klasse);
        if (ausser) ord = 9;
        // Comes after the test for out of service on purpose: an object with both states ends with
        // 8, not 9.
        if (gesperrt) ord = 8;
        r.set(QStringLiteral("OrdnungsNr"), ord);
    }
    return r;
}

// Inserts when befund is 0 or less and otherwise changes that finding. Refusals and failures leave
// the lambda before tx.commit, and the shared flag and result fields are set only after the write
// has succeeded.
ArtErgebnis speichereArtBefund(core::TDataModule01& dm, const ArtKontext& k, int befund, const QString& artText, const ArtEingabe& e,
                               const core::GelesenerSatz& gelesen) {
    ArtErgebnis out;
    // Only the error part is looked at. The question about class 0 does not stop the save here, so
    // a caller that wants it answered has to ask before calling.
    const SpeichernPruefung p = artSpeichernPruefung(artText, e);
    if (!p.fehler.isEmpty()) {
        // The cast assigns just the WriteResult base of the result and leaves the other fields of
        // ArtErgebnis at their initial values.
        static_cast<core::WriteResult&>(out) = core::WriteResult::refused(p.fehler);
        return out;
    }
    const int klasse = e.klasse;
    int nr = befund;
    QString verweisHinweis;
    const core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        const QString t020 = core::kundenTabelle(dm, QStringLiteral("VAKO020"));
        if (befund > 0) {
            // judged again on the finding as stored now, held until the commit: a report written since "Ändern"
            // closes it here as it would have there
            const auto jetzt = c.first(QStringLiteral("SELECT Bericht, Prf_Datum FROM ") + t020 + QStringLiteral(" WHERE LfdNr=?") +
                                           c.dialect().forUpdate(),
                                       {befund});
            if (jetzt)
                if (const ArtAendern a = artAendern(*jetzt, dm.GlZugriff); !a.erlaubt) return core::WriteResult::refused(a.warnung);
        }
        // Class and date are each written twice, as the finding's own values and as Letzt_FK and
        // Letzt_Dat. Both pairs are filled from the same input.
        core::Record rec{{QStringLiteral("Kurztext"), e.kurztext},
                         {QStringLiteral("Befund1"), e.befund1},
                         {QStringLiteral("Prf_Datum"), core::tagWieGelesen(gelesen, QStringLiteral("Prf_Datum"), e.datum)},
                         {QStringLiteral("ObjektArt"), k.objektArt},
                         {QStringLiteral("LfdNr_VAKO010"), k.objekt},
                         {QStringLiteral("Fehlerklasse"), klasse},
                         {QStringLiteral("Letzt_FK"), klasse},
                         {QStringLiteral("Letzt_Dat"), core::tagWieGelesen(gelesen, QStringLiteral("Letzt_Dat"), e.datum)},
                         {QStringLiteral("Befund_Art"), artText}};
        if (e.reaktiviert) {
            // A null that still carries the QDateTime type, so the column is emptied rather than
            // given a date.
            rec.set(QStringLiteral("LoeDat"), QVariant(QMetaType(QMetaType::QDateTime)));
            rec.set(QStringLiteral("LoeKenn"), dm.GlNKz);
        }
        if (befund > 0) {
            rec.set(QStringLiteral("LfdNr"), befund);
            core::wieGelesenLassen(rec, gelesen, e.wieBeimLesen);   // whatever the widget made of a text left alone
        } else {
            // a finding belongs to the order it was found in: a change never moves it to the active one
            rec.set(QStringLiteral("AtrNrS"), dm.GlAtrNrS);
            // The title is cut to 32 characters. The object's name from the context stands in when
            // GlNameEbene1 is empty.
            rec.set(QStringLiteral("TreeTitle"), core::ersteZeichen(dm.GlNameEbene1.isEmpty() ? k.objName : dm.GlNameEbene1, kArtTitelLaenge));
            core::VerweisKopien kopien(c, t020);
            rec.set(QStringLiteral("LfdNr_VAKO001"), core::kundeDesObjekts(dm, k.objekt, kopien));
            verweisHinweis = kopien.hinweisText();
        }
        if (befund > 0) letzteWieGelesen(rec, t020, gelesen);
        // what the user changed against the finding as read; a new finding or one without its read copy: all
        std::optional<QStringList> geaendert;
        // The comparison needs the record as it will be sent, so it comes after the steps that put
        // read values back. A field reset to its read value is then not taken for a change by the
        // user.
        if (befund > 0 && !gelesen.leer()) geaendert = core::geaenderteFelder(t020, rec, gelesen);
        // The edit works on a copy, because the caller's read state is const and must stay as it
        // was.
        core::GelesenerSatz satz = gelesen;
        core::WriteResult r = befund > 0 ? core::postEdit(dm, t020, rec, satz) : core::postRow(dm, t020, rec, core::PostMode::Insert);
        if (!r.ok()) return r;
        // From here on nr is valid for both paths. A new finding gets its number only through the
        // insert, and the reporter and the reread below depend on it.
        nr = int(r.key);
        if (istMeldung(artText)) {
            Melder m = e.melder;
            r = speichereMelder(dm, nr, m);
            if (!r.ok()) return r;
        }
        // the object's summary from the finding as stored now, both rows held to the commit: a class or text
        // another workstation saved meanwhile is never written back from the window's copy
        const auto jetzt = c.first(QStringLiteral("SELECT * FROM ") + t020 + QStringLiteral(" WHERE LfdNr=?"), {nr});
        const auto objekt = c.first(QStringLiteral("SELECT * FROM ") + artTabelle010(dm) + QStringLiteral(" WHERE Mandant=? AND LfdNr=?") +
                                        c.dialect().forUpdate(),
                                    {core::mandantNr(dm), k.objekt});
        // a change's title follows the object's name as stored now, never the name the window was opened with
        if (befund > 0) titelNachObjekt(c, t020, nr, artTabelle010(dm), k.objekt);
        if (jetzt && objekt) {
            // The kind is taken from the stored row, not from artText, so the object columns match
            // what the finding now holds.
            core::Record o = artObjektWerte(jetzt->str(QStringLiteral("Befund_Art")), e, core::Record::fromRow(*jetzt), *objekt, geaendert);
            o.set(QStringLiteral("LfdNr"), k.objekt);
            // The key is always in the record, so a size of 1 means there is nothing to update,
            // for example when only Befund1 was changed. If there are values but no row was hit,
            // the save fails before the commit and the finding is not committed either.
            if (o.size() > 1 && core::updateRecord(c, artTabelle010(dm), o, QStringLiteral("LfdNr")) == 0)
                return core::WriteResult::failed(kObjektSchreibFehler);
        }
        tx.commit();
        return core::WriteResult::saved(nr);
    });
    static_cast<core::WriteResult&>(out) = w;
    if (!w.ok()) return out;
    dm.GlModify = true;
    out.befund = nr;
    out.fehlerklasse = klasse;
    out.verweisHinweis = verweisHinweis;
    out.ordnr = ampelGruppe(klasse);
    out.zustandHinweis = e.entfernt || e.gesperrt;
    return out;
}

// ---- change and delete -------------------------------------------------------------------------

std::optional<LernVorschlag> artLernVorschlag(core::TDataModule01& dm, int objekt, const QString& text) {
    return lernVorschlag(dm, objekt, text, core::mandantNr(dm));
}

// A refusal has erlaubt false and carries its reason in warnung. The save calls this again on the
// locked row, so a rule changed here applies both when editing begins and when it ends.
ArtAendern artAendern(const db::Row& befund, int zugriff, const QDateTime& jetzt) {
    const QDateTime bericht = befund.dateTime(QStringLiteral("Bericht"));
    if (bericht.isValid() && bericht > jetzt.addDays(-3) && zugriff < 99)
        return {false, QStringLiteral("ACHTUNG:\r\n\r\nBitte beachten Sie, dass Überprüfungsbefunde\r\nmax. 1 Tag nach Berichterstellung (aktuell: '") +
                           platform::dateText(bericht.date()) + QStringLiteral("')") + QStringLiteral("\r\n") +
                           QStringLiteral("geändert werden dürfen!")};
    const QDate prf = befund.date(QStringLiteral("Prf_Datum"));
    // Exactly seven days is still within the limit: on the 10th, a finding of the 3rd passes and
    // one of the 2nd gets the notice. With access level 99 or higher the notice comes with
    // permission, and the save then goes on because it tests only erlaubt. A finding without a
    // valid date is not held to this limit.
    if (prf.isValid() && jetzt.date().addDays(-7) > prf) return {zugriff >= 99, kAendernFrist};
    return {};
}

QString artGeloescht(const QString& kurztext) {
    return QStringLiteral("Verarbeitungshinweis:\r\n\r\nDer Befundsatz: <") + kurztext + QStringLiteral(">") + QStringLiteral("\r\n") +
           QStringLiteral("erhielt wunschgemäß den Status \"GELÖSCHT\"!");
}

core::WriteResult loescheArtBefund(core::TDataModule01& dm, int befund, const QDateTime& jetzt) {
    return core::guardWrite([&]() -> core::WriteResult {
        // The count of rows hit decides: 0 means the finding was not marked, which is reported as
        // a failure and leaves GlModify as it was.
        if (core::softDelete(dm, core::kundenTabelle(dm, QStringLiteral("VAKO020")), befund, jetzt) == 0)
            return core::WriteResult::failed(QStringLiteral("Der Befund-Satz konnte nicht gespeichert werden!"));
        dm.GlModify = true;
        return core::WriteResult::saved(befund);
    });
}

// ---- picture -----------------------------------------------------------------------------------

QString artBildFehler(const QString& name, const QString& ordner) {
    return QStringLiteral("FEHLER  <PIC_R_001>\r\n\r\nDas angeforderte Bild: >") + name + QStringLiteral("\r\n") + QStringLiteral("< im Verzeichnis") +
           QStringLiteral("\r\n") + QStringLiteral(">") + core::anzeigePfad(ordner) + QStringLiteral("<") + QStringLiteral("\r\n") + QStringLiteral("kann nicht gelesen werden!");
}

// Writes the picture reference alone, so the other columns are not part of the record. An empty
// name is turned into a typed null, which is how loescheArtBild clears the reference.
core::WriteResult setzeArtBild(core::TDataModule01& dm, int befund, const QString& name) {
    core::Record r{{QStringLiteral("LfdNr"), befund}, {QStringLiteral("BildNummer"), name.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : name}};
    return core::postRow(dm, core::kundenTabelle(dm, QStringLiteral("VAKO020")), r, core::PostMode::Edit);
}

core::WriteResult loescheArtBild(core::TDataModule01& dm, int befund, const QString& name) {
    // The file goes first. If it cannot be removed, the function returns that error and BildNummer
    // keeps its value, so the finding still refers to the picture that is there.
    if (const core::WriteResult weg = loescheBefundBildDatei(dm, bildOrdnerMit(dm, befundKunde(dm, befund), name).bilder, name); !weg.ok()) return weg;
    return setzeArtBild(dm, befund, QString());
}

} // namespace findings
