/*
 * Finds, creates or takes over the header row under which a playground's inspection is recorded.
 * aktVorlauf must run first: it reads the order through liesAktAuftrag, looks up the header and
 * leaves its number in GlBefundKopfSatzNr. aktStarten decides by that number whether to resume,
 * change or insert a row, then stores the resulting number there again. aktAbbrechen marks the
 * inspection date as not set.
 */
#include "findings/Akt_Pruefung.h"
#include "core/Feldlaenge.h"

#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "core/VerweisKopie.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/a_ZFkt_SPP_Auftrag.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace findings {

// A valid calendar date standing for none, so isValid() is true for it and a test has to compare
// with this constant.
const QDate kAktOhneDatum(1999, 1, 1);

namespace {

constexpr int kVorlaufTage = 30;
constexpr int kKopfTitelLaenge = 32;
const QString kKopfTabelle = QStringLiteral("VAKO020");

const QString kKopfSchreibFehler = QStringLiteral(
    "FEHLER beim Schreiben: \r\n\r\nDer Befund konnte nicht gespeichert werden! <FS020_001>\r\nBitte kontrollieren Sie das Ergebnis!");

QString kopfZukunft(const QDate& d) {
    return QStringLiteral("FEHLER:\r\n\r\nDas angegebene Datum '") + platform::dateText(d) + QStringLiteral("' liegt in der Zukunft!") +
           QStringLiteral("\r\n") + QStringLiteral("Bitte geben Sie ein korrektes Datum ein.");
}

QString sollStart(const QDate& d) {
    return QStringLiteral("ACHTUNG => Soll-Startdatum:\r\n\r\nDer Auftrag soll erst am ") + platform::dateText(d) +
           QStringLiteral(" begonnen werden!") + QStringLiteral("\r\n") + QStringLiteral("Bitte starten Sie den Auftrag nur, wenn Sie sich sicher sind!");
}

// Kurztext, Befund_Art and Letzt_Dat: written to a new header and to one taken over from another order.
core::Record immerWerte(const core::TDataModule01& dm) {
    // aktStarten has to set GlAktPrfDatum before this is called, or Letzt_Dat gets the previous
    // date.
    return core::Record{{QStringLiteral("Kurztext"), QString()},
                        {QStringLiteral("Befund_Art"), dm.GlAktPrfArt},
                        {QStringLiteral("Letzt_Dat"), QDateTime(dm.GlAktPrfDatum, QTime(0, 0))}};
}

} // namespace

// A blank order number returns without a query, an unknown one after a query without rows; both
// leave gefunden false and the dates invalid, which aktVorlauf checks before using them.
AktAuftrag liesAktAuftrag(core::TDataModule01& dm) {
    AktAuftrag a;
    if (dm.GlAtrNrS.trimmed().isEmpty()) return a;
    const db::Rows rows = core::SQL_VAKO061(dm, QStringLiteral("VAKO061"), dm.GlAtrNrS);
    if (rows.isEmpty()) return a;
    const db::Row& r = rows.first();
    a.gefunden = true;
    a.status = r.str(QStringLiteral("Status"));
    a.atrNrS = r.str(QStringLiteral("AtrNrS"));
    a.atrArt = r.str(QStringLiteral("AtrArt"));
    a.bezeichnung = r.str(QStringLiteral("AtrBezeichnung"));
    a.startPlan = r.date(QStringLiteral("StartDatum"));
    a.startIst = r.date(QStringLiteral("StartDatumIST"));
    a.endeTats = r.date(QStringLiteral("EndDatumTats"));
    return a;
}

AktVorlauf aktVorlauf(core::TDataModule01& dm, const QDate& heute) {
    AktVorlauf v;
    v.auftrag = liesAktAuftrag(dm);
    const AktAuftrag& a = v.auftrag;
    if (a.startPlan.isValid() && heute < a.startPlan) v.warnung = sollStart(a.startPlan);
    v.maxDatum = heute;
    // a start planned more than 30 days ahead still allows today
    v.minDatum = a.startPlan.isValid() ? std::min(a.startPlan.addDays(-kVorlaufTage), heute) : QDate();

    QString art, datum;
    try {
        v.kopf = core::Befund_Exists(dm, dm.GlParentLfdNr, dm.GlAktPrfArt, a.atrNrS, art, datum);
    } catch (const db::DbError&) {
        v.kopf = 0;
    }
    // Written even when it is 0, so a header number left from another playground does not reach
    // aktStarten.
    dm.GlBefundKopfSatzNr = v.kopf;
    if (v.kopf > 0) {
        v.datum = platform::dateFromText(datum);
        v.datumFest = true;
        v.platzStatus = QStringLiteral("Prüfauftrag begonnen am: ") + datum;
        v.startText = QStringLiteral("BEARBEITEN");
    } else {
        v.datum = heute;
        v.platzStatus = QStringLiteral("Prüfauftrag noch nicht begonnen");
        v.startText = QStringLiteral("STARTEN");
    }

    if (a.endeTats.isValid()) {
        v.atrStatus = QStringLiteral("Auftrag ERLEDIGT am ") + platform::dateText(a.endeTats);
        v.atrErledigt = true;
    } else {
        if (a.startPlan.isValid()) v.atrStatus = QStringLiteral("Start PLAN: ") + platform::dateText(a.startPlan);
        if (a.startIst.isValid()) v.atrStatus += QStringLiteral(", IST : ") + platform::dateText(a.startIst);
    }
    return v;
}

void aktAbbrechen(core::TDataModule01& dm) { dm.GlAktPrfDatum = kAktOhneDatum; }

AktStart aktStarten(core::TDataModule01& dm, const QDate& datum, const QDateTime& jetzt) {
    AktStart s;
    // Set before the check below, so a refused date stays here until the next attempt or
    // aktAbbrechen overwrites it. immerWerte and Prf_Datum read it from here.
    dm.GlAktPrfDatum = datum;
    if (datum > jetzt.date()) {
        static_cast<core::WriteResult&>(s) = core::WriteResult::refused(kopfZukunft(datum));
        return s;
    }
    // Taken before the write, because the number is overwritten below.
    s.b_neu = s.b_leeren = dm.GlBefundKopfSatzNr < 1;

    std::optional<db::Row> vorhanden;
    // Three outcomes: a header of the current order is answered as saved without a write, a header
    // of another order gets only the values of immerWerte, and without a header a full row is
    // inserted.
    core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        if (dm.GlBefundKopfSatzNr >= 1)
            vorhanden = dm.db().first(QStringLiteral("SELECT LfdNr,AtrNrS FROM ") + db::Resolver(dm.db()).table(kKopfTabelle) +
                                          QStringLiteral(" WHERE Mandant=? AND LfdNr=?"),
                                      {core::mandantNr(dm), dm.GlBefundKopfSatzNr});
        if (vorhanden && vorhanden->str(QStringLiteral("AtrNrS")) == dm.GlAtrNrS) return core::WriteResult::saved(dm.GlBefundKopfSatzNr);
        core::Record rec = immerWerte(dm);
        if (vorhanden) {
            rec.set(QStringLiteral("LfdNr"), dm.GlBefundKopfSatzNr);
            s.geschrieben = true;
            return core::postRow(dm, kKopfTabelle, rec, core::PostMode::Edit);
        }
        rec.set(QStringLiteral("LfdNr_VAKO010"), dm.GlParentLfdNr);
        core::VerweisKopien kopien(dm.db(), db::Resolver(dm.db()).table(kKopfTabelle));
        rec.set(QStringLiteral("LfdNr_VAKO001"), core::kundeDesObjekts(dm, dm.GlParentLfdNr, kopien));
        s.verweisHinweis = kopien.hinweisText();
        rec.set(QStringLiteral("Start"), jetzt);
        rec.set(QStringLiteral("AtrNrS"), dm.GlAtrNrS);
        rec.set(QStringLiteral("Fehlerklasse"), 0);
        rec.set(QStringLiteral("Letzt_FK"), 0);
        rec.set(QStringLiteral("TreeTitle"), core::ersteZeichen(dm.GlParentName, kKopfTitelLaenge));
        rec.set(QStringLiteral("ObjektArt"), 1);
        // The chosen date at midnight, while Start keeps the real time: an inspection dated 3 May
        // and started on 5 May at 14:20 stores both.
        rec.set(QStringLiteral("Prf_Datum"), QDateTime(dm.GlAktPrfDatum, QTime(0, 0)));
        s.geschrieben = true;
        const core::WriteResult r = core::postRow(dm, kKopfTabelle, rec, core::PostMode::Insert);
        if (r.ok()) dm.paths.VuString3 = QString::number(dm.GlParentLfdNr);
        return r;
    });
    // geschrieben was set before postRow ran, so a failure has to take it back, along with the
    // hint about a row that was not stored.
    if (!w.ok()) {
        s.geschrieben = false;
        s.verweisHinweis.clear();
        dm.GlBefundKopfSatzNr = 0;
        static_cast<core::WriteResult&>(s) = core::WriteResult::failed(kKopfSchreibFehler);
        return s;
    }
    if (s.geschrieben) dm.GlModify = true;
    dm.GlBefundKopfSatzNr = int(w.key);
    // Assigns only the base part, so b_neu, geschrieben and the hint set above survive.
    static_cast<core::WriteResult&>(s) = w;
    return s;
}

} // namespace findings
